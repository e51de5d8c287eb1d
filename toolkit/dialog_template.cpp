/*
 * Turns the text form of a dialog into item records, and separately fills numbered parameters into
 * a text. The parser cuts its input at each ';' and hands every piece to a fresh EntryReader,
 * which consumes it strictly left to right: type, the extra fields of a text field, five numbers,
 * then the rest as text. The first bad entry ends the parse and leaves the output empty, not
 * partly filled.
 */
#include "toolkit/dialog_template.h"

#include "toolkit/events.h"

#include <cstdint>

namespace {

// Reads one entry (without its ';') into `item`; false with a reason.
class EntryReader {
public:
    explicit EntryReader(std::string_view entry) : s_(entry) {}

    bool read(TemplateItem* item, std::string* what) {
        if (at_ >= s_.size() || s_[at_] < '0' || s_[at_] > '8') {
            *what = "the type must be a digit from 0 to 8";
            return false;
        }
        item->type = s_[at_++] - '0';
        if (item->type == kItemTextField) {
            // The length is checked before any indexing, since the flags and digits reach up to
            // s_[at_ + 4]. In "6LBx40" the label is left, the field framed and the line length 40.
            if (s_.size() - at_ < 5) {
                *what = "a text field needs three flags and two digits";
                return false;
            }
            item->label_left = s_[at_] == 'L';
            item->framed = s_[at_ + 1] == 'B';
            at_ += 3;
            if (!digit(s_[at_]) || !digit(s_[at_ + 1])) {
                *what = "the line length of a text field must be two digits";
                return false;
            }
            item->line_length = (s_[at_] - '0') * 10 + (s_[at_ + 1] - '0');
            at_ += 2;
        }
        int values[5];
        for (int& v : values) {
            if (!number(&v)) {
                *what = "expected five numbers, each ended by ! or |";
                return false;
            }
        }
        // The casts lose nothing, because number() refuses whatever does not fit in 16 bits.
        item->cells = Rect{static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
                           static_cast<int16_t>(values[2]), static_cast<int16_t>(values[3])};
        item->text_mode = values[4];
        std::string_view text = s_.substr(at_);
        if (item->type == kItemStaticText) {
            item->text = std::string(text);
        } else {
            label(text, item);
        }
        return true;
    }

private:
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // A signed decimal number ended by '!' or '|', within 16 bits.
    bool number(int* value) {
        bool negative = false;
        if (at_ < s_.size() && s_[at_] == '-') {
            negative = true;
            ++at_;
        }
        long v = 0;
        std::size_t digits = 0;
        while (at_ < s_.size() && digit(s_[at_])) {
            v = v * 10 + (s_[at_++] - '0');
            // Stopping here keeps v from overflowing on a long run of digits. 32768 must still
            // pass, since -32768 is valid; the check after the sign is applied refuses the
            // positive one.
            if (v > 32768) return false;
            ++digits;
        }
        if (digits == 0 || at_ >= s_.size() || (s_[at_] != '!' && s_[at_] != '|')) return false;
        ++at_;
        if (negative) v = -v;
        if (v > 32767) return false;
        *value = static_cast<int>(v);
        return true;
    }

    // Takes the marks out of a label; '%' stays for the control that shows the label.
    static void label(std::string_view text, TemplateItem* item) {
        // Only a '(' in first place is a mark; a later one stays in the text. For a push button,
        // "(~%Cancel" sets quiet and cancel, takes the hot key from 'C' and leaves "%Cancel".
        if (!text.empty() && text[0] == '(') {
            item->quiet = true;
            text.remove_prefix(1);
        }
        bool hot_key_seen = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '~' && item->type == kItemPushButton) {
                item->cancel = true;
                continue;
            }
            if (c == '@' && item->type == kItemTextField) {
                item->enter_to_field = true;
                continue;
            }
            // A '%' at the very end sets no hot key, and neither does one after the first that
            // did; both stay in the text.
            if (c == '%' && !hot_key_seen && i + 1 < text.size()) {
                hot_key_seen = true;
                item->hot_key = hotkey_scan_code(static_cast<unsigned char>(text[i + 1]));
            }
            item->text += c;
        }
    }

    std::string_view s_;
    // Next unread character. It is never reset, so a reader serves one entry only.
    std::size_t at_ = 0;
};

} // namespace

bool parse_dialog_template(std::string_view text, DialogTemplate* out, int* where,
                           std::string* what) {
    *out = DialogTemplate{};
    std::string reason;
    int n = 0;
    std::size_t start = 0;
    for (std::size_t end = text.find(';'); end != std::string_view::npos;
         start = end + 1, end = text.find(';', start)) {
        ++n;
        TemplateItem item;
        if (!EntryReader(text.substr(start, end - start)).read(&item, &reason)) {
            // Written only on failure; after a success the caller's values are unchanged.
            if (where) *where = n;
            if (what) *what = reason;
            *out = DialogTemplate{};
            return false;
        }
        if (item.type == kItemPushButton) {
            if (out->default_button == 0) out->default_button = n;
            if (item.cancel) out->cancel_button = n;
        }
        out->items.push_back(std::move(item));
    }
    return true;
}

std::string substitute_params(std::string_view text, const std::string (&params)[4]) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Inserted text is not scanned again, so a "^1" inside a parameter stays as written. The
        // extra step passes the digit, the loop's own step the '^'.
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
            out += params[text[i + 1] - '0'];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}
