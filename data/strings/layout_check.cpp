/*
 * Compares the program's dialog, menu and help window texts with tables of what the code that uses
 * them expects, and lists every mismatch it finds. check_layouts() gives a Checker a lookup from
 * entry number to text; run() then goes through the dialog templates, the texts drawn by the
 * program, the menus, the help window and the answer letters. The checks share one problem list
 * and go on after a failure wherever the rest can still be judged. Entries that the lookup does
 * not have are mostly passed over, so a partial set of texts can be checked too.
 */
#include "data/strings/layout_check.h"

#include "toolkit/dialog_template.h"
#include "toolkit/events.h"
#include "toolkit/menu_text.h"

#include <set>
#include <sstream>

namespace {

// The item order a template keeps: one token per item, a type digit or 'f' (free: a static
// text or a quiet item), 'd' after the default button and '~' after the cancel button. Items
// after the listed ones must be free. "alert": one push button that Esc presses, the rest free.
// "any": no order.
struct TemplateRule {
    // The template text and its window rectangle are separate entries, and templates may share a
    // rectangle: 9 and 117 both use 8.
    long entry;
    long rect;
    const char* items;
    const char* params; // the substitution texts its caller sets
};

// Seven items in fixed places: the sixth must be the default button and the seventh the one for
// Esc.
constexpr const char* kFile = "6 7 7 6 7 0d 0~";
constexpr const char* kAlert = "alert";

// The row {15, 14, "0d~ 0", "0"} reads: template 15 in rectangle 14 has two items of type 0, the
// first being both default and cancel button, and its texts may use ^0 only. A change in the item
// order a dialog's code relies on has to be made here too.
const TemplateRule kTemplates[] = {
    {9, 8, kFile, ""},
    {11, 10, kFile, ""},
    {13, 12, kAlert, "0"},
    {15, 14, "0d~ 0", "0"},
    {17, 16, kAlert, "0"},
    {19, 18, "0d 0~", "0"},
    {21, 20, "any", ""},
    {23, 22, kAlert, "01"},
    {32, 31, kAlert, "0"},
    {34, 33, kAlert, "0"},
    {50, 49, kAlert, ""},
    {57, 56, kAlert, "0"},
    {109, 108, "0d 0~", "01"},
    {117, 8, kFile, ""},
    {118, 10, kFile, ""},
    {120, 119, "0d 0~ 0", "0"},
    {122, 121, kAlert, "0"},
    {124, 123, "6 0d 0~", ""},
    {125, 123, "6 0d 0~", ""},
    {126, 123, "6 0d 0~", ""},
    {128, 127, "0d 0~", ""},
    {133, 132, kAlert, "0"},
    {135, 134, kAlert, "0"},
    {137, 136, kAlert, "0"},
    {139, 138, kAlert, "01"},
    {141, 140, kAlert, "0"},
    {147, 145, "6 6 6 6 6 2 2 2 2 2 2 2 2 2 2 2", ""},
    {152, 150, "8 6 2 2 2 2 2 2 2 2 2 2", ""},
    {155, 153, "6 6 2 2 2 2 2 2 2 2 2", ""},
    {158, 156, "8 6 2 2 2 2 1 1 1 1", ""},
    {161, 159, "6 2 2 6 8 8 8 8 2 2 2 2 7", ""},
    {164, 163, "6 0d 0~ 0", ""},
    {165, 8, kFile, ""},
    {167, 166, "6 6 6 6 6 2 2 2 2 0d 0~", ""},
    {169, 168, kAlert, "01"},
    {173, 172, kAlert, "01"},
    {175, 174, "6 6 6 6 6 6 0d 0~", ""},
    {177, 176, "7 8 f 0d 0~ 0 0", ""},
    {179, 178, "6 f 2 2 0d 0~", "0"},
    {181, 180, "0d~ 0", "0"},
    {183, 182, "2 2 2 6 2 2 2 6 2 2 2 6 2 2 2 0d 0~ 0", ""},
    {189, 188, "8 2 2 6 2 0d 0~", ""},
    {191, 190, "6 6 6 6 6 6 2 2 6 2 2 1 0d 0~", "0"},
    {197, 196, "0d 0", ""},
    {199, 198, "2 2 2 2 6 2 6 0d 0~ 0", ""},
    {201, 200, "6 6 0d 0~", ""},
    {203, 202, "8 1 0d 0~", ""},
    {205, 204, "7 7 7 6 6 6 f f 0d 0~ 0 0 0 0", "0"},
    {207, 206, "6 6 6 f 2 2 0d 0~", ""},
    {209, 208, "0d~ 0", "0"},
    {213, 212, "6 6 6 f 0d 0~", ""},
    {221, 220, "8 2 2 0d 0~", ""},
    {223, 222, "8 6 6 2 2 2 2 0d 0~", ""},
    {225, 224, "7 7 7 7 7 7 6 1 f 0d 0~ 0 0 0", ""},
    {227, 226, "6 6 6 6 6 6 f 2 2 0d 0~", ""},
    {229, 228, "0d~ 0", "0"},
    {231, 230, "6 6 6 6 6 6 f f f 0d 0~", ""},
    {246, 245, "0d 0", ""},
    {248, 247, "0d", ""},
    {250, 249, "0d~ 0", "0"},
    {252, 251, "0d~ 0", "0"},
    {254, 253, "6 6 6 f 0d 0~", ""},
    {281, 280, kAlert, "0"},
    {283, 282, kAlert, "0"},
    {285, 284, kAlert, "0"},
    {287, 286, kAlert, "0"},
    {289, 288, kAlert, ""},
};

// Texts that the program draws as static text in the rectangle of another entry.
struct DrawnText {
    // Texts 185, 186 and 187 share rectangle 184; each has to fit there by itself.
    long entry;
    long rect;
};

const DrawnText kDrawnTexts[] = {
    {130, 129}, {185, 184}, {186, 184}, {187, 184}, {256, 255}, {257, 255},
};

// A substitution text is counted as this many characters (a file name of eight and three).
constexpr int kParamLength = 12;

// The eight menus: how many items each has and where its separators are.
struct MenuRule {
    // Items are counted from 1, since place 0 is the title, and separators count as items. The row
    // {100, 11, {4, 7, 10}} thus means eight commands and three separator lines.
    long entry;
    int items;
    std::set<int> separators;
};

const MenuRule kMenus[] = {
    {100, 11, {4, 7, 10}}, {101, 5, {}}, {102, 4, {}}, {103, 2, {}},
    {104, 4, {}},          {105, 3, {}}, {106, 1, {}}, {107, 11, {3, 10}},
};

// Rectangles are checked against this screen, with bottom and right one past the last cell.
constexpr int kColumns = 80;
constexpr int kRows = 25;

// Gives the numbers in the order in which a rectangle entry stores them, so a message can be
// compared with the entry directly.
std::string cells(const Rect& r) {
    std::ostringstream s;
    s << r.top << " " << r.left << " " << r.bottom << " " << r.right;
    return s.str();
}

// The label as shown: without its '%' mark.
int shown_length(const std::string& label) {
    // Only the first '%' is dropped: "Save %as" counts 7, and "%50%" counts 3 because its second
    // mark is taken as shown.
    int n = 0;
    bool mark = false;
    for (char c : label) {
        if (c == '%' && !mark) {
            mark = true;
            continue;
        }
        ++n;
    }
    return n;
}

int marks(const std::string& label) {
    int n = 0;
    for (char c : label)
        n += c == '%';
    return n;
}

// Rows that a static text takes when it is word-wrapped into `width` columns, as the dialogs
// draw it: a row ends before the last run of blanks that starts within the width (a row without
// one is cut at the width), blanks at the start of the next row are passed over, and a line
// break starts a new row. Each "^0" to "^3" counts as kParamLength characters.
int wrapped_rows(const std::string& text, int width) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
            shown.append(kParamLength, 'x');
            ++i;
        } else {
            shown += text[i];
        }
    }
    // The cast keeps characters above 127 from turning negative and passing for blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    int rows = 0;
    std::istringstream lines(shown);
    // An empty text takes no row, while an empty line between others takes one, because the inner
    // loop runs at least once.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const int n = static_cast<int>(line.size());
        int s = 0;
        do {
            ++rows;
            if (n - s <= width) break;
            // Keeps the last place where a blank follows a non-blank. The search includes s +
            // width, so a word that exactly fills the row stays whole; that index exists because
            // more than width characters are left.
            int cut = -1;
            for (int i = s + 1; i <= s + width; ++i)
                if (blank(line[static_cast<std::size_t>(i)]) &&
                    !blank(line[static_cast<std::size_t>(i - 1)]))
                    cut = i;
            // With a positive width either choice moves s forward, which is what ends the loop.
            s = cut > s ? cut : s + width;
            while (s < n && line[static_cast<std::size_t>(s)] == ' ')
                ++s;
        } while (s < n);
    }
    return rows;
}

