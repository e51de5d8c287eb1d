// The dialog template language: the text form of every dialog, one entry per item, each
// entry ended by ';':
//   the type digit (0 push button, 1 check box, 2 radio button, 3 vertical and 4 horizontal
//   scroll bar, 5 static text, 6 text field, 7 list box, 8 editable list box);
//   for type 6 three flags ('L' label left of the field, 'B' framed, one more that is read and
//   ignored) and two digits (a line length, "00" for none);
//   five signed numbers each ended by '!' or '|': top, left, bottom, right in character cells,
//   relative to the dialog's content, and the text mode of the item's text;
//   the text up to the ';'.
// Labels may carry '%' before the hot-key letter, '(' first (a quiet item), '~' (a push button
// that Esc presses) and '@' (a text field that Enter goes to). Static texts show the
// substitution texts 0 to 3 for "^0" to "^3".
#pragma once

#include "toolkit/ports.h"

#include <string>
#include <string_view>
#include <vector>

// Item types of a template.
enum : int {
    kItemPushButton = 0,
    kItemCheckBox = 1,
    kItemRadioButton = 2,
    kItemVScrollBar = 3,
    kItemHScrollBar = 4,
    kItemStaticText = 5,
    kItemTextField = 6,
    kItemListBox = 7,
    kItemEditableList = 8,
};

struct TemplateItem {
    int type = 0;
    bool label_left = false; // text fields: the label is left of the field, else above it
    bool framed = false;     // text fields: a frame around the field
    int line_length = 0;     // text fields: the wrap width in characters, 0 for none
    Rect cells;              // relative to the dialog's content
    int text_mode = -1;
    // Static texts: the text as written. Other items: the label with its '%' mark kept and the
    // marks '(', '~' and '@' taken out.
    std::string text;
    bool quiet = false;          // '(' first: handled but never reported
    bool cancel = false;         // '~' in a push button's label
    bool enter_to_field = false; // '@' in a text field's label
    int hot_key = 0;             // scan code of the letter after '%', 0 for none
};

struct DialogTemplate {
    std::vector<TemplateItem> items; // item n is items[n - 1]
    int default_button = 0;          // the first push button, 0 for none
    int cancel_button = 0;           // the last push button marked '~', 0 for none
};

// Reads a template. False when it breaks the grammar; `where` then holds the number of the
// entry at fault and `what` says what is wrong. Text after the last ';' is not an entry.
bool parse_dialog_template(std::string_view text, DialogTemplate* out, int* where = nullptr,
                           std::string* what = nullptr);

// A static text with "^0" to "^3" replaced by the substitution texts (an unset one is empty
// and inserts nothing); a '^' before any other character stays with that character.
std::string substitute_params(std::string_view text, const std::string (&params)[4]);
