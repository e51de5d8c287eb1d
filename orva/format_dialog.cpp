/*
 * Runs a modal table of format records and a smaller dialog that adds or edits one of them. The
 * constructor copies the records and the code character out of the_doc, run handles items until
 * OK, Cancel or a failure, and only store writes back to the_doc. A change to a row goes into
 * records_ first, and show_table then rebuilds the six column lists from it. current_ is the
 * selected row shared by these steps, counted from 1, with 0 for an empty table, so access to
 * records_ uses current_ - 1.
 */
#include "orva/format_dialog.h"

#include "orva/app_state.h"
#include "orva/document.h"
#include "orva/entry_dialog.h"
#include "orva/format_rules.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/entry_text.h"
#include "orva/internal/modal_dialog.h"
#include "orva/word_lists.h"

#include <cstdlib>

using orva_internal::dialog_failed;
using orva_internal::entry_text;
using orva_internal::ModalDialog;
using orva_internal::show_item_help;

namespace {

constexpr int kTableRect = 224, kTableTemplate = 225;
constexpr int kAddRect = 226, kAddTemplate = 227;
constexpr int kDeleteQuestion = 228;
constexpr int kEditRect = 230, kEditTemplate = 231;
constexpr int kAppendWord = 232, kWidthWord = 244;
constexpr int kOpenError = 1097, kTableError = 1098, kAddFillError = 1104;

// Items of the table dialog.
enum : int {
    kFirstColumn = 1, // 1 to 6: marker, left, right, continuation, before, after
    kLastColumn = 6,
    kCodeChar = 7,
    kAlsoSelect = 8,
    kOk = 10,
    kCancel = 11,
    kAddRow = 12,
    kDeleteRow = 13,
    kEditRow = 14,
};

// Items of the row dialogs: fields 1 to 6 as the columns, the position of a new row, OK and
// Cancel.
enum : int { kInsertBefore = 8, kAppend = 9, kRowOk = 10, kRowCancel = 11 };

// The legends of the in-text codes: entry, row and column in cells of the dialog's content;
// a negative column puts the code character in front.
struct Label {
    int entry;
    int16_t row, column;
};
// The legends stand in three columns starting at cells 2, 28 and 54. With a width of 24 the first
// covers cells 2 to 25, which leaves two free before the next. labels_ holds the texts in this
// same order, and draw_labels pairs the two by index.
constexpr Label kLabels[] = {
    {233, 14, -2},  {234, 15, -2},  {235, 16, -2},  {236, 17, -2},  {237, 14, -28}, {238, 15, -28},
    {239, 16, -28}, {240, 17, -28}, {241, 14, -54}, {242, 15, -54}, {243, 16, -54},
};
constexpr int16_t kLabelWidth = 24;

const char* table_topic(int item) {
    switch (item) {
    case kCodeChar:
        return "A123";
    case kAlsoSelect:
        return "A129";
    case kCancel:
        return "A043";
    case kAddRow:
        return "A120";
    case kDeleteRow:
        return "A121";
    case kEditRow:
        return "A122";
    default:
        return "A091";
    }
}

class FormatDialog {
public:
    FormatDialog() : records_(the_doc.ffrm_records), code_char_(the_doc.ffrm_code_char) {
        words_.append = entry_text(kAppendWord);
        words_.width = entry_text(kWidthWord);
        for (const Label& l : kLabels)
            labels_.push_back(entry_text(l.entry));
    }

