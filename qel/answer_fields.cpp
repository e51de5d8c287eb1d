// The answer-file fields only QEL reads, and where each one is stored.
#include "framework/settings.h"
#include "qel/settings.h"

QelSettings qel_settings;

namespace {

// "\ffrm c", then "\f marker left right continuation" records, each with optional "\b" and
// "\e" texts.
void read_ffrm(AnswerFile& f) {
    qel_settings.code_char = '|';
    if (f.next_token(false) == 0) {
        qel_settings.code_char = f.token()[0];
        f.next_token(false);
    }
    std::vector<FormatRule> rules;
    while (f.token() == "\\f" && !f.at_end()) {
        FormatRule rule;
        f.next_token(true);
        rule.marker = f.token();
        rule.left = f.read_number();
        rule.right = f.read_number();
        rule.continuation = f.read_number();
        f.next_token(false);
        for (;;) {
            if (f.token() == "\\b" && !f.at_end())
                rule.before = f.read_line_value().value_or("");
            else if (f.token() == "\\e" && !f.at_end())
                rule.after = f.read_line_value().value_or("");
            else
                break;
        }
        rules.push_back(std::move(rule));
    }
    qel_settings.format_rules = std::move(rules);
}

// "\tidx n t1 t2": the references to print and the two temporary file names. A name that is
// left out keeps its default.
void read_tidx(AnswerFile& f) {
    qel_settings.references = f.read_number();
    for (std::string& name : qel_settings.temp_names) {
        if (f.next_token(false) != 0) return;
        name = f.token();
    }
    f.next_token(false);
}

void read_wlis(AnswerFile& f) {
    qel_settings.summary_counts = f.read_number() != 0;
    f.next_token(false);
}

} // namespace

const FieldHandlers& qel_field_handlers() {
    static const FieldHandlers handlers = [] {
        FieldHandlers h = analysis_field_handlers();
        h[field_ffrm] = read_ffrm;
        h[field_tidx] = read_tidx;
        h[field_wlis] = read_wlis;
        return h;
    }();
    return handlers;
}
