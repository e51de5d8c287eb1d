// The output-file section that the sort and format program and the word programs share.
#include "ansq/ask.h"
#include "ansq/questions.h"

namespace ansq {
namespace {

void ask_one_output(Answers& a, Output& o, bool first, const OutputQuestions& questions) {
    for (;;) {
        questions.show(a, o, first);
        if (!ask_yes_no(false, "  Change output file")) return;
        questions.ask(a, o, first);
    }
}

} // namespace

void ask_outputs(Answers& a, const OutputQuestions& questions) {
    ask_one_output(a, a.out1, true, questions);
    if (ask_yes_no(a.out2.has_value(), questions.second_question)) {
        if (!a.out2) {
            // A new second output has no name yet.
            a.out2 = Output{};
            a.out2->file.clear();
            questions.ask(a, *a.out2, false);
        }
        ask_one_output(a, *a.out2, false, questions);
    } else {
        a.out2.reset();
    }
}

} // namespace ansq
