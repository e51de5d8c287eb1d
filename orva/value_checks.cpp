/*
 * Cleans and checks typed texts and raises the alerts for bad ones. The checks have no side
 * effects: they return a result, and the caller decides whether to call the matching alert, which
 * passes its entry number, the text and the error code to show_alert.
 */
#include "orva/value_checks.h"

#include "orva/alerts.h"

#include <algorithm>
#include <cctype>

namespace {

// Rectangle entries of the alerts; each template is the entry after it.
constexpr int kNotAMarkerAlert = 280;
constexpr int kUnpairedAlert = 282;
constexpr int kLineWidthAlert = 284;
constexpr int kBlankInNameAlert = 286;
constexpr int kNoRecordMarkerAlert = 288;

constexpr int kMinLineWidth = 16;
constexpr int kMaxLineWidth = 999;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// An empty text passes as well, so callers that need a word must test for emptiness separately.
bool is_one_word(std::string_view text) {
    return std::none_of(text.begin(), text.end(), is_blank);
}

bool is_empty_marker(std::string_view text) {
    return text.empty() || text == "\\";
}

// The length and digit tests come first, so std::stoi can neither throw nor overflow. "079" gives
// 79, while "15", "1000" and "-20" give nothing.
std::optional<int> line_width_of(std::string_view text) {
    std::string t = trimmed(text);
    if (t.empty()) return 79;
    if (t.size() > 3 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int n = std::stoi(t);
    if (n < kMinLineWidth || n > kMaxLineWidth) return std::nullopt;
    return n;
}

// Reading stops at the first character that is not a digit: " -12x" gives -12. Leading spaces are
// skipped but a tab is not, so a tab before the digits gives 0.
int number_of(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long n = 0;
    // The cap at 100000 keeps a long run of digits from overflowing, yet lies beyond the 16-bit
    // limits, so "70000" still ends as 32767 and "-40000" as -32768.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min(n * 10 + (text[i] - '0'), 100000L);
    n = negative ? -n : n;
    return static_cast<int>(std::clamp(n, -32768L, 32767L));
}

void alert_not_a_marker(std::string_view text, int error_code) {
    show_alert(kNotAMarkerAlert, error_code, text);
}

void alert_unpaired_marker(std::string_view text, int error_code) {
    show_alert(kUnpairedAlert, error_code, text);
}

void alert_bad_line_width(std::string_view text, int error_code) {
    show_alert(kLineWidthAlert, error_code, text);
}

void alert_name_with_blank(std::string_view text, int error_code) {
    show_alert(kBlankInNameAlert, error_code, text);
}

void alert_no_record_marker(int error_code) {
    show_alert(kNoRecordMarkerAlert, error_code, {});
}
