// ansq's check of a collating sequence: each rule it enforces, by a table of sequences.
#include <gtest/gtest.h>

#include "ansq/colseq.h"

#include <string>
#include <vector>

#include "framework/coseq.h"
#include "framework/sseq.h"

namespace ansq {
namespace {

// The error number KIVO's own builder gives the same lists (0 when it builds the sequence).
int kivo_error(const Answers& a) {
    // An empty list is passed to the builder as a null pointer, not as a list with no entries.
    auto make = [](const List& entries) -> ::List* {
        if (entries.empty()) return nullptr;
        ::List* l = list_new();
        for (const auto& e : entries)
            list_insert(&l, const_cast<char*>(e.c_str()), 0);
        return l;
    };
    ::List* main = make(a.seq_main);
    ::List* secondary = make(a.seq_secondary);
    ::List* ignore = make(a.seq_ignore);
    ::List* breaks = make(a.seq_break);
    Sequence* seq =
        build_sequence(a.case_equal, a.from_right, main, secondary, ignore, breaks, '=');
    // The number is read only when no sequence came back, and is saved before the cleanup calls
    // below run.
    int error = seq ? 0 : sequence_error;
    free_sequence(seq);
    // Null pointers are skipped because make returns one for each empty list.
    for (::List* l : {main, secondary, ignore, breaks})
        if (l) list_free(l, nullptr);
    return error;
}

// One row of the table: the four lists and the case setting go in, and error is the one result
// expected from both ansq and KIVO.
struct SequenceCase {
    const char* what;
    List main, secondary, ignore, breaks;
    bool case_equal;
    int error;
};

// Makes n distinct entries, so that a long list can break the limit on count without also
// repeating an element: entries(3) gives a0, a1, a2. The length counts only the leading letters,
// not the number after them.
List entries(int n, size_t length = 1) {
    List l;
    for (int i = 0; i < n; ++i)
        l.push_back(std::string(length, 'a') + std::to_string(i));
    return l;
}

TEST(CollatingSequenceCheck, FindsTheFirstBrokenRule) {
    // The two lengths stand on either side of the limit: 63 characters are accepted and 64 give
    // seq_too_long.
    const std::string long63(63, 'x'), long64(64, 'x');
    // Rows come in near pairs that differ in one condition, so a failure points to one rule. For
    // example, "a" and "A" pass while case_equal is false and count as a repeat once it is true.
    // Keep both halves when changing a limit.
    const SequenceCase cases[] = {
        {"equivalents and a digraph", {"a=A", "b", "c", "ch", "d"}, {}, {}, {}, false, seq_ok},
        {"blanks around =", {"a = A", "b"}, {}, {}, {}, false, seq_ok},
        {"repeated main element", {"a", "b", "a"}, {}, {}, {}, false, seq_duplicate},
        {"repeated inside an entry", {"a=b=a"}, {}, {}, {}, false, seq_duplicate},
        {"equal only when case is folded", {"a", "A"}, {}, {}, {}, false, seq_ok},
        {"folded case repeats", {"a", "A"}, {}, {}, {}, true, seq_duplicate},
        {"main and secondary share an element", {"a", "b"}, {"()", "a"}, {}, {}, false, seq_ok},
        {"secondary element twice", {"a"}, {"'", "'"}, {}, {}, false, seq_duplicate},
        {"main element given a second secondary", {"a"}, {"a", "a"}, {}, {}, false, seq_duplicate},
        {"ignore element also in main", {"a", "-"}, {}, {"-"}, {}, false, seq_duplicate},
        {"break element <sp> twice", {"a"}, {}, {}, {"<sp>", " "}, false, seq_duplicate},
        {"no main sequence", {}, {"a"}, {}, {}, false, seq_no_main},
        {"224 main entries", entries(224), {}, {}, {}, false, seq_ok},
        {"225 main entries", entries(225), {}, {}, {}, false, seq_too_many},
        {"225 secondary entries", {"z"}, entries(225), {}, {}, false, seq_too_many},
        {"element of 63 characters", {long63}, {}, {}, {}, false, seq_ok},
        {"element of 64 characters", {"a", long64}, {}, {}, {}, false, seq_too_long},
        {"ignore element of 64 characters", {"a"}, {}, {long64}, {}, false, seq_too_long},
        {"= alone and at the end are elements", {"=", "a="}, {}, {}, {}, false, seq_ok},
    };
    for (const auto& c : cases) {
        // A fresh Answers for each row keeps one row's lists from reaching the next; from_right is
        // not set here, so it keeps its initial value.
        Answers a;
        a.seq_main = c.main;
        a.seq_secondary = c.secondary;
        a.seq_ignore = c.ignore;
        a.seq_break = c.breaks;
        a.case_equal = c.case_equal;
        EXPECT_EQ(check_sequence(a), c.error) << c.what;
        // ansq checks by the rules KIVO builds by: a sequence ansq accepts, KIVO builds.
        EXPECT_EQ(kivo_error(a), c.error) << c.what << " (KIVO)";
    }
}

// Runs only ansq's own check on the sequences that set_defaults fills in, without building them
// through kivo_error. A new program has to be added to the list by hand to be covered.
TEST(CollatingSequenceCheck, ProgramDefaultsAreSound) {
    for (Program p : {Program::word_list, Program::concordance, Program::word_segments,
                      Program::sort_format, Program::reversal}) {
        Answers a;
        set_defaults(a, p);
        EXPECT_EQ(check_sequence(a), seq_ok) << static_cast<int>(p);
    }
}

} // namespace
} // namespace ansq
