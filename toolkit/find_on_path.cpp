#include "toolkit/toolkit.h"

#include "platform/dos/environment.h"

#include <string>

bool find_on_path(std::string_view variable, std::string_view name, std::string* result) {
    // PATH is what every data file is looked up along without a variable of its own.
    std::string found = dos::find_data_file(name, variable == "PATH" ? "" : variable);
    if (found.empty()) return false;
    *result = found;
    return true;
}
