// Any bytes as a previous answer file and as a collating sequence file: the readers, the
// writer of what was read and the sequence check must cope, and the check must agree with
// KIVO's own builder of the sequence.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ansq/colseq.h"
#include "ansq/reader.h"
#include "ansq/writer.h"
#include "framework/coseq.h"
#include "framework/sseq.h"

namespace {

// The error number KIVO's builder gives the lists of the answers (0 when it builds them).
int kivo_error(const ansq::Answers& a) {
    auto make = [](const ansq::List& entries) -> ::List* {
        if (entries.empty()) return nullptr;
        ::List* l = list_new();
        for (const auto& e : entries)
            list_insert(&l, const_cast<char*>(e.c_str()), 0);
        return l;
    };
    ::List* lists[] = {make(a.seq_main), make(a.seq_secondary), make(a.seq_ignore),
                       make(a.seq_break)};
    Sequence* seq = build_sequence(a.case_equal, a.from_right, lists[0], lists[1], lists[2],
                                   lists[3], a.equiv_char);
    int error = seq ? 0 : sequence_error;
    free_sequence(seq);
    for (::List* l : lists)
        if (l) list_free(l, nullptr);
    return error;
}

// Elements with a NUL byte cannot reach KIVO's builder, which takes C strings.
bool has_nul(const ansq::Answers& a) {
    for (const auto* l : {&a.seq_main, &a.seq_secondary, &a.seq_ignore, &a.seq_break})
        for (const auto& e : *l)
            if (e.find('\0') != std::string::npos) return true;
    return false;
}

void check_agrees(const ansq::Answers& a) {
    if (has_nul(a)) return;
    if (ansq::check_sequence(a) != kivo_error(a)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ansq::Answers a;
    ansq::set_defaults(a, ansq::Program::reversal);
    ansq::read_answer_text(text, a);
    std::string written = ansq::answer_file_text(a);
    check_agrees(a);
    ansq::Answers again;
    ansq::read_answer_text(written, again);
    ansq::Answers b;
    ansq::read_sequence_text(text, b);
    check_agrees(b);
    return 0;
}
