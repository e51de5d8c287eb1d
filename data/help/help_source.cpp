/*
 * Turns help source text into topics of code page 437 lines with their links, plus the list of
 * names by which topics are found. Reading takes two passes: the lines are first sorted into raw
 * topics, then all names are registered and the link markup resolved, so a link may point to a
 * topic further down. Mistakes are added to the caller's error list and reading goes on, so one
 * run reports as many as it can. The check against the window's size is a separate step, made on
 * the finished topics.
 */
#include "data/help/help_source.h"

#include "platform/pc/frame.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

namespace helpc {

namespace {

// Changes ASCII letters only and ignores the locale; bytes of other characters stay as they are,
// so names differing in the case of an accented letter are different names.
std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return s;
}

// The early return is needed because a string of blanks has no first character to cut from. Only
// blanks are cut; read_line refuses tabs before this is used.
std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// UTF-8 to code page 437: ASCII as it is, every other character by the code page's table.
class Transcoder {
public:
    Transcoder() {
        // The graphic forms of 01h-1Fh and 7Fh-FFh; ASCII stands for itself.
        for (int c = 1; c <= 0xFF; ++c) {
            if (c < 0x20 || c >= 0x7F) table_[pc::cp437_to_utf8(static_cast<uint8_t>(c))] = c;
        }
    }
    // Stops with false at the first character it can't map, leaving in out what came before it.
    // The lead byte gives the length of a sequence: C3 A9 is two bytes, looked up together and
    // written as the single byte 82h. A stray continuation byte, a sequence cut short and control
    // characters are refused.
    bool convert(const std::string& in, std::string* out) const {
        out->clear();
        for (std::size_t i = 0; i < in.size();) {
            unsigned char c = static_cast<unsigned char>(in[i]);
            if (c < 0x80) {
                if (c < 0x20) return false;
                out->push_back(static_cast<char>(c));
                ++i;
                continue;
            }
            std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            if (n == 0 || i + n > in.size()) return false;
            auto found = table_.find(in.substr(i, n));
            if (found == table_.end()) return false;
            out->push_back(static_cast<char>(found->second));
            i += n;
        }
        return true;
    }

private:
    std::map<std::string, int> table_;
};

// A text line as written, before its links are resolved.
struct RawLine {
    std::string text; // UTF-8, with the link markup
    std::string where;
};

// Lines are gathered for kText alone; the lines of the other two kinds are generated in
// finish_topics.
struct RawTopic {
    Topic topic;
    std::vector<RawLine> lines;
    enum Kind { kText, kContents, kIndex } kind = kText;
};

class Reader {
public:
    Reader(const std::string& file_name, std::vector<std::string>* errors)
        : file_(file_name), errors_(errors) {}

    void error(const std::string& where, const std::string& what) {
        errors_->push_back(where + ": " + what);
    }

