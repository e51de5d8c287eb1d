// Compiles the readable sources of the strings file into ORVA.STR.
//
// Source lines:
//   # ...            a note, not copied
//   == Heading       a heading copied into the output between entries (no digits allowed)
//   N: text          entry N; the text runs to the end of the line, as written
//   N: rect T L B R  a rectangle in character cells, written as T!L!B!R!
//     + text         more text for the entry above, joined without a break
//     | text         more text for the entry above, after a line break (CR LF)
// The output has CR LF line ends, the exact entry count on its first line, and long texts are
// split with backslash continuations. Whatever the file format cannot hold is refused; with
// --check-layouts so is a menu or dialog layout that breaks the rules ORVA's code relies on.
//
// Usage: strc [--check-layouts] OUTPUT SOURCE...
#include "data/strings/layout_check.h"
#include "toolkit/strings_scan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Piece {
    bool line_break; // a CR LF goes before this piece
    std::string text;
};

struct Entry {
    long number = 0;
    std::vector<Piece> pieces;
    std::string where;
    std::vector<std::string> headings; // headings written before this entry
};

int g_errors = 0;

void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    ++g_errors;
}

bool has_digit(const std::string& s) {
    for (char c : s) {
        if (c >= '0' && c <= '9') return true;
    }
    return false;
}

std::string decoded(const Entry& e) {
    std::string out;
    for (const Piece& p : e.pieces) {
        if (p.line_break) out += "\r\n";
        out += p.text;
    }
    return out;
}

// A piece may not end in a backslash that pairs with the bytes of a continuation or a break.
bool ends_unpaired(const std::string& s) {
    bool unpaired = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\') {
            if (i + 1 == s.size()) unpaired = true;
            ++i;
        }
    }
    return unpaired;
}

void check_text(const Entry& e) {
    for (std::size_t i = 0; i < e.pieces.size(); ++i) {
        const std::string& t = e.pieces[i].text;
        for (unsigned char c : t) {
            if (c == '"') fail(e.where, "a text cannot hold a double quote");
            if (c < 32 && c != '\t') fail(e.where, "control character in the text");
            if (c >= 128) fail(e.where, "only ASCII texts are supported");
        }
        if (i + 1 < e.pieces.size() && ends_unpaired(t)) {
            fail(e.where, "a backslash cannot end a piece that is followed by more text");
        }
    }
}

std::string rect_text(const std::string& args, const std::string& where) {
    std::istringstream in(args);
    long v[4];
    for (long& x : v) {
        if (!(in >> x)) {
            fail(where, "rect needs four numbers");
            return {};
        }
        if (x < 0) fail(where, "rect values cannot be negative");
    }
    std::string rest;
    if (in >> rest) fail(where, "rect takes four numbers only");
    if (v[0] >= v[2] || v[1] >= v[3]) fail(where, "rect is empty");
    if (v[2] > 25 || v[3] > 80) fail(where, "rect does not fit the 80 x 25 screen");
    std::string out;
    for (long x : v)
        out += std::to_string(x) + "!";
    return out;
}

bool read_source(const char* path, std::vector<Entry>* entries, std::vector<std::string>* tail) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot open\n", path);
        return false;
    }
    std::vector<std::string> pending_headings;
    std::string line;
    int line_no = 0;
    auto handle = [&](std::string l) {
        ++line_no;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::string where = std::string(path) + ":" + std::to_string(line_no);
        std::size_t first = l.find_first_not_of(" \t");
        if (first == std::string::npos || l[first] == '#') return;
        if (l.compare(first, 2, "==") == 0) {
            std::string h = l.substr(first + 2);
            if (!h.empty() && h[0] == ' ') h.erase(0, 1);
            if (has_digit(h)) fail(where, "headings cannot hold digits");
            pending_headings.push_back(h);
            return;
        }
        if ((l[first] == '+' || l[first] == '|') && first > 0) {
            if (entries->empty()) {
                fail(where, "continuation before the first entry");
                return;
            }
            std::string text = l.substr(first + 1);
            if (!text.empty() && text[0] == ' ') text.erase(0, 1);
            entries->back().pieces.push_back(Piece{l[first] == '|', text});
            return;
        }
        std::size_t colon = l.find(':');
        Entry e;
        e.where = where;
        char* end = nullptr;
        e.number = std::strtol(l.c_str(), &end, 10);
        if (first != 0 || colon == std::string::npos || end != l.c_str() + colon) {
            fail(where, "expected 'N: text', a continuation, a heading or a note");
            return;
        }
        if (e.number < 1 || e.number > tk_internal::kMaxNumber) {
            fail(where, "entry numbers run from 1 to 16383");
        }
        std::string text = l.substr(colon + 1);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        if (text.compare(0, 5, "rect ") == 0) text = rect_text(text.substr(5), where);
        e.pieces.push_back(Piece{false, text});
        e.headings = std::move(pending_headings);
        pending_headings.clear();
        entries->push_back(std::move(e));
    };
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            handle(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) handle(line);
    std::fclose(f);
    for (auto& h : pending_headings)
        tail->push_back(h);
    return true;
}

