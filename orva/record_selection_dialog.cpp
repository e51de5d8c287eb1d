// The record selection dialog: three aligned columns (connective, text, marker) of the tests,
// the range of records with the record key it applies to, and the add, edit and delete
// dialogs of a test. It works on copies, checked again after every change.
#include "orva/selection_dialogs.h"

#include "orva/app_state.h"
#include "orva/document.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/entry_text.h"
#include "orva/internal/modal_dialog.h"
#include "orva/internal/program_windows.h"
#include "orva/selection_tests.h"
#include "orva/word_lists.h"

using orva_internal::dialog_failed;
using orva_internal::entry_text;
using orva_internal::ModalDialog;
using orva_internal::show_item_help;

namespace {

// Entry numbers: each rect and template pair opens one dialog, and the two join entries go between
// connective, text and marker in the delete question.
constexpr int kSelectionRect = 204, kSelectionTemplate = 205;
constexpr int kAddRect = 206, kAddTemplate = 207;
constexpr int kDeleteQuestion = 208, kDeleteJoin1 = 210, kDeleteJoin2 = 211;
constexpr int kEditRect = 212, kEditTemplate = 213;
constexpr int kOpenError = 1079, kSetUpError = 1080, kStoreError = 1081;
constexpr int kEditOpenError = 1082, kEditSetUpError = 1083, kEditReadError = 1084;
// kAddRowError covers two cases: fields of the add dialog that cannot be read, and columns that
// cannot be shown again after an add, edit or delete.
constexpr int kAddOpenError = 1085, kAddRowError = 1087, kDeleteOpenError = 1088;

// Items of the dialog.
enum : int {
    // The three column items must stay consecutive and in this order: show_rows() fills column n
    // through kWords + n, and align_lists() takes them as a range.
    kWords = 1,
    kTexts = 2,
    kMarkers = 3,
    kLow = 4,
    kHigh = 5,
    kKey = 6,
    kOk = 9,
    kCancel = 10,
    kAdd = 11,
    kDelete = 12,
    kEdit = 13,
    kAllRecords = 14,
};

// The help topic for an item of the dialog; nullptr for the key field, on which run() shows no
// help.
const char* selection_topic(int item) {
    switch (item) {
    case kLow:
    case kHigh:
    case kAllRecords:
        return "A117";
    case 7:
    case 8:
    case kAdd:
        return "A114";
    case kCancel:
        return "A043";
    case kDelete:
        return "A115";
    case kEdit:
        return "A116";
    case kKey:
        return nullptr;
    default:
        return "A113";
    }
}

// A marker as typed: its first word, shown whole; the test holds at most 63 characters.
std::string typed_marker(const std::string& text) {
    // Blank input gives an empty marker; of several words the ones after the first are dropped, so
    // "245 700" gives "245".
    WordList words = split_words(text);
    return words.empty() ? std::string() : words[0];
}

// What typed() reads from the add or edit dialog: the connective in capitals, the text as entered,
// and the marker cut to one word.
struct TypedTest {
    std::string word, text, marker;
};

// Runs the dialog on a working set of rows and tests. Add, edit and delete change both lists and
// then go through checked_again(); the document takes the result in store(), after OK. Cancel
// leaves the document as it was, and the all-records item changes its rsel_all flag but not its
// tests.
class RecordSelectionDialog {
public:
    // The constructor has no way to report a missing word, so run() looks for empty ones before it
    // opens anything.
    RecordSelectionDialog() {
        for (int i = 0; i < 6; ++i)
            words_[i] = entry_text(kSelectionWordEntries[i]);
        low_ = the_doc.rsel_low;
        high_ = the_doc.rsel_high;
    }

    // True for OK, Cancel and all records alike, so the result tells success from failure, not
    // whether something changed.
    bool run() {
        for (const std::string& w : words_) {
            if (w.empty()) return dialog_failed(kSetUpError);
        }
        s_ = rows_from_tests(the_doc.rsel_tests, words_);
        // The record marker is handed over as the first parameter before the dialog is opened.
        if (!dlg_set_params(the_doc.input_levels[0].marker.c_str(), "", "", "") ||
            !d_.open(kSelectionRect, kSelectionTemplate))
            return dialog_failed(kOpenError);
        if (!set_up()) return dialog_failed(kSetUpError);
        while (!app_failed()) {
            const int item = d_.next();
            // A negative number asks for help on the item of that number; it must be handled
            // before the switch, which knows positive items.
            if (item < 0) {
                if (const char* topic = selection_topic(-item)) show_item_help(topic);
                continue;
            }
            switch (item) {
            case kWords:
            case kTexts:
            case kMarkers:
                // The three columns stay aligned on the row chosen in one of them.
                if (const int line = d_.align_lists(item, kWords, kMarkers)) current_ = line;
                break;
            case kLow:
            case kHigh:
                if (!range_edited(item)) return dialog_failed(kStoreError);
                break;
            case kOk:
                return store();
            case kCancel:
                return true;
            case kAdd:
                // The helpers set the error themselves, so a false result is passed on without
                // another dialog_failed().
                if (!add_test()) return false;
                break;
            case kDelete:
                if (!delete_test()) return false;
                break;
            case kEdit:
                if (!edit_test()) return false;
                break;
            case kAllRecords:
                // All records: the working copies are dropped, the menu item goes off.
                the_doc.rsel_all = true;
                orva_internal::switch_record_selection(false);
                the_doc.doc_changed = true;
                return true;
            default:
                break;
            }
        }
        return false;
    }

private:
    int count() const { return static_cast<int>(s_.rows.size()); }

