/*
 * Runs the modal dialogs that edit the document's font file, collating sequence, match characters
 * and classes. Each loads its fields from the_doc, then loops on next(), where a negative item
 * asks for help on that item. Edits stay in the dialog or a local copy until OK, which stores them
 * and sets doc_changed even if nothing differs. OK and Cancel both return true; the false after a
 * loop means app_failed() ended it.
 */
#include "orva/character_dialogs.h"

#include "orva/alerts.h"
#include "orva/app_state.h"
#include "orva/collating_check.h"
#include "orva/document.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/entry_text.h"
#include "orva/internal/modal_dialog.h"
#include "orva/word_lists.h"

#include "toolkit/file_dialog.h"
#include "toolkit/strings.h"

#include <array>

using orva_internal::dialog_failed;
using orva_internal::entry_text;
using orva_internal::ModalDialog;
using orva_internal::show_item_help;

namespace {

// Strings entries and application errors.
constexpr int kFontRect = 163, kFontTemplate = 164;
constexpr int kFontBrowseTemplate = 165;
constexpr int kFontOpenError = 1035, kFontFillError = 1057, kFontBrowseError = 1058;
constexpr int kSequenceRect = 166, kSequenceTemplate = 167;
constexpr int kDuplicateAlert = 168, kSequenceAlert = 172, kSequenceAlertError = 1039;
constexpr int kMainSequenceName = 170, kOtherSequenceName = 171;
constexpr int kNoMainReason = 262, kTooManyReason = 263, kTooLongReason = 264;
constexpr int kSequenceOpenError = 1036, kSequenceFillError = 1059, kSequenceReadError = 1060;
constexpr int kMatchRect = 174, kMatchTemplate = 175;
constexpr int kMatchOpenError = 1037, kMatchFillError = 1061, kMatchReadError = 1062;
constexpr int kClassesRect = 176, kClassesTemplate = 177;
constexpr int kClassLetterRect = 178, kClassLetterTemplate = 179;
constexpr int kDeleteClassQuestion = 180;
// kClassesListError also covers a failure in the class-letter dialog, which has no code of its
// own.
constexpr int kClassesOpenError = 1038, kClassesListError = 1064;

constexpr const char* kCancelTopic = "A043";

} // namespace

// ---- Font file ----

bool edit_font_file() {
    ModalDialog d;
    if (!d.open(kFontRect, kFontTemplate)) return dialog_failed(kFontOpenError);
    if (the_doc.font_file && !d.set_text(1, *the_doc.font_file))
        return dialog_failed(kFontFillError);
    while (!app_failed()) {
        const int item = d.next();
        if (item < 0) {
            show_item_help(-item == 3 ? kCancelTopic : "A074");
        } else if (item == 2) {
            std::optional<std::string> name = d.text(1);
            if (!name) return dialog_failed(kFontFillError);
            const std::string typed(trimmed(*name));
            if (typed.empty()) {
                // An empty or blank name unsets the font file, and the answer file then gets no
                // \fnt line.
                the_doc.font_file.reset();
            } else {
                the_doc.font_file = typed;
            }
            the_doc.doc_changed = true;
            return true;
        } else if (item == 3) {
            return true;
        } else if (item == 4) {
            // A font file chosen in the file dialog replaces the name.
            const char* browse = str_get(kFontBrowseTemplate, true);
            std::optional<std::string> chosen = filedlg_open(browse, "*.FNT", nullptr);
            if (browse) str_release(kFontBrowseTemplate);
            // The choice only fills item 1; the_doc gets it at OK, so Cancel still drops it.
            if (chosen && !d.set_text(1, *chosen)) return dialog_failed(kFontBrowseError);
        }
    }
    return false;
}

// ---- Collating sequence ----

