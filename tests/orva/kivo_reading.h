// What KIVO's own reader finds in an answer file: the settings, the reversal settings, the
// font, the input names and the outputs, as a record the tests can compare.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/ask.h"
#include "framework/outini.h"
#include "framework/settings.h"
#include "kivo/settings.h"

namespace orva_test {

struct KivoRead {
    int status = -1;
    AnalysisSettings settings;
    ReversalSettings reversal;
    std::optional<std::string> font;
    std::vector<std::string> inputs;
    std::vector<OutputDescriptor> outputs;
};

inline KivoRead kivo_read(const std::filesystem::path& file) {
    settings = AnalysisSettings{};
    reversal = ReversalSettings{};
    font_file.reset();
    input_names.clear();
    output(0) = OutputDescriptor{};
    drop_output(1);
    KivoRead r;
    r.status = read_answer_file(file.string(), reversal_field_handlers());
    r.settings = settings;
    r.reversal = reversal;
    r.font = font_file;
    r.inputs = input_names;
    r.outputs.push_back(output(0));
    if (has_output(1)) r.outputs.push_back(output(1));
    return r;
}

} // namespace orva_test