// Rectangles that only touch do not overlap: columns 0 to 10 and 10 to 20 can stand side by side,
// as the right edge is exclusive.
bool overlap(const Rect& a, const Rect& b) {
    return a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right;
}

class Checker {
public:
    explicit Checker(const std::function<const std::string*(long)>& text) : text_(text) {}

    // The order of the calls is the order of the problems in the list. The list is not cleared
    // first, so a Checker is meant for one run.
    std::vector<LayoutProblem> run() {
        for (const TemplateRule& rule : kTemplates)
            check_template(rule);
        check_drawn_texts();
        check_menus();
        check_help_window();
        check_answer_letters();
        return problems_;
    }

private:
    // Only records the problem; a caller that cannot go on must return by itself.
    void fail(long entry, const std::string& what) { problems_.push_back({entry, what}); }

    // A rectangle entry: four numbers each ended by '!' (the last may be left off).
    bool rect_of(long n, Rect* r) {
        // A missing entry gives false without a word, a malformed one is reported first. The
        // rectangle is written only on success.
        const std::string* t = text_(n);
        if (!t) {
            return false;
        }
        // "2!5!20!75" gives top 2, left 5, bottom 20, right 75. Numbers left out stay 0, so a
        // short entry ends up with an empty rectangle that the window check refuses.
        int v[4] = {0, 0, 0, 0};
        int i = 0;
        for (char c : *t) {
            if (c == '!') {
                // Stopping at the fourth '!' keeps i within v; whatever follows is not read.
                if (++i == 4) break;
            } else if (c >= '0' && c <= '9' && v[i] < 1000) {
                // A digit is taken only while the value is below 1000, so no number passes 9999
                // and each one fits in an int16_t.
                v[i] = v[i] * 10 + (c - '0');
            } else {
                fail(n, "a rectangle holds four numbers each ended by '!'");
                return false;
            }
        }
        *r = Rect{static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
                  static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3])};
        return true;
    }

    // The content rectangle of a window: its frame takes one cell around it, below the menu bar.
    bool check_window_rect(long n, const Rect& r) {
        // Row 0 is the menu bar and row 1 the top of the frame, so the content starts at row 2;
        // row 24 and column 79 are left for the frame's other sides. The largest content is
        // therefore 22 rows by 78 columns.
        if (r.top < 2 || r.left < 1 || r.bottom > kRows - 1 || r.right > kColumns - 1 ||
            r.top >= r.bottom || r.left >= r.right) {
            fail(n, "the window " + cells(r) +
                        " with its frame does not fit between the menu bar and the screen's "
                        "edges (top >= 2, left >= 1, bottom <= 24, right <= 79)");
            return false;
        }
        return true;
    }

    // Items are placed relative to the window's content, not the screen. An item without area is
    // refused as well.
    bool inside(const Rect& item, int height, int width) {
        return item.top >= 0 && item.left >= 0 && item.bottom <= height && item.right <= width &&
               item.top < item.bottom && item.left < item.right;
    }

    void check_item(long n, int number, const TemplateItem& item, int height, int width,
                    const std::string& params) {
        const std::string at = "item " + std::to_string(number) + ": ";
        const Rect& c = item.cells;
        if (!inside(c, height, width)) {
            fail(n, at + "its rectangle " + cells(c) + " is not inside the dialog's " +
                        std::to_string(height) + " x " + std::to_string(width) + " cells");
            // The size rules below need a rectangle with area; the wrapping of a static text in
            // particular needs a width above zero.
            return;
        }
        if (item.text_mode < -1 || item.text_mode > 99) {
            fail(n, at + "text mode " + std::to_string(item.text_mode) + " does not exist");
        }
        const int rows = c.bottom - c.top;
        const int cols = c.right - c.left;
        if (item.type != kItemStaticText && marks(item.text) > 1) {
            fail(n, at + "a label has one '%' mark at most");
        }
        switch (item.type) {
        case kItemPushButton:
            if (rows < 3) fail(n, at + "a push button needs three rows");
            // "%OK" needs four columns: two for the letters and one on each side.
            if (cols < shown_length(item.text) + 2) fail(n, at + "the label does not fit");
            break;
        case kItemCheckBox:
        case kItemRadioButton:
            // "%Sound" needs eight columns: three for the box and the blank, five for the letters.
            if (cols < 3 + shown_length(item.text)) {
                fail(n, at + "the box, a blank and the label do not fit");
            }
            break;
        case kItemVScrollBar:
            if (rows < 3) fail(n, at + "a scroll bar needs its two arrows and a track");
            break;
        case kItemHScrollBar:
            if (cols < 3) fail(n, at + "a scroll bar needs its two arrows and a track");
            break;
        case kItemStaticText:
            check_static(n, at, item.text, params);
            check_fit(n, at, item.text, rows, cols);
            break;
        case kItemTextField: {
            // A frame costs a cell on every side; the label costs columns when it is on the left
            // and a row when it is not. A framed field of 3 rows and 20 columns with "Name:" on
            // the left keeps 1 row of 13 columns, but with the label above it would keep no row
            // and needs a fourth.
            const int frame = item.framed ? 1 : 0;
            const int label = shown_length(item.text);
            const int field_rows = rows - 2 * frame - (item.label_left ? 0 : 1);
            const int field_cols = cols - 2 * frame - (item.label_left ? label : 0);
            if (field_rows < 1 || field_cols < 1) {
                fail(n, at + "no room for the field beside its label and frame");
            }
            if (!item.label_left && cols - frame < label) fail(n, at + "the label does not fit");
            break;
        }
        case kItemListBox:
        case kItemEditableList:
            // The label row and the frame above the lines, a frame on the left and below, the
            // scroll bar on the right.
            if (rows < 4 || cols < 3) fail(n, at + "no room for a line inside the list's frame");
            if (cols < shown_length(item.text)) fail(n, at + "the label does not fit");
            break;
        default:
            break;
        }
    }

    void check_static(long n, const std::string& at, const std::string& text,
                      const std::string& params) {
        // Only ^0 to ^3 are substitutions, the same set that wrapped_rows() expands. With params
        // "0", "^1" is reported, while "^4" passes as ordinary text.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '^') continue;
            if (i + 1 == text.size()) {
                fail(n, at + "a '^' cannot end a static text");
            } else if (text[i + 1] >= '0' && text[i + 1] <= '3' &&
                       params.find(text[i + 1]) == std::string::npos) {
                fail(n, at + "^" + text[i + 1] + " is not set by the caller of this dialog");
            }
        }
    }

    // Spare rows are fine; only a text that needs more rows than it has is a problem.
    void check_fit(long n, const std::string& at, const std::string& text, int rows, int cols) {
        const int needed = wrapped_rows(text, cols);
        if (needed > rows) {
            fail(n, at + "the text takes " + std::to_string(needed) + " rows of " +
                        std::to_string(cols) + " columns where the item has " +
                        std::to_string(rows) + " (a substitution text counted as " +
                        std::to_string(kParamLength) + " characters)");
        }
    }

    void check_drawn_texts() {
        for (const DrawnText& d : kDrawnTexts) {
            const std::string* t = text_(d.entry);
            Rect r;
            // Without the text or the rectangle there is nothing to measure. rect_of() has already
            // reported a malformed rectangle, once for each text that uses it.
            if (!t || !rect_of(d.rect, &r)) continue;
            check_fit(d.entry, "drawn in the rectangle of entry " + std::to_string(d.rect) + ": ",
                      *t, r.bottom - r.top, r.right - r.left);
        }
    }

    // Items that may stand at an 'f' place or after the listed items, because the program does not
    // act on them.
    static bool free_item(const TemplateItem& item) {
        return item.type == kItemStaticText || item.quiet;
    }

    void check_order(long n, const DialogTemplate& t, const char* rule) {
        const std::string order = rule;
        if (order == "any") return;
        // Compares the wording, not the pointers, as order is a std::string.
        if (order == kAlert) {
            int buttons = 0, statics = 0;
            for (std::size_t i = 0; i < t.items.size(); ++i) {
                const TemplateItem& item = t.items[i];
                // A quiet button is passed over: it neither counts as the alert's button nor
                // breaks the rule.
                if (item.type == kItemPushButton && !item.quiet) {
                    ++buttons;
                    // Button numbers in a template count items from 1, hence i + 1.
                    if (t.cancel_button != static_cast<int>(i + 1)) {
                        fail(n, "the alert's button is pressed by Esc too: mark it with '~'");
                    }
                } else if (item.type == kItemStaticText) {
                    ++statics;
                } else if (!item.quiet) {
                    fail(n, "an alert holds one push button and static texts");
                }
            }
            if (buttons != 1) fail(n, "an alert holds one push button");
            if (statics == 0) fail(n, "an alert says something in a static text");
            return;
        }
        std::istringstream tokens(order);
        std::string token;
        std::size_t i = 0;
        for (; tokens >> token; ++i) {
            const std::string at = "item " + std::to_string(i + 1) + ": ";
            // One message is enough here: every later token would be missing as well.
            if (i >= t.items.size()) {
                fail(n, at + "missing; the program expects " + order);
                return;
            }
            const TemplateItem& item = t.items[i];
            const int number = static_cast<int>(i + 1);
            if (token[0] == 'f') {
                if (!free_item(item)) fail(n, at + "must be a static text or a quiet item");
                continue;
            }
            // The token's first character is the type as a single digit, so "8" asks for type 8.
            if (item.type != token[0] - '0') {
                fail(n, at + "type " + std::to_string(item.type) + " where the program expects " +
                            token[0] + " (" + order + ")");
            }
            if (item.quiet) fail(n, at + "the program acts on this item: it cannot be quiet");
            // Both marks are looked for anywhere in the token, so "0d~" asks for one button in
            // both roles. A token without a mark does not forbid the role; the item that should
            // have it is reported instead.
            const bool is_default = token.find('d') != std::string::npos;
            const bool is_cancel = token.find('~') != std::string::npos;
            if (is_default && t.default_button != number) {
                fail(n, at + "must be the first push button, the default");
            }
            if (is_cancel && t.cancel_button != number) {
                fail(n, at + "must be the button that Esc presses: mark it with '~'");
            }
        }
        // Goes on where the tokens ended: with "0d 0~" and four items, the third and fourth must
        // be free.
        for (; i < t.items.size(); ++i) {
            if (!free_item(t.items[i])) {
                fail(n, "item " + std::to_string(i + 1) +
                            ": items after those the program uses must be static texts or quiet");
            }
        }
    }

    // Goes from the whole to the parts: the text must parse, then the window must be usable, and
    // only then are the items measured and their order compared. Each early return leaves out
    // checks that would have nothing sound to work on.
    void check_template(const TemplateRule& rule) {
        const std::string* t = text_(rule.entry);
        if (!t) return;
        DialogTemplate parsed;
        int where = 0;
        std::string what;
        if (!parse_dialog_template(*t, &parsed, &where, &what)) {
            fail(rule.entry, "item " + std::to_string(where) + ": " + what);
            return;
        }
        // A text that is not empty but holds no ';' at all is caught here too. The items that did
        // parse are still checked.
        std::size_t last = t->find_last_of(';');
        if (last == std::string::npos ? !t->empty() : last + 1 < t->size()) {
            fail(rule.entry, "text after the last ';' is not an item");
        }
        Rect window;
        if (!rect_of(rule.rect, &window)) {
            fail(rule.entry, "its rectangle entry " + std::to_string(rule.rect) + " is missing");
            return;
        }
        if (!check_window_rect(rule.rect, window)) return;
        // Items are measured against the content size: a window of 5 10 15 60 gives them 10 rows
        // by 50 columns.
        const int height = window.bottom - window.top;
        const int width = window.right - window.left;
        std::set<int> hot_keys;
        for (std::size_t i = 0; i < parsed.items.size(); ++i) {
            const TemplateItem& item = parsed.items[i];
            check_item(rule.entry, static_cast<int>(i + 1), item, height, width, rule.params);
            // Looks only at earlier items, so each pair is compared once and the later item is the
            // one reported.
            for (std::size_t j = 0; j < i; ++j) {
                if (overlap(parsed.items[j].cells, item.cells)) {
                    fail(rule.entry, "item " + std::to_string(i + 1) + ": its rectangle " +
                                         cells(item.cells) + " overlaps that of item " +
                                         std::to_string(j + 1));
                }
            }
            // A hot key of 0 means none and can occur more than once. insert() refuses a key that
            // is already in the set, which puts the message on the later item.
            if (item.type != kItemStaticText && item.hot_key &&
                !hot_keys.insert(item.hot_key).second) {
                fail(rule.entry,
                     "item " + std::to_string(i + 1) + ": its hot key is another item's already");
            }
        }
        check_order(rule.entry, parsed, rule.items);
    }

    void check_menus() {
        int title_cells = 0;
        bool all = true;
        // Title keys are gathered over all the menus, while item keys start afresh for each menu,
        // so two menus may use the same item key.
        std::set<int> title_keys;
        for (const MenuRule& rule : kMenus) {
            const std::string* t = text_(rule.entry);
            if (!t) {
                all = false;
                continue;
            }
            MenuText menu = parse_menu_text(*t);
            const long n = rule.entry;
            if (menu.trailing) fail(n, "every entry of a menu ends with ';'");
            if (menu.entries.empty()) {
                fail(n, "a menu needs its title");
                continue;
            }
            const MenuTextEntry& title = menu.entries[0];
            if (title.left.find(' ') != std::string::npos || title.left.empty()) {
                fail(n, "the title is one word (it is drawn up to its first blank)");
            }
            if (!title.hot_key) {
                fail(n, "the title needs a hot key");
            } else if (!title_keys.insert(title.hot_key).second) {
                fail(n, "the title's hot key is another title's already");
            }
            // Each title takes one cell more than its letters: "File" takes 5.
            title_cells += 1 + static_cast<int>(title.left.size());
            // The first entry is the title and does not count.
            const int items = static_cast<int>(menu.entries.size()) - 1;
            if (items != rule.items) {
                fail(n, std::to_string(items) + " items where the commands expect " +
                            std::to_string(rule.items));
            }
            if (items > 31) fail(n, "a menu holds 31 items at most");
            std::set<int> keys;
            for (std::size_t i = 0; i < menu.entries.size(); ++i) {
                const MenuTextEntry& e = menu.entries[i];
                const std::string at = i == 0 ? "the title: " : "item " + std::to_string(i) + ": ";
                // No table row lists place 0, so a title marked as a separator is always reported.
                const bool wanted = rule.separators.count(static_cast<int>(i)) != 0;
                if (e.separator != wanted) {
                    fail(n, at + (wanted ? "must be a separator line ('-')"
                                         : "'-' makes a separator; keep it out of the wording"));
                }
                if (e.separator && (!e.left.empty() || !e.right.empty())) {
                    fail(n, at + "a separator is the entry '-' alone");
                }
                if (e.ticked) fail(n, at + "'!' ticks the entry; keep it out of the wording");
                if (e.disabled) fail(n, at + "'(' disables the entry; keep it out of the wording");
                if (e.has_bar) fail(n, at + "ORVA's menus have no right-aligned parts ('|')");
                if (e.marks > 1) fail(n, at + "an entry has one '%' mark at most");
                // The title is left out: its key is compared with the other titles only.
                if (i > 0 && e.hot_key && !keys.insert(e.hot_key).second) {
                    fail(n, at + "its hot key is another item's already");
                }
            }
        }
        // The sum says nothing while a menu is missing. The problem belongs to no single menu, so
        // it is put on the first one.
        if (all && title_cells > kColumns) {
            fail(kMenus[0].entry, "the eight titles take " + std::to_string(title_cells) +
                                      " cells of the menu bar's 80");
        }
    }

    // The help window: its buttons in the band at the top, the topic list below them, and
    // distinct hot keys on the buttons.
    void check_help_window() {
        Rect window;
        // The window's size is the measure for everything below, so nothing else is checked
        // without it.
        if (!rect_of(35, &window) || !check_window_rect(35, window)) return;
        const int height = window.bottom - window.top;
        const int width = window.right - window.left;
        std::set<int> keys;
        // Each button has two entries, its rectangle and then its label: 37 with 38, up to 45 with
        // 46, five buttons in all.
        for (long n = 37; n <= 45; n += 2) {
            Rect b;
            if (!rect_of(n, &b)) continue;
            // Lying within three rows and being at least three high leaves only top 0 and bottom
            // 3.
            if (!inside(b, 3, width) || b.bottom - b.top < 3) {
                fail(n, "a help window button lies in the three rows at the top of the window");
            }
            if (const std::string* label = text_(n + 1)) {
                // Stays 0 without a '%', with a '%' at the very end, or when the character after
                // it has no scan code; all three are reported as a missing hot key.
                int key = 0;
                std::size_t mark = label->find('%');
                if (mark != std::string::npos && mark + 1 < label->size()) {
                    key = hotkey_scan_code(static_cast<unsigned char>((*label)[mark + 1]));
                }
                if (!key) {
                    fail(n + 1, "a help window button needs a hot key");
                } else if (!keys.insert(key).second) {
                    fail(n + 1, "its hot key is another help window button's already");
                }
            }
        }
        // Rows 0 to 2 belong to the buttons, row 3 to the label and row 4 to the frame, so the
        // lines start at row 5 or lower. In a window of 20 rows the list may end at 19 at the
        // latest, which leaves the last row to the frame.
        Rect list;
        if (rect_of(47, &list)) {
            // The label two rows above the lines, the frame around them, the scroll bar right.
            if (list.top < 5 || list.left < 1 || list.bottom + 1 > height ||
                list.right + 1 > width || list.top >= list.bottom || list.left >= list.right) {
                fail(47, "the topic list " + cells(list) +
                             " with its label, frame and scroll bar does not fit below the "
                             "buttons in the help window");
            }
        }
    }

    void check_answer_letters() {
        const std::string* t = text_(55);
        if (!t) return;
        std::set<char> seen;
        // "YNAC" passes; "YNAY" fails at its second Y, which insert() refuses, and "yNAC" at its
        // small letter.
        bool ok = t->size() == 4;
        for (char c : *t)
            ok = ok && c >= 'A' && c <= 'Z' && seen.insert(c).second;
        if (!ok) fail(55, "the answer letters are four different capital letters");
    }

    // A reference, not a copy: the caller's function must live as long as the Checker.
    const std::function<const std::string*(long)>& text_;
    std::vector<LayoutProblem> problems_;
};

} // namespace

// The function gets an entry number and returns its text, or null when there is none. An empty
// result means that no rule was broken. The Checker lasts only for this one expression, so holding
// the argument by reference is enough.
std::vector<LayoutProblem> check_layouts(const std::function<const std::string*(long)>& text) {
    return Checker(text).run();
}
