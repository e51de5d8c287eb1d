// Any bytes as a previous answer file and as a collating sequence file: the readers, the
// writer of what was read and the sequence check must cope.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ansq/colseq.h"
#include "ansq/reader.h"
#include "ansq/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ansq::Answers a;
    ansq::set_defaults(a, ansq::Program::reversal);
    ansq::read_answer_text(text, a);
    std::string written = ansq::answer_file_text(a);
    ansq::check_sequence(a);
    ansq::Answers again;
    ansq::read_answer_text(written, again);
    ansq::Answers b;
    ansq::read_sequence_text(text, b);
    ansq::check_sequence(b);
    return 0;
}