// Reads the written file back with the reader's own rules and compares every text.
class StringSource final : public tk_internal::ScanSource {
public:
    explicit StringSource(const std::string& s) : s_(s) {}
    int next() override { return at_ < s_.size() ? static_cast<unsigned char>(s_[at_++]) : EOF; }
    void back(int) override { --at_; }
    long position() override { return static_cast<long>(at_); }
    void seek(std::size_t at) { at_ = at; }

private:
    const std::string& s_;
    std::size_t at_ = 0;
};

void self_check(const std::string& bytes, const std::vector<Entry>& entries) {
    std::size_t eol = bytes.find('\n');
    long count = tk_internal::leading_number(bytes.substr(0, eol).c_str());
    if (count != static_cast<long>(entries.size())) fail("output", "entry count mismatch");
    StringSource in(bytes);
    in.seek(eol + 1);
    for (const Entry& e : entries) {
        tk_internal::ScannedEntry s;
        if (!tk_internal::scan_entry(in, &s) || s.number != e.number) {
            fail(e.where, "does not read back as written");
            return;
        }
        std::size_t resume = static_cast<std::size_t>(in.position());
        std::vector<char> text(static_cast<std::size_t>(s.size));
        in.seek(static_cast<std::size_t>(s.position));
        tk_internal::read_text(in, text.data(), static_cast<unsigned>(s.size - 1));
        if (std::string(text.data(), static_cast<std::size_t>(s.size - 1)) != decoded(e)) {
            fail(e.where, "reads back as a different text");
        }
        in.seek(resume);
    }
}

void check_entry_layouts(const std::vector<Entry>& entries) {
    std::map<long, std::string> texts;
    std::map<long, std::string> where;
    for (const Entry& e : entries) {
        texts.emplace(e.number, decoded(e));
        where.emplace(e.number, e.where);
    }
    auto text = [&](long n) -> const std::string* {
        auto it = texts.find(n);
        return it == texts.end() ? nullptr : &it->second;
    };
    for (const LayoutProblem& p : check_layouts(text)) {
        auto w = where.find(p.entry);
        fail(w == where.end() ? "entry " + std::to_string(p.entry) : w->second,
             "entry " + std::to_string(p.entry) + ": " + p.what);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool layouts = argc > 1 && std::strcmp(argv[1], "--check-layouts") == 0;
    if (layouts) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: strc [--check-layouts] OUTPUT SOURCE...\n");
        return 2;
    }
    std::vector<Entry> entries;
    std::vector<std::string> tail;
    for (int i = 2; i < argc; ++i) {
        if (!read_source(argv[i], &entries, &tail)) return 1;
    }
    std::set<long> seen;
    for (const Entry& e : entries) {
        if (!seen.insert(e.number).second) fail(e.where, "entry number used twice");
        check_text(e);
    }
    if (layouts) check_entry_layouts(entries);
    if (static_cast<long>(entries.size()) < tk_internal::kMinEntries ||
        static_cast<long>(entries.size()) > tk_internal::kMaxEntries) {
        fail("sources", "a strings file holds 55 to 5461 entries");
    }
    if (g_errors) return 1;

    std::string out = std::to_string(entries.size()) + "\r\n";
    for (const Entry& e : entries) {
        for (const std::string& h : e.headings)
            out += ";" + h + "\r\n";
        out += std::to_string(e.number) + ": \"";
        for (std::size_t i = 0; i < e.pieces.size(); ++i) {
            if (i > 0) out += e.pieces[i].line_break ? "\r\n" : "\\\r\n";
            out += e.pieces[i].text;
        }
        out += "\"\r\n";
    }
    for (const std::string& h : tail)
        out += ";" + h + "\r\n";
    self_check(out, entries);
    if (g_errors) return 1;

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
