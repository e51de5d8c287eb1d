// The settings dialogs in the orva program, run headless from the menus: every value of each
// dialog set by keys and confirmed, then the document saved; the answer file is compared with
// the one expected. Cancel in every dialog leaves nothing to save.
#include "tests/orva/orva_program_util.h"

#include <sstream>

namespace {

using namespace orva_test;
using test_support::read_file;

const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/orva/golden/dialogs";

// A key script built step by step.
class Script {
public:
    // The program's first screen is up before the first key.
    Script() { s_ << "wait 5\n"; }
    Script& key(const std::string& name) {
        s_ << "key " << name << "\nwait 10\n";
        return *this;
    }
    Script& menu(char title, char item) {
        key(std::string("alt+") + title);
        return key(std::string(1, item));
    }
    Script& type(const std::string& text) {
        s_ << "type \"";
        for (char c : text) {
            if (c == '"' || c == '\\') s_ << '\\';
            s_ << c;
        }
        s_ << "\"\nwait " << 10 + text.size() << "\n";
        return *this;
    }
    // A field's short text rubbed out and typed anew.
    Script& retype(const std::string& text, int old_length = 4) {
        key("end");
        for (int i = 0; i < old_length; ++i)
            key("backspace");
        return type(text);
    }
    Script& snap(const std::string& name) {
        s_ << "wait 5\nsnap " << name << "\n";
        return *this;
    }
    // File, Save, and the description dialog confirmed.
    std::string save() {
        menu('f', 's');
        key("enter");
        return text();
    }
    std::string text() const { return s_.str(); }

private:
    std::ostringstream s_;
};

class DialogsInOrva : public OrvaRun {
protected:
    // orva started on the answer file IN.ANS with the script.
    Session session(const std::string& answers, const std::string& script) {
        dir_.write("IN.ANS", answers);
        return run({"IN.ANS"}, script);
    }
    std::string saved() const { return test_support::strip_cr(read_file(dir_ / "IN.ANS")); }
};

TEST_F(DialogsInOrva, CharacterDialogsSetEveryValue) {
    Script s;
    s.menu('c', 'f').type("PHON.CHR").key("enter");
    s.menu('c', 'c').retype("a b c ch d").key("alt+s").type("() '").key("alt+i").type("-");
    s.key("alt+w").type(".").key("alt+e").retype("/").key("alt+r").snap("sequence");
    s.key("enter");
    s.menu('c', 'm');
    for (const char* c : {"+", "~", "%", "?", "!", "<"})
        s.retype(c, 1).key("tab");
    s.key("enter");
    s.menu('c', 'l').key("alt+n").type("C").key("enter").key("alt+e").key("shift+insert");
    s.type("p").key("down").type("t").key("enter");
    Session r =
        session("\\id &&4&& Word segments\n\\cseq 0 0\n\\m x\n\\clas V\n\\e a e i o u\n", s.save());
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    test_support::expect_golden(saved(), kGolden / "characters_in_orva.ans");
    test_support::expect_golden_picture(snap("sequence.png"), kGolden / "sequence_vga.png");
}

TEST_F(DialogsInOrva, SelectionAndFormattingDialogsSetEveryValue) {
    Script s;
    s.menu('s', 'r').key("alt+l").type("a").key("alt+h").type("m");
    s.key("alt+a").type("include").key("tab").type("dog").key("tab").type("\\ge").key("enter");
    s.key("alt+a").type("and").key("tab").type("cat").key("tab").type("any").key("enter");
    s.snap("records").key("enter");
    s.menu('s', 'f').key("alt+f").key("down").type("\\d").key("alt+e").key("enter");
    s.menu('r', 'f').key("alt+a").type("\\lx").key("tab").retype("1").key("tab").retype("30");
    s.key("tab").retype("5").key("tab").type("|b").key("enter");
    s.key("alt+a").type("\\ge").key("tab").retype("append").key("enter");
    // The field selection stays as the dialog before set it.
    s.key("alt+h").retype("#", 1).key("alt+s").snap("formatting").key("enter");
    Session r = session("\\id &&1&& Finder list\n\\ffrm |\n\\f \\w 1 20 3\n"
                        "\\fsel 1\n\\f \\w\n\\rsel\n",
                        s.save());
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    test_support::expect_golden(saved(), kGolden / "selection_in_orva.ans");
    test_support::expect_golden_picture(snap("records.png"), kGolden / "records_vga.png");
    test_support::expect_golden_picture(snap("formatting.png"), kGolden / "formatting_vga.png");
}

TEST_F(DialogsInOrva, WordSelectionSetsEveryValue) {
    Script s;
    s.menu('s', 'w').key("alt+w").key("shift+insert").type("alpha").key("down").type("beta");
    s.key("alt+r").key("alt+l").type("b").key("alt+h").type("t").key("alt+e").key("enter");
    Session r = session("\\id &&3&& Word list\n\\wsel 1\n", s.save());
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    test_support::expect_golden(saved(), kGolden / "word_selection_in_orva.ans");
}

TEST_F(DialogsInOrva, ASequenceWithAnElementTwiceIsRefused) {
    const std::string answers = "\\id &&5&& Reversal\n\\cseq 0 0\n\\m x\n";
    Script s;
    s.menu('c', 'c').retype("a b ch a").key("alt+o").snap("duplicate").key("enter");
    // Back in the dialog: it is left with Cancel, and there is nothing to save.
    s.key("esc").menu('f', 'x');
    Session r = session(answers, s.text());
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(saved(), answers);
    test_support::expect_golden_picture(snap("duplicate.png"), kGolden / "duplicate_vga.png");
}

TEST_F(DialogsInOrva, CancelInEveryDialogChangesNothing) {
    // The QEL window enables the record and field selection and the formatting; the match
    // characters, classes and word selection are UV's.
    const std::string qel = "\\id &&1&& Everything\n\\ffrm |\n\\f \\w 1 20 3\n"
                            "\\fsel 1\n\\f \\w\n\\rsel\n\\l a\n\\h b\n\\s 0 \\w x\n";
    const std::string uv = "\\id &&2&& Concordance\n\\wsel 1\n\\w x\n";
    Script q;
    q.menu('c', 'f').type("X.CHR").key("esc");
    q.menu('c', 'c').type("x x").key("esc");
    q.menu('s', 'r').key("alt+a").type("or").key("tab").type("y").key("enter").key("esc");
    q.menu('s', 'f').key("alt+e").key("esc");
    q.menu('r', 'f').key("alt+a").type("\\d").key("enter").key("esc");
    Script u;
    u.menu('c', 'm').retype("z", 1).key("esc");
    u.menu('c', 'l').key("alt+n").type("Q").key("enter").key("esc");
    u.menu('s', 'w').key("alt+r").key("esc");
    for (const auto& [answers, script] : {std::pair{qel, &q}, std::pair{uv, &u}}) {
        // Nothing changed: Exit asks nothing, and the file stays as it was.
        script->menu('f', 'x');
        Session r = session(answers, script->text());
        EXPECT_EQ(r.status, 0) << r.err << r.out;
        EXPECT_EQ(saved(), answers);
    }
}

} // namespace
