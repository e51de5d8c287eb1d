// The QEL window (program type 1): the record keys, the sort start, the record marker that
// opens the input markers dialog, sorting, formatting, which records and fields.
#include "orva/app_state.h"
#include "orva/input_dialogs.h"
#include "orva/input_settings.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/program_windows.h"
#include "orva/menus.h"

#include "toolkit/menus.h"
#include "toolkit/strings.h"

#include <sstream>

namespace orva_internal {

namespace {

enum Item : int {
    kFirstKey = 1,
    kSecondKey = 2,
    kOtherKeys = 3,
    kSortStart = 4,
    kRecordMarker = 5,
    kUnsorted = 6,
    kSorted = 7,
    kNoFormatting = 8,
    kFormatting = 9,
    kAllRecords = 10,
    kSelectedRecords = 11,
    kPlainText = 12,
    kAllFields = 13,
    kSelectedFields = 14,
    kNoSortStart = 15,
    kSortStartAt = 16,
};

constexpr int kStartAfterLabel = 148;  // the sort key starts after a character
constexpr int kStartColumnLabel = 149; // for plain text: at a column
constexpr int kPlainCode = 3;          // input_kind of plain text

WordList words_of(const std::string& text) {
    std::istringstream in(text);
    WordList words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

bool is_key(const WordList& words) {
    return !words.empty() && words.front() != "\\";
}

bool plain_text() {
    return the_doc.input_kind == kPlainCode;
}

class QelWindow : public ProgramWindow {
public:
    void set_up(Dialog* d) override {
        show_keys(d);
        select_radio(d, kUnsorted, kSorted, the_doc.sort_flag ? kSorted : kUnsorted);
        formatting(d, the_doc.ffrm_on, false);
        show_field_choice(d);
        if (plain_text()) {
            the_doc.record_keys.clear();
            show_keys(d);
            choice_ = kPlainText;
            switch_record_selection(false);
            switch_formatting(false);
        } else {
            set_field_text(d, kRecordMarker, the_doc.input_levels[0].marker);
            choice_ = the_doc.rsel_all ? kAllRecords : kSelectedRecords;
            switch_record_selection(!the_doc.rsel_all);
        }
        select_radio(d, kAllRecords, kPlainText, choice_);
        show_sort_start(d);
        enable_record_items(d, !plain_text());
    }

    void item(Dialog* d, int n, const Event&) override {
        switch (n) {
        case kFirstKey:
        case kSecondKey:
        case kOtherKeys:
            take_keys(d);
            break;
        case kSortStart:
            take_sort_start(d);
            break;
        case kRecordMarker:
            // The field shows the record marker; choosing it changes the input markers.
            if (!choose_markers()) {
                if (!app_failed()) set_field_text(d, kRecordMarker, the_doc.input_levels[0].marker);
                return;
            }
            set_up(d);
            break;
        case kUnsorted:
        case kSorted:
            the_doc.sort_flag = n == kSorted;
            select_radio(d, kUnsorted, kSorted, n);
            break;
        case kNoFormatting:
        case kFormatting:
            formatting(d, n == kFormatting, true);
            break;
        case kAllRecords:
        case kSelectedRecords:
        case kPlainText:
            choose_records(d, n);
            break;
        case kAllFields:
        case kSelectedFields:
            the_doc.fsel_all = n == kAllFields;
            show_field_choice(d);
            break;
        case kNoSortStart:
        case kSortStartAt:
            the_doc.sort_start = n == kNoSortStart ? 0 : plain_text() ? 10 : '*';
            show_sort_start(d);
            break;
        default:
            return;
        }
        the_doc.doc_changed = true;
    }

    void refresh_formatting(Dialog* d) override {
        select_radio(d, kNoFormatting, kFormatting, the_doc.ffrm_on ? kFormatting : kNoFormatting);
        switch_formatting(the_doc.ffrm_on);
    }

    void redrawn(Dialog* d) override {
        title_sort_start(d);
        show_field_choice(d);
    }

    const char* topic(int n) const override {
        if (n >= kFirstKey && n <= kOtherKeys) return "A013";
        if (n == kSortStart || n == kNoSortStart || n == kSortStartAt) return "A011";
        if (n == kRecordMarker) return "A012";
        if (n >= kAllRecords && n <= kPlainText) return "A009";
        if (n == kAllFields || n == kSelectedFields) return "A010";
        return n >= 1 && n <= kSortStartAt ? "A008" : nullptr;
    }

private:
    // The first key, the second key, the others joined by blanks.
    void show_keys(Dialog* d) {
        const WordList& keys = the_doc.record_keys;
        std::string rest;
        for (std::size_t i = 2; i < keys.size(); ++i)
            rest += (i > 2 ? " " : "") + keys[i];
        set_field_text(d, kFirstKey, keys.size() > 0 ? keys[0] : "");
        set_field_text(d, kSecondKey, keys.size() > 1 ? keys[1] : "");
        set_field_text(d, kOtherKeys, rest);
        enable_key_fields(d);
    }

    void enable_key_fields(Dialog* d) {
        const WordList& keys = the_doc.record_keys;
        const bool plain = plain_text();
        enable_item(d, kSecondKey, !plain && !keys.empty());
        enable_item(d, kOtherKeys, !plain && keys.size() > 1);
    }

    // The keys from the three fields: none while the first is empty or a lone backslash, the
    // second only with a first, the others only with a second. A field of several words gives
    // several keys (each key is one marker).
    void take_keys(Dialog* d) {
        std::string texts[3];
        for (int i = 0; i < 3; ++i) {
            if (!field_text(d, kFirstKey + i, &texts[i])) {
                app_error = 1052;
                return;
            }
        }
        WordList keys;
        WordList first = words_of(texts[0]), second = words_of(texts[1]);
        if (is_key(first)) {
            keys = first;
            if (is_key(second)) {
                keys.insert(keys.end(), second.begin(), second.end());
                WordList others = words_of(texts[2]);
                keys.insert(keys.end(), others.begin(), others.end());
            }
        }
        the_doc.record_keys = keys;
        enable_item(d, kSecondKey, is_key(first));
        enable_item(d, kOtherKeys, is_key(first) && is_key(second));
    }

    // Shown as a number (at least 1) for plain text, else as the character (at least '!').
    void show_sort_start(Dialog* d) {
        const int start = the_doc.sort_start;
        select_radio(d, kNoSortStart, kSortStartAt, start == 0 ? kNoSortStart : kSortStartAt);
        std::string text;
        if (start != 0) {
            text = plain_text() ? std::to_string(start < 1 ? 1 : start)
                                : std::string(1, static_cast<char>(start < '!' ? '!' : start));
        }
        set_field_text(d, kSortStart, text);
        enable_item(d, kSortStart, start != 0);
        title_sort_start(d);
    }

    void title_sort_start(Dialog* d) {
        const int entry = plain_text() ? kStartColumnLabel : kStartAfterLabel;
        if (const char* title = str_get(entry, false)) {
            set_item_title(d, kSortStartAt, title);
            str_release(entry);
        }
    }

    void take_sort_start(Dialog* d) {
        std::string text;
        if (!field_text(d, kSortStart, &text)) {
            app_error = 1052;
            return;
        }
        if (text.empty()) return;
        if (plain_text()) {
            int column = 0;
            for (char c : text) {
                if (c < '0' || c > '9') break;
                column = std::min(column * 10 + (c - '0'), 32767);
            }
            if (column > 0) the_doc.sort_start = static_cast<int16_t>(column);
        } else {
            the_doc.sort_start = static_cast<unsigned char>(text[0]);
        }
    }

    // Formatting on or off: the Format menu and output 1's standard format (standard format
    // goes with formatting off, unless the input is plain text). Formatting chosen switches
    // the field selection off; choosing it off switches it by the fields chosen.
    void formatting(Dialog* d, bool on, bool chosen) {
        the_doc.ffrm_on = on;
        select_radio(d, kNoFormatting, kFormatting, on ? kFormatting : kNoFormatting);
        switch_formatting(on);
        if (on) {
            the_doc.outputs[0].std_format = false;
        } else if (!plain_text()) {
            the_doc.outputs[0].std_format = true;
        }
        if (chosen) switch_field_selection(!on && !the_doc.fsel_all);
    }

    // The field selection radios from the document, with the Selection menu's item.
    void show_field_choice(Dialog* d) {
        select_radio(d, kAllFields, kSelectedFields,
                     the_doc.fsel_all ? kAllFields : kSelectedFields);
        switch_field_selection(!the_doc.fsel_all);
    }

    // Plain-text input leaves no records to key, mark or format.
    void enable_record_items(Dialog* d, bool on) {
        for (int n : {kFirstKey, kRecordMarker, kNoFormatting, kFormatting})
            enable_item(d, n, on);
        if (on) {
            enable_key_fields(d);
        } else {
            enable_item(d, kSecondKey, false);
            enable_item(d, kOtherKeys, false);
        }
    }

    // The input markers dialog, with the Input menu's title shown.
    static bool choose_markers() {
        menu_hilite(kMenuInput);
        bool changed = input_markers_dialog();
        menu_hilite(0);
        return changed && !app_failed();
    }

    void choose_records(Dialog* d, int n) {
        const bool wants_plain = n == kPlainText;
        const bool was_plain = plain_text();
        if (wants_plain != was_plain) {
            // The input must change first.
            choose_markers();
            if (app_failed()) return;
            if (plain_text() != wants_plain) {
                select_radio(d, kAllRecords, kPlainText, choice_);
                return;
            }
        }
        choice_ = n;
        select_radio(d, kAllRecords, kPlainText, n);
        if (wants_plain) {
            the_doc.record_keys.clear();
            show_keys(d);
            switch_record_selection(false);
        } else {
            the_doc.rsel_all = n == kAllRecords;
            switch_record_selection(!the_doc.rsel_all);
        }
        if (wants_plain != was_plain) {
            enable_record_items(d, !wants_plain);
            if (!wants_plain) set_field_text(d, kRecordMarker, the_doc.input_levels[0].marker);
            show_sort_start(d);
        }
    }

    int choice_ = kAllRecords; // the records radio chosen last
};

} // namespace

std::unique_ptr<ProgramWindow> make_qel_window() {
    return std::make_unique<QelWindow>();
}

} // namespace orva_internal