namespace {

// The two buttons of a pair share one help topic; the main list (1) and OK (10) fall to the
// default.
const char* sequence_topic(int item) {
    switch (item) {
    case 2:
        return "A133";
    case 3:
    case 4:
        return "A134";
    case 5:
        return "A135";
    case 6:
    case 7:
        return "A105";
    case 8:
    case 9:
        return "A136";
    case 11:
        return kCancelTopic;
    default:
        return "A075";
    }
}

// Tells what rule the sequence breaks; false when the alert could not be shown.
bool tell_sequence_problem(const SequenceProblem& p) {
    if (p.rule == kSequenceDuplicate) {
        const int name = p.list == 1 ? kMainSequenceName : kOtherSequenceName;
        return show_alert(kDuplicateAlert, kSequenceAlertError, entry_text(name), p.element) >= 0;
    }
    // Any rule other than these two and the duplicate is told as too long, so a new rule needs its
    // own case here.
    const int reason = p.rule == kSequenceNoMain    ? kNoMainReason
                       : p.rule == kSequenceTooMany ? kTooManyReason
                                                    : kTooLongReason;
    return show_alert(kSequenceAlert, kSequenceAlertError, entry_text(reason), p.element) >= 0;
}

} // namespace

// Takes the lists and settings into the_doc only as a whole, after check_collating_sequence finds
// them sound. A broken rule is told in an alert and the dialog stays open with its entries, so
// they can be corrected.
bool edit_collating_sequence() {
    ModalDialog d;
    if (!d.open(kSequenceRect, kSequenceTemplate)) return dialog_failed(kSequenceOpenError);
    const WordList* lists[4] = {&the_doc.cseq_main, &the_doc.cseq_secondary, &the_doc.cseq_ignore,
                                &the_doc.cseq_break};
    // lists[i] fills item i + 1, and the OK branch reads the items back through parts in the same
    // order; the two arrays must change together.
    for (int i = 0; i < 4; ++i) {
        if (!d.set_text(i + 1, join_words(*lists[i]))) return dialog_failed(kSequenceFillError);
    }
    if (!d.set_text(5, std::string(1, the_doc.cseq_equiv_char)))
        return dialog_failed(kSequenceFillError);
    // Items 6 and 7 form one pair, 8 and 9 the other; the loop turns the partner off at each
    // choice. Only 6 and 9 are read back at OK.
    the_doc.cseq_case_equal ? d.choose(6, 7) : d.choose(7, 6);
    the_doc.cseq_right_to_left ? d.choose(9, 8) : d.choose(8, 9);

    while (!app_failed()) {
        const int item = d.next();
        if (item < 0) {
            show_item_help(sequence_topic(-item));
            continue;
        }
        switch (item) {
        case 6: {
            d.set_on(7, false);
            // Case equal: of a letter given in both cases the capital goes.
            std::optional<std::string> main = d.text(1);
            if (!main) return dialog_failed(kSequenceReadError);
            // This changes the text of item 1, not the_doc, so Cancel keeps the document's
            // capitals. Choosing item 7 afterwards does not bring them back into the field.
            if (!d.set_text(1, join_words(drop_capitals(split_words(*main)))))
                return dialog_failed(kSequenceReadError);
            break;
        }
        case 7:
            d.set_on(6, false);
            break;
        case 8:
            d.set_on(9, false);
            break;
        case 9:
            d.set_on(8, false);
            break;
        case 10: {
            SequenceLists s;
            WordList* parts[4] = {&s.main, &s.secondary, &s.ignore, &s.breaks};
            for (int i = 0; i < 4; ++i) {
                std::optional<std::string> t = d.text(i + 1);
                if (!t) return dialog_failed(kSequenceReadError);
                *parts[i] = split_words(*t);
            }
            std::optional<std::string> equiv = d.text(5);
            if (!equiv) return dialog_failed(kSequenceReadError);
            const std::string_view e = trimmed(*equiv);
            // Only the first character after trimming counts: "~x" gives '~'. An empty field gives
            // '=', the value the answer-file writer leaves out of \cseq.
            s.equiv_char = e.empty() ? '=' : e[0];
            s.case_equal = d.on(6);
            const SequenceProblem p = check_collating_sequence(s);
            if (p.rule != kSequenceSound) {
                if (!tell_sequence_problem(p)) return false;
                break;
            }
            the_doc.cseq_main = std::move(s.main);
            the_doc.cseq_secondary = std::move(s.secondary);
            the_doc.cseq_ignore = std::move(s.ignore);
            the_doc.cseq_break = std::move(s.breaks);
            the_doc.cseq_equiv_char = s.equiv_char;
            the_doc.cseq_case_equal = s.case_equal;
            the_doc.cseq_right_to_left = d.on(9);
            the_doc.doc_changed = true;
            return true;
        }
        case 11:
            return true;
        default:
            break;
        }
    }
    return false;
}

