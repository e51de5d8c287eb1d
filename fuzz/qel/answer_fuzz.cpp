// Feeds arbitrary bytes to the answer-file reader with QEL's handlers: every field of the
// shared ones and QEL's formatting records with their before and after texts, temporary file
// names and summary counts.
#include "framework/ansrea.h"
#include "framework/outini.h"
#include "framework/settings.h"
#include "qel/settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    settings = AnalysisSettings();
    qel_settings = QelSettings();
    out_new(0, 1);
    drop_output(1);
    std::string text(reinterpret_cast<const char*>(data), size);
    read_answer_text(std::move(text), "fuzz.ans", qel_field_handlers());
    return 0;
}
