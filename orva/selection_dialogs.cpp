/*
 * Runs the two modal dialogs that edit the document's field selection and its word selection, the
 * latter with an optional range. Each fills its items from the document, then loops on the
 * dialog's events: negative numbers ask for help, radio items switch their partner off, and OK
 * reads the items and stores them. The document is written only on OK, after every needed item has
 * been read. Cancel also returns true; false means a failure.
 */
#include "orva/selection_dialogs.h"

#include "orva/app_state.h"
#include "orva/document.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/modal_dialog.h"
#include "orva/word_lists.h"

using orva_internal::dialog_failed;
using orva_internal::ModalDialog;
using orva_internal::show_item_help;

namespace {

constexpr int kFieldsRect = 220, kFieldsTemplate = 221;
constexpr int kFieldsOpenError = 1091, kFieldsFillError = 1092;
constexpr int kWordsRect = 222, kWordsTemplate = 223;
constexpr int kWordsOpenError = 1094, kWordsFillError = 1095, kWordsStoreError = 1096;

constexpr const char* kCancelTopic = "A043";

// The words of a list's lines: a line may hold several, blank-separated.
std::optional<WordList> words_of(const ModalDialog& d, int n) {
    // Joining the lines before splitting makes line breaks and blanks equal: the lines "a b" and
    // "c" give three words. Lines that cannot be read give nullopt, which callers must tell from
    // an empty list.
    std::optional<WordList> lines = d.lines(n);
    if (!lines) return std::nullopt;
    return split_words(join_words(*lines));
}

} // namespace

bool edit_field_selection() {
    ModalDialog d;
    if (!d.open(kFieldsRect, kFieldsTemplate)) return dialog_failed(kFieldsOpenError);
    if (!d.set_lines(1, the_doc.fsel_fields)) return dialog_failed(kFieldsFillError);
    // Item 2 stands for including the listed fields and item 3 for the opposite; OK reads item 2
    // alone, so the pair must stay exclusive.
    the_doc.fsel_include ? d.choose(2, 3) : d.choose(3, 2);
    while (!app_failed()) {
        const int item = d.next();
        if (item < 0) {
            show_item_help(-item == 5 ? kCancelTopic : "A088");
        } else if (item == 2) {
            d.set_on(3, false);
        } else if (item == 3) {
            d.set_on(2, false);
        } else if (item == 4) {
            std::optional<WordList> fields = words_of(d, 1);
            if (!fields) return dialog_failed(kFieldsFillError);
            the_doc.fsel_fields = std::move(*fields);
            the_doc.fsel_include = d.on(2) ? 1 : 0;
            the_doc.doc_changed = true;
            return true;
        } else if (item == 5) {
            return true;
        }
    }
    return false;
}

bool edit_word_selection() {
    ModalDialog d;
    if (!d.open(kWordsRect, kWordsTemplate)) return dialog_failed(kWordsOpenError);
    if (!d.set_lines(1, the_doc.wsel_words)) return dialog_failed(kWordsFillError);
    the_doc.wsel_include ? d.choose(4, 5) : d.choose(5, 4);
    // Sets the range radios and enables the two bound fields together, so the bounds can be edited
    // only while the range is on. It serves both the first display and later clicks.
    const auto range = [&](bool on) {
        on ? d.choose(6, 7) : d.choose(7, 6);
        d.enable(2, on);
        d.enable(3, on);
    };
    // The bounds are filled in even when the range is off, so switching it on shows the stored
    // values.
    if (!d.set_text(2, the_doc.wsel_low) || !d.set_text(3, the_doc.wsel_high))
        return dialog_failed(kWordsFillError);
    range(the_doc.wsel_range_set);
    while (!app_failed()) {
        const int item = d.next();
        if (item < 0) {
            const int n = -item;
            show_item_help(n == 9                                   ? kCancelTopic
                           : (n == 2 || n == 3 || n == 6 || n == 7) ? "A119"
                                                                    : "A089");
        } else if (item == 4) {
            d.set_on(5, false);
        } else if (item == 5) {
            d.set_on(4, false);
        } else if (item == 6 || item == 7) {
            // Item 6 switches the range on and item 7 off; the texts in the bound fields are not
            // cleared.
            range(item == 6);
        } else if (item == 8) {
            // The bounds are read even with the range off, so an unreadable one stops the store
            // before anything in the document changes.
            std::optional<WordList> words = words_of(d, 1);
            std::optional<std::string> low = d.text(2), high = d.text(3);
            if (!words || !low || !high) return dialog_failed(kWordsStoreError);
            the_doc.wsel_words = std::move(*words);
            the_doc.wsel_include = d.on(4) ? 1 : 0;
            // With the range off the bounds stay stored for the next time it is on.
            the_doc.wsel_range_set = d.on(6);
            if (the_doc.wsel_range_set) {
                the_doc.wsel_low = std::move(*low);
                the_doc.wsel_high = std::move(*high);
            }
            the_doc.doc_changed = true;
            return true;
        } else if (item == 9) {
            return true;
        }
    }
    return false;
}