// ---- Match characters ----

bool edit_match_characters() {
    static constexpr std::array<char, 6> kDefaults = {'#', '*', '|', '@', ']', '>'};
    ModalDialog d;
    if (!d.open(kMatchRect, kMatchTemplate)) return dialog_failed(kMatchOpenError);
    for (int k = 0; k < 6; ++k) {
        if (!d.set_text(k + 1, std::string(1, the_doc.match_chars[k])))
            return dialog_failed(kMatchFillError);
    }
    while (!app_failed()) {
        const int item = d.next();
        if (item < 0) {
            show_item_help(-item == 8 ? kCancelTopic : "A076");
        } else if (item == 7) {
            // Starts from the defaults, not from the document's characters, so a cleared field
            // returns to its default: with field 3 empty, chars[2] stays '|'.
            std::array<char, 6> chars = kDefaults;
            for (int k = 0; k < 6; ++k) {
                std::optional<std::string> t = d.text(k + 1);
                if (!t) return dialog_failed(kMatchReadError);
                // A character of the field; blanks would not survive the answer file.
                const std::string_view c = trimmed(*t);
                if (!c.empty()) chars[k] = c[0];
            }
            the_doc.match_chars = chars;
            the_doc.doc_changed = true;
            return true;
        } else if (item == 8) {
            return true;
        }
    }
    return false;
}

// ---- Classes ----

namespace {

const char* classes_topic(int item) {
    switch (item) {
    case 5:
        return kCancelTopic;
    case 6:
        return "A106";
    case 7:
        return "A107";
    default:
        return "A077";
    }
}

// Keeps the order of the classes, so line n of list 1 is classes[n - 1]; the dialog's 1-based
// class numbers rely on this.
WordList letters_of(const std::vector<CharClass>& classes) {
    WordList letters;
    for (const CharClass& c : classes)
        letters.emplace_back(1, c.letter);
    return letters;
}

// A letter of 0 is the normal result of Cancel or an empty entry; a failure is an empty optional
// instead.
struct NewClass {
    char letter = 0; // 0: nothing to add
    bool before = false;
};

// The class-letter dialog: the letter of a new class and where it goes.
std::optional<NewClass> ask_class_letter(const std::vector<CharClass>& classes, int current) {
    const std::string shown = current ? std::string(1, classes[current - 1].letter) : "";
    if (!dlg_set_params(shown.c_str(), "", "", "")) return std::nullopt;
    ModalDialog d;
    if (!d.open(kClassLetterRect, kClassLetterTemplate)) return std::nullopt;
    // Without classes there is nothing to insert before, so item 3 is disabled and item 4 chosen;
    // otherwise "before" is the preset.
    if (classes.empty()) {
        d.enable(3, false);
        d.choose(4, 3);
    } else {
        d.choose(3, 4);
    }
    while (!app_failed()) {
        const int item = d.next();
        if (item < 0) {
            show_item_help(-item == 6 ? kCancelTopic : "A106");
        } else if (item == 3) {
            d.set_on(4, false);
        } else if (item == 4) {
            d.set_on(3, false);
        } else if (item == 5) {
            std::optional<std::string> t = d.text(1);
            if (!t) return std::nullopt;
            const std::string_view letter = trimmed(*t);
            if (letter.empty()) return NewClass{};
            return NewClass{letter[0], d.on(3)};
        } else if (item == 6) {
            return NewClass{};
        }
    }
    return std::nullopt;
}

// Edits its own copy of the classes, so Cancel drops additions and deletions too. current_ is 0
// exactly when classes_ is empty, otherwise 1 to its size. List 2 may be newer than
// classes_[current_ - 1], so store_elements must run before current_ moves, list 2 is refilled or
// the copy goes to the_doc; only a deletion skips it.
class ClassesDialog {
public:
    explicit ClassesDialog(std::vector<CharClass> classes) : classes_(std::move(classes)) {}