    bool set_up() {
        // Either bound already stored puts the key field in use from the start.
        key_field_ = !low_.empty() || !high_.empty();
        if (!d_.set_text(kLow, low_) || !d_.set_text(kHigh, high_)) return false;
        if (!the_doc.record_keys.empty() && !d_.set_text(kKey, the_doc.record_keys[0]))
            return false;
        // Rows count from 1 here, and 0 means there are none; show_rows() needs the value to
        // select the row.
        current_ = count() ? 1 : 0;
        if (!show_rows()) return false;
        d_.enable(kKey, key_field_);
        return true;
    }

    // The three columns from the rows, the current row selected in each.
    bool show_rows() {
        WordList columns[3];
        for (const TestRow& r : s_.rows) {
            columns[0].push_back(r.word);
            columns[1].push_back(r.text);
            columns[2].push_back(r.marker);
        }
        for (int n = 0; n < 3; ++n) {
            if (!d_.set_lines(kWords + n, columns[n], current_)) return false;
        }
        // Without rows there is nothing to delete or edit; this runs after every change, so the
        // buttons follow the count.
        d_.enable(kDelete, count() > 0);
        d_.enable(kEdit, count() > 0);
        return true;
    }

    // The key field is in use while the lowest or the highest record is given.
    bool range_edited(int item) {
        std::optional<std::string> edited = d_.text(item);
        std::optional<std::string> other = d_.text(item == kLow ? kHigh : kLow);
        if (!edited || !other) return false;
        // When the edited bound is empty but the other is not, nothing changes: with "10" to "20",
        // clearing the "10" leaves the key field enabled, and clearing the "20" as well disables
        // it.
        if (!edited->empty()) {
            key_field_ = true;
            d_.enable(kKey, true);
        } else if (other->empty()) {
            key_field_ = false;
            d_.enable(kKey, false);
        }
        return true;
    }

    // All three fields are read before the first assignment, so a failed read leaves the document
    // untouched. The tests are moved out of the working set, which must not be used afterwards;
    // run() returns at once.
    bool store() {
        std::optional<std::string> low = d_.text(kLow), high = d_.text(kHigh), key = d_.text(kKey);
        if (!low || !high || !key) return dialog_failed(kStoreError);
        the_doc.rsel_low = std::move(*low);
        the_doc.rsel_high = std::move(*high);
        the_doc.rsel_tests = std::move(s_.tests);
        // With both bounds empty the key field is out of use, and the document's first record key
        // stays as it is.
        if (key_field_) set_first_record_key(the_doc, *key);
        the_doc.doc_changed = true;
        return true;
    }

    // The code of a row, 0 for a row that does not fit.
    int16_t code_of(int row) {
        const int code = compute_test_code(s_, row, words_);
        return static_cast<int16_t>(code == kInvalidTest ? 0 : code);
    }

    // The three fields of the add and edit dialogs.
    std::optional<TypedTest> typed(ModalDialog& d) {
        std::optional<std::string> word = d.text(1), text = d.text(2), marker = d.text(3);
        // One unreadable field makes the whole test unreadable; the caller picks the error number
        // for its dialog.
        if (!word || !text || !marker) return std::nullopt;
        return TypedTest{upper_case(*word), *text, typed_marker(*marker)};
    }

    // The marker column shows the anywhere word in capitals.
    std::string shown_marker(const std::string& marker) const {
        return same_ignoring_case(marker, words_[kWordAnywhere]) ? words_[kWordAnywhere] : marker;
    }

    // Cancel or an empty connective also ends in checked_again(), which then just shows the same
    // rows again.
    bool add_test() {
        if (!run_add_dialog()) return false;
        return checked_again();
    }

    // The add-test dialog; false on a failure (app_error set).
    bool run_add_dialog() {
        ModalDialog d;
        if (!d.open(kAddRect, kAddTemplate)) return dialog_failed(kAddOpenError);
        // Item 5 places the new test before the current row, item 6 at the end. An empty list has
        // no row to go before, so 5 is disabled and 6 is the starting choice.
        if (count() == 0) d.enable(5, false);
        d.choose(6, 5);
        while (!app_failed()) {
            const int item = d.next();
            if (item < 0) {
                show_item_help(-item == 8 ? "A043" : "A114");
            } else if (item == 5) {
                d.set_on(6, false);
            } else if (item == 6) {
                if (count() > 0) d.set_on(5, false);
            } else if (item == 7) {
                std::optional<TypedTest> t = typed(d);
                if (!t) return dialog_failed(kAddRowError);
                // An empty connective adds nothing, yet the dialog closes as after a normal add.
                if (!t->word.empty()) insert_test(*t, d.on(5));
                return true;
            } else if (item == 8) {
                return true;
            }
        }
        return false;
    }