    // The second pass runs even after errors, so that bad links are reported too. The result is
    // false if the error list holds anything at all, including entries from before the call.
    bool read(const std::string& text, Source* source) {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string where = file_ + ":" + std::to_string(number);
            read_line(line, where, source);
        }
        if (raw_.empty()) error(file_, "no topics");
        finish_topics(source);
        return errors_->empty();
    }

private:
    // The line is taken by value because it is edited here. The order of the tests matters:
    // comments and directives are recognised before the backslash is removed, so "\#5" becomes the
    // text "#5" and is not dropped as a comment.
    void read_line(std::string line, const std::string& where, Source* source) {
        if (line.find('\t') != std::string::npos) {
            error(where, "a tab (write blanks)");
            return;
        }
        if (!line.empty() && line[0] == '#') return;
        if (!line.empty() && line[0] == '@') {
            directive(line, where, source);
            return;
        }
        if (line.size() >= 2 && line[0] == '\\' && (line[1] == '#' || line[1] == '@')) {
            line.erase(0, 1);
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        // Blank lines are allowed before the first topic and after a contents or index directive,
        // where other text is an error.
        if (raw_.empty() || raw_.back().kind != RawTopic::kText) {
            if (!line.empty()) error(where, "text outside a topic");
            return;
        }
        raw_.back().lines.push_back(RawLine{line, where});
    }

    // "@topic start The first steps" gives the name "start" and the title "The first steps", with
    // the blanks around the title cut.
    void directive(const std::string& line, const std::string& where, Source* source) {
        std::istringstream words(line);
        std::string word, name;
        words >> word >> name;
        std::string rest;
        std::getline(words, rest);
        rest = trimmed(rest);
        if (word == "@database") {
            if (name.empty() || name.size() > 14 || !rest.empty()) {
                error(where, "@database takes one name of at most 14 characters");
            }
            source->database_name = name;
            return;
        }
        if (word == "@keys") {
            if (raw_.empty()) {
                error(where, "@keys outside a topic");
                return;
            }
            std::string all = line.substr(std::strlen("@keys"));
            std::size_t start = 0;
            // The test is <= so that the piece after a final ';' is looked at as well: "a;" gives
            // the key "a" and then an empty entry, which is an error. A bare @keys is caught the
            // same way.
            while (start <= all.size()) {
                std::size_t end = all.find(';', start);
                if (end == std::string::npos) end = all.size();
                std::string key = trimmed(all.substr(start, end - start));
                std::string converted;
                if (key.empty()) {
                    error(where, "an empty index entry");
                } else if (!transcoder_.convert(key, &converted)) {
                    error(where, "a character outside code page 437");
                } else {
                    raw_.back().topic.keys.push_back(converted);
                }
                start = end + 1;
            }
            return;
        }
        RawTopic t;
        if (word == "@topic" || word == "@subtopic") {
            t.kind = RawTopic::kText;
        } else if (word == "@contents") {
            t.kind = RawTopic::kContents;
        } else if (word == "@index") {
            t.kind = RawTopic::kIndex;
        } else {
            error(where, "unknown directive " + word);
            return;
        }
        if (name.empty() || rest.empty()) {
            error(where, word + " needs a name and a title");
            return;
        }
        // '!' is kept out of names because line() accepts a target containing one without finding
        // a topic for it.
        if (name.find('!') != std::string::npos) error(where, "a topic name with '!'");
        t.topic.name = name;
        if (!transcoder_.convert(rest, &t.topic.title)) {
            error(where, "a character outside code page 437");
        }
        t.topic.subtopic = word == "@subtopic";
        t.topic.where = where;
        raw_.push_back(std::move(t));
    }

    // Registers the names of every topic, then turns the lines into code page 437 text with
    // their links, and generates the contents and the index.
    void finish_topics(Source* source) {
        // Upper-case name to topic number. A topic may repeat its own name, say with a title that
        // differs only in case, and gets no second context; a name held by another topic is an
        // error.
        std::map<std::string, std::size_t> owner;
        auto add_name = [&](const std::string& name, std::size_t topic, const std::string& where) {
            auto [it, added] = owner.emplace(upper(name), topic);
            if (added) {
                source->contexts.push_back(Context{name, topic});
            } else if (it->second != topic) {
                error(where, "the name \"" + name + "\" belongs to another topic already");
            }
        };
        // The names of all topics go in before any title or key, so when a title clashes with a
        // topic's name it is the title that is reported, wherever the two stand.
        for (std::size_t i = 0; i < raw_.size(); ++i) {
            const Topic& t = raw_[i].topic;
            add_name(t.name, i, t.where);
        }
        for (std::size_t i = 0; i < raw_.size(); ++i) {
            const Topic& t = raw_[i].topic;
            add_name(t.title, i, t.where);
            for (const std::string& key : t.keys)
                add_name(key, i, t.where);
        }
        // Copied before any line is resolved, since line() takes link texts from these titles.
        // Topic i here stays raw topic i, and nothing is added later, so the references below
        // hold.
        for (RawTopic& r : raw_)
            source->topics.push_back(r.topic);
        for (std::size_t i = 0; i < raw_.size(); ++i) {
            RawTopic& r = raw_[i];
            Topic& t = source->topics[i];
            if (r.kind == RawTopic::kContents) {
                t.lines.push_back(Line{":i", {}});
                for (std::size_t j = 0; j < raw_.size(); ++j) {
                    // The contents leave themselves out; subtopics are indented by two blanks.
                    if (j == i) continue;
                    const Topic& other = raw_[j].topic;
                    t.lines.push_back(Line{(other.subtopic ? "  " : "") + other.title, {}});
                }
                t.index = true;
                continue;
            }
            if (r.kind == RawTopic::kIndex) {
                std::vector<std::string> entries;
                for (const Context& c : source->contexts) {
                    // Leaves titles and keys: names given in the directives are skipped, as is
                    // everything belonging to the index topic itself.
                    if (c.topic != i && c.name != raw_[c.topic].topic.name) {
                        entries.push_back(c.name);
                    }
                }
                // No two entries compare equal, because names that differ only in case were never
                // registered twice.
                std::sort(
                    entries.begin(), entries.end(),
                    [](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
                t.lines.push_back(Line{":i", {}});
                for (const std::string& e : entries)
                    t.lines.push_back(Line{e, {}});
                t.index = true;
                continue;
            }
            // Blank lines before the next directive would otherwise count against the window's
            // rows in check_limits.
            while (!r.lines.empty() && r.lines.back().text.empty())
                r.lines.pop_back();
            for (const RawLine& raw : r.lines)
                t.lines.push_back(line(raw, *source));
            t.index = !t.lines.empty() && t.lines.front().text.rfind(":i", 0) == 0;
        }
    }

    // A text line: link markup replaced by the shown text, the links' columns recorded.
    Line line(const RawLine& raw, const Source& source) {
        Line out;
        std::string piece;
        std::size_t at = 0;
        const std::string& s = raw.text;
        auto append = [&](const std::string& utf8) {
            std::string converted;
            if (!transcoder_.convert(utf8, &converted)) {
                error(raw.where, "a character outside code page 437");
            }
            out.text += converted;
        };
        while (at < s.size()) {
            std::size_t open = s.find("[[", at);
            if (open == std::string::npos) {
                append(s.substr(at));
                break;
            }
            append(s.substr(at, open - at));
            std::size_t close = s.find("]]", open + 2);
            if (close == std::string::npos) {
                error(raw.where, "a link without its \"]]\"");
                break;
            }
            std::string inside = s.substr(open + 2, close - open - 2);
            std::size_t bar = inside.find('|');
            std::string target = trimmed(inside.substr(0, bar));
            long topic = find_target(source, target);
            if (target.empty()) {
                error(raw.where, "a link without a target");
            } else if (topic < 0 && target.find('!') == std::string::npos) {
                error(raw.where, "a link to \"" + target + "\", which is no topic");
            }
            // Measured in converted text, where a character is one byte, so links count columns
            // and not UTF-8 bytes.
            std::size_t before = out.text.size();
            if (bar != std::string::npos) {
                append(inside.substr(bar + 1));
            } else if (topic >= 0) {
                out.text += source.topics[static_cast<std::size_t>(topic)].title;
            }
            if (out.text.size() == before) {
                error(raw.where, "a link that shows no text");
            } else {
                // Columns count from 1 and include the last: "See [[start|Begin here]]" shows "See
                // Begin here" with a link from 5 to 14.
                out.links.push_back(
                    Link{static_cast<int>(before) + 1, static_cast<int>(out.text.size()), target});
            }
            at = close + 2;
        }
        if (out.text.size() > 254) error(raw.where, "a line of more than 254 characters");
        return out;
    }

    std::string file_;
    // Belongs to the caller and must outlive the reader.
    std::vector<std::string>* errors_;
    std::vector<RawTopic> raw_;
    Transcoder transcoder_;
};

} // namespace

// Whatever source held is discarded, while errors is only added to; pass an empty list to get a
// result for this text alone.
bool read_source(const std::string& text, const std::string& file_name, Source* source,
                 std::vector<std::string>* errors) {
    *source = Source{};
    Reader reader(file_name, errors);
    return reader.read(text, source);
}

// Returns the number of the topic in source.topics, or -1. The name may be any registered context,
// compared without regard to ASCII case.
long find_target(const Source& source, const std::string& target) {
    std::string wanted = upper(target);
    for (const Context& c : source.contexts) {
        if (upper(c.name) == wanted) return static_cast<long>(c.topic);
    }
    return -1;
}

// Topics marked as index may have more lines than the window has rows, but their width is checked
// like the others. Every excess is reported, not just the first.
bool check_limits(const Source& source, int rows, int columns, std::vector<std::string>* errors) {
    bool fits = true;
    for (const Topic& t : source.topics) {
        if (!t.index && static_cast<int>(t.lines.size()) > rows) {
            errors->push_back(t.where + ": topic " + t.name + " has " +
                              std::to_string(t.lines.size()) + " lines, the window shows " +
                              std::to_string(rows));
            fits = false;
        }
        for (std::size_t i = 0; i < t.lines.size(); ++i) {
            if (static_cast<int>(t.lines[i].text.size()) > columns) {
                errors->push_back(t.where + ": line " + std::to_string(i + 1) + " of topic " +
                                  t.name + " is " + std::to_string(t.lines[i].text.size()) +
                                  " characters wide, the window shows " + std::to_string(columns));
                fits = false;
            }
        }
    }
    return fits;
}

} // namespace helpc