    bool run() {
        if (!d_.open(kClassesRect, kClassesTemplate)) return dialog_failed(kClassesOpenError);
        current_ = classes_.empty() ? 0 : 1;
        if (!show_classes()) return dialog_failed(kClassesListError);
        enable_lists();
        while (!app_failed()) {
            const int item = d_.next();
            if (item < 0) {
                show_item_help(classes_topic(-item));
                continue;
            }
            switch (item) {
            case 1:
                if (!choose_class(d_.selected(1))) return dialog_failed(kClassesListError);
                break;
            case 4:
                // Without this the latest edits to the class on view would be lost, since list 2
                // is not copied back while the user types.
                if (!store_elements()) return dialog_failed(kClassesListError);
                the_doc.classes = std::move(classes_);
                the_doc.doc_changed = true;
                return true;
            case 5:
                return true;
            case 6:
                if (!add_class()) return dialog_failed(kClassesListError);
                break;
            case 7:
                if (!delete_class()) return dialog_failed(kClassesListError);
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    // List 1 with the letters, list 2 with the current class's elements.
    bool show_classes() {
        if (!d_.set_lines(1, letters_of(classes_), current_)) return false;
        return show_elements();
    }
    bool show_elements() {
        // With no class left, an empty list clears the elements of the one just deleted.
        return d_.set_lines(2, current_ ? split_words(classes_[current_ - 1].members) : WordList{});
    }
    // List 2 back into the current class.
    bool store_elements() {
        if (!current_) return true;
        std::optional<WordList> lines = d_.lines(2);
        if (!lines) return false;
        // A line may hold several words. Joining, splitting and joining again makes each an
        // element: lines "ab cd" and "ef" give three, on separate lines when next shown.
        classes_[current_ - 1].members = join_words(split_words(join_words(*lines)));
        return true;
    }
    void enable_lists() {
        const bool any = !classes_.empty();
        // Both lists and Delete need a class; Add, OK and Cancel stay enabled. To be called again
        // whenever classes_ becomes empty or stops being so.
        for (int n : {1, 2, 7})
            d_.enable(n, any);
    }

    bool choose_class(int chosen) {
        if (chosen < 1 || chosen > static_cast<int>(classes_.size()) || chosen == current_)
            return true;
        // Must come before current_ changes, or the old class's elements would be written into the
        // newly chosen one.
        if (!store_elements()) return false;
        current_ = chosen;
        return show_elements();
    }

    bool add_class() {
        std::optional<NewClass> c = ask_class_letter(classes_, current_);
        if (!c) return false;
        if (!c->letter) return true;
        // The elements being edited stay with their class.
        if (!store_elements()) return false;
        const bool had_classes = !classes_.empty();
        const CharClass added{c->letter, ""};
        // Inserting before leaves current_ alone, and that number now means the new class: A, B
        // with current_ 2 becomes A, X, B with X current. Appending to A, B moves current_ to 3
        // instead. Either way show_classes then shows the new, empty class.
        if (c->before && current_) {
            classes_.insert(classes_.begin() + (current_ - 1), added);
        } else {
            classes_.push_back(added);
            current_ = static_cast<int>(classes_.size());
        }
        if (!show_classes()) return false;
        if (!had_classes) enable_lists();
        return true;
    }

    bool delete_class() {
        if (!current_) return true;
        const std::string letter(1, classes_[current_ - 1].letter);
        // Only answer 2 deletes; any other keeps the class and is no failure.
        if (orva_internal::ask_question(kDeleteClassQuestion, letter) != 2) return true;
        // List 2 is not stored first, as its elements go with the class. Deleting class 2 of 3
        // keeps current_ at 2, deleting class 3 of 3 lowers it to 2, and deleting the sole class
        // gives 0.
        classes_.erase(classes_.begin() + (current_ - 1));
        // The class after it becomes current (the one before, when it was the last).
        if (current_ > static_cast<int>(classes_.size()))
            current_ = static_cast<int>(classes_.size());
        if (!show_classes()) return false;
        if (classes_.empty()) enable_lists();
        return true;
    }

    ModalDialog d_;
    std::vector<CharClass> classes_;
    int current_ = 0; // 1-based; 0 while there are no classes
};

} // namespace

bool edit_classes() {
    ClassesDialog dialog(the_doc.classes);
    return dialog.run();
}