    // Puts the test into both lists at the same index and makes it the current row. With three
    // rows and row 2 current, "before" inserts at index 1 and the new row is number 2; otherwise
    // it is appended and becomes row 4.
    void insert_test(TypedTest t, bool before) {
        bool known = false;
        for (int w = kWordOr; w <= kWordExclude; ++w)
            known = known || t.word == words_[w];
        // A connective outside the range kWordOr to kWordExclude is replaced by the invalid word,
        // so the row still appears in the list.
        if (!known) t.word = words_[kWordInvalid];
        TestRow row{t.word, t.text, shown_marker(t.marker)};
        // The row keeps the whole marker for display, while the test takes at most kMarkerLength
        // characters.
        SelectionTest test{0, row.marker.substr(0, kMarkerLength), t.text};
        if (before && current_ > 0) {
            s_.rows.insert(s_.rows.begin() + (current_ - 1), row);
            s_.tests.insert(s_.tests.begin() + (current_ - 1), test);
        } else {
            s_.rows.push_back(row);
            s_.tests.push_back(test);
            current_ = count();
        }
        // The code is worked out last because compute_test_code() is given the row's number in the
        // set, so the row must already be there.
        s_.tests[current_ - 1].code = code_of(current_);
    }

    bool edit_test() {
        // No current row means nothing to edit, which is not a failure.
        if (current_ < 1) return true;
        if (!run_edit_dialog()) return false;
        return checked_again();
    }

    bool run_edit_dialog() {
        ModalDialog d;
        if (!d.open(kEditRect, kEditTemplate)) return dialog_failed(kEditOpenError);
        const TestRow& row = s_.rows[current_ - 1];
        if (!d.set_text(1, row.word) || !d.set_text(2, row.text) || !d.set_text(3, row.marker))
            return dialog_failed(kEditSetUpError);
        while (!app_failed()) {
            const int item = d.next();
            if (item < 0) {
                show_item_help(-item == 6 ? "A043" : "A116");
            } else if (item == 5) {
                std::optional<TypedTest> t = typed(d);
                if (!t) return dialog_failed(kEditReadError);
                replace_test(*t);
                return true;
            } else if (item == 6) {
                return true;
            }
        }
        return false;
    }

    // The row is overwritten first, since the code is computed from the set. If it does not fit,
    // the test gets code 0 and the connective column shows the invalid word in capitals; text and
    // marker are kept for correction.
    void replace_test(const TypedTest& t) {
        TestRow& r = s_.rows[current_ - 1];
        r = TestRow{t.word, t.text, shown_marker(t.marker)};
        const int code = compute_test_code(s_, current_, words_);
        SelectionTest& test = s_.tests[current_ - 1];
        if (code == kInvalidTest) {
            test.code = 0;
            r.word = upper_case(words_[kWordInvalid]);
        } else {
            test.code = static_cast<int16_t>(code);
        }
        test.text = r.text;
        test.marker = r.marker.substr(0, kMarkerLength);
    }

    bool delete_test() {
        if (current_ < 1) return true;
        const TestRow& row = s_.rows[current_ - 1];
        const std::string shown =
            row.word + entry_text(kDeleteJoin1) + row.text + entry_text(kDeleteJoin2) + row.marker;
        // Answer 0 means the question could not be shown, 2 deletes, and anything else keeps the
        // row.
        const int answer = orva_internal::ask_question(kDeleteQuestion, shown);
        if (answer == 0) return dialog_failed(kDeleteOpenError);
        if (answer == 2) {
            s_.rows.erase(s_.rows.begin() + (current_ - 1));
            s_.tests.erase(s_.tests.begin() + (current_ - 1));
            // After deleting row 3 of 3 the current row becomes 2; after deleting the only row it
            // becomes 0. Otherwise the number stays and the following row moves up into it.
            if (current_ > count()) current_ = count();
        }
        return checked_again();
    }

    // After every add, edit and delete: the codes again, the first row that does not fit
    // marked, and the columns shown again.
    bool checked_again() {
        if (app_failed()) return false;
        revalidate_tests(s_, words_);
        if (!show_rows()) return dialog_failed(kAddRowError);
        return true;
    }

    SelectionWords words_;
    // s_.rows (shown) and s_.tests (stored) run in parallel: index i in both is the same test, so
    // every insert and erase must be done on both.
    SelectionRows s_;
    std::string low_, high_;
    ModalDialog d_;
    // Counted from 1, so the lists are indexed with current_ - 1; 0 while there are no rows.
    int current_ = 0;
    // Whether the key field is enabled, and so whether store() writes the record key.
    bool key_field_ = false;
};

} // namespace

bool edit_record_selection() {
    RecordSelectionDialog dialog;
    return dialog.run();
}