    // True means that the dialog ended in order, by OK or by Cancel alike; false is kept for
    // failures, so the result does not tell whether the_doc changed.
    bool run() {
        if (!d_.open(kTableRect, kTableTemplate)) return dialog_failed(kOpenError);
        if (!d_.set_text(kCodeChar, std::string(1, code_char_))) return dialog_failed(kTableError);
        d_.set_on(kAlsoSelect, true);
        current_ = records_.empty() ? 0 : 1;
        if (!show_table()) return dialog_failed(kTableError);
        while (!app_failed()) {
            // A positive result is an item to act on, a negative one asks for help on the item of
            // that number, and 0 brings no item. The legends are drawn by hand, so they have to be
            // drawn again after an update.
            const int item = d_.next();
            if (item == 0) {
                if (d_.updated()) draw_labels();
                continue;
            }
            if (item < 0) {
                show_item_help(table_topic(-item));
                continue;
            }
            if (item >= kFirstColumn && item <= kLastColumn) {
                // A row chosen in any column is chosen in all six.
                if (const int line = d_.align_lists(item, kFirstColumn, kLastColumn))
                    current_ = line;
                continue;
            }
            switch (item) {
            case kCodeChar:
                if (!code_char_typed()) return dialog_failed(kTableError);
                break;
            case kOk:
                store();
                return true;
            case kCancel:
                return true;
            case kAddRow:
                if (!run_row_dialog(true)) return false;
                if (!show_table()) return dialog_failed(kTableError);
                break;
            case kEditRow:
                // An empty table has no current row; without this test the row dialog would read
                // before the start of records_.
                if (!current_) break;
                if (!run_row_dialog(false)) return false;
                if (!show_table()) return dialog_failed(kTableError);
                break;
            case kDeleteRow:
                if (!delete_row()) return false;
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    // The six columns from the working records, the current row selected in each; with no
    // rows the columns and the row buttons are disabled.
    bool show_table() {
        WordList columns[6];
        for (const FormatRecord& r : records_) {
            const RowCells cells = row_cells(r, words_);
            for (int c = 0; c < 6; ++c)
                columns[c].push_back(cells[c]);
        }
        for (int c = 0; c < 6; ++c) {
            if (!d_.set_lines(kFirstColumn + c, columns[c], current_)) return false;
        }
        const bool any = !records_.empty();
        for (int n = kFirstColumn; n <= kLastColumn; ++n)
            d_.enable(n, any);
        d_.enable(kDeleteRow, any);
        d_.enable(kEditRow, any);
        return true;
    }

    // False only when the field cannot be read. An emptied field keeps the last character, and the
    // legends are redrawn only when the character differs, as it stands in front of them.
    bool code_char_typed() {
        std::optional<std::string> t = d_.text(kCodeChar);
        if (!t) return false;
        if (!t->empty() && (*t)[0] != code_char_) {
            code_char_ = (*t)[0];
            draw_labels();
        }
        return true;
    }

    // The legends at their places, in the dialog's colours and the interface font.
    void draw_labels() {
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            const Label& l = kLabels[i];
            const int16_t column = static_cast<int16_t>(std::abs(l.column));
            const std::string text = l.column < 0 ? code_char_ + labels_[i] : labels_[i];
            const Rect cells{l.row, column, static_cast<int16_t>(l.row + 1),
                             static_cast<int16_t>(column + kLabelWidth)};
            draw_dialog_note(d_.dialog(), cells, text.c_str());
        }
    }

    // Moves records_ into the_doc, so the markers below must be read from the_doc and the dialog
    // has to end afterwards. With the also-select item on, the field list becomes exactly these
    // markers in row order, repeated where two rows share one.
    void store() {
        the_doc.ffrm_records = std::move(records_);
        the_doc.ffrm_code_char = code_char_;
        if (d_.on(kAlsoSelect)) {
            the_doc.fsel_all = false;
            the_doc.fsel_include = 1;
            the_doc.fsel_fields.clear();
            for (const FormatRecord& r : the_doc.ffrm_records)
                the_doc.fsel_fields.push_back(r.marker);
        }
        the_doc.doc_changed = true;
    }

    // The add dialog (`adding`) or the edit dialog of the current row; false on a failure.
    bool run_row_dialog(bool adding) {
        ModalDialog d;
        if (!d.open(adding ? kAddRect : kEditRect, adding ? kAddTemplate : kEditTemplate))
            return dialog_failed(adding ? kAddFillError : kOpenError);
        if (adding) {
            if (records_.empty()) d.enable(kInsertBefore, false);
            d.choose(kAppend, kInsertBefore);
            // A new row starts with the margins of the last one.
            if (!records_.empty()) {
                const RowCells last = row_cells(records_.back(), words_);
                // Fields count from 1 and cells from 0, so fields 2 to 4 take last[1] to last[3],
                // the three margins.
                for (int f = 2; f <= 4; ++f) {
                    if (!d.set_text(f, last[f - 1])) return dialog_failed(kAddFillError);
                }
            }
        } else {
            const RowCells cells = row_cells(records_[current_ - 1], words_);
            for (int f = 1; f <= 6; ++f) {
                if (!d.set_text(f, cells[f - 1])) return dialog_failed(kTableError);
            }
        }
        const char* topic = adding ? "A120" : "A122";
        while (!app_failed()) {
            const int item = d.next();
            if (item < 0) {
                show_item_help(-item == kRowCancel ? "A043" : topic);
            } else if (adding && item == kInsertBefore) {
                d.set_on(kAppend, false);
            } else if (adding && item == kAppend) {
                if (!records_.empty()) d.set_on(kInsertBefore, false);
            } else if (item == kRowOk) {
                RowCells cells;
                for (int f = 1; f <= 6; ++f) {
                    std::optional<std::string> t = d.text(f);
                    if (!t) return dialog_failed(kTableError);
                    cells[f - 1] = *t;
                }
                std::optional<FormatRecord> r = record_from_cells(cells, words_);
                // A blank marker gives no record: the dialog closes as on Cancel and records_
                // stays as it was.
                if (!r) return true;
                if (!adding) {
                    records_[current_ - 1] = std::move(*r);
                } else if (d.on(kInsertBefore) && current_) {
                    // current_ keeps its value, so the new row is the selected one: with current_
                    // 3 it goes in at index 2 and becomes row 3, and the old row 3 moves to 4.
                    records_.insert(records_.begin() + (current_ - 1), std::move(*r));
                } else {
                    records_.push_back(std::move(*r));
                    // An appended row becomes the current one; in an empty table this takes
                    // current_ from 0 to 1.
                    current_ = static_cast<int>(records_.size());
                }
                return true;
            } else if (item == kRowCancel) {
                return true;
            }
        }
        return false;
    }

    // Puts the row's filled cells into the question and erases only on answer 2. Answer 0 counts
    // as a failure; other answers leave the table alone and still return true.
    bool delete_row() {
        if (!current_) return true;
        WordList values;
        for (const std::string& cell : row_cells(records_[current_ - 1], words_)) {
            if (!cell.empty()) values.push_back(cell);
        }
        const int answer = orva_internal::ask_question(kDeleteQuestion, join_words(values));
        if (answer == 0) return dialog_failed(kTableError);
        if (answer != 2) return true;
        records_.erase(records_.begin() + (current_ - 1));
        // After the last of 5 rows is erased, current_ drops from 5 to 4; erasing the only row
        // makes it 0. Elsewhere the number stays and now means the row that followed.
        if (current_ > static_cast<int>(records_.size()))
            current_ = static_cast<int>(records_.size());
        if (!show_table()) return dialog_failed(kTableError);
        return true;
    }

    ModalDialog d_;
    std::vector<FormatRecord> records_;
    char code_char_;
    // The same words show a margin of 0 and recognise it again at OK, so a left or right margin of
    // 0 survives an edit.
    MarginWords words_;
    std::vector<std::string> labels_;
    int current_ = 0;
};

} // namespace

bool edit_field_formatting() {
    FormatDialog dialog;
    return dialog.run();
}
