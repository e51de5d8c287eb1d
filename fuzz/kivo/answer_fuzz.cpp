// Feeds arbitrary bytes to the answer-file reader with KIVO's handlers: every field, number,
// list, header and collating sequence an answer file can hold.
#include "framework/ansrea.h"
#include "framework/outini.h"
#include "framework/settings.h"
#include "kivo/settings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    settings = AnalysisSettings();
    reversal = ReversalSettings();
    out_new(0, 1);
    drop_output(1);
    std::string text(reinterpret_cast<const char*>(data), size);
    read_answer_text(std::move(text), "fuzz.ans", reversal_field_handlers());
    return 0;
}
