// The readable source of a help database and its reader.
//
// A source is UTF-8 text (code page 437 characters only), one topic after the other:
//
//   # a note                    not copied ("\#" or "\@" at the start of a text line)
//   @database NAME              the database's name (at most 14 characters), optional
//   @topic NAME Title words     a topic: its name, then its title
//   @subtopic NAME Title words  a topic shown indented under the one before in the contents
//   @keys entry; entry          entries of the index that lead to the topic being written
//   @contents NAME Title        a generated index topic listing every topic's title in order
//   @index NAME Title           a generated index topic listing every entry and title, sorted
//   text lines                  the topic's lines; [[TARGET]] or [[TARGET|shown text]] is a
//                               link to the topic named (or titled) TARGET, shown as its
//                               title or as the text given
//
// A topic's title and index entries are names of the topic too, so that the lines of an index
// topic (":i" on its first line) lead to their topics. Trailing blanks and blank lines at the
// end of a topic are dropped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace helpc {

struct Link {
    int first = 0; // columns of the shown text, from 1, inclusive
    int last = 0;
    std::string target; // as written
};

struct Line {
    std::string text; // code page 437
    std::vector<Link> links;
};

struct Topic {
    std::string name;
    std::string title;
    bool subtopic = false;
    std::vector<std::string> keys;
    std::vector<Line> lines;
    bool index = false; // the first line is ":i"
    std::string where;  // file and line of its @ line, for messages
};

// A name of a topic: its own name, its title or one of its index entries.
struct Context {
    std::string name;
    std::size_t topic = 0;
};

struct Source {
    std::string database_name;
    std::vector<Topic> topics;
    std::vector<Context> contexts; // in topic order, each name once (without regard to case)
};

// Reads a source; false with every problem in `errors` ("file:line: what").
bool read_source(const std::string& text, const std::string& file_name, Source* source,
                 std::vector<std::string>* errors);

// The display limits of the help window: false with a message for every text topic with more
// than `rows` lines and every line longer than `columns` (index topics: their lines only).
bool check_limits(const Source& source, int rows, int columns, std::vector<std::string>* errors);

// The topic a link target names (name, title or entry, without regard to case), or -1. Targets
// in other files ("FILE!NAME") are not looked up.
long find_target(const Source& source, const std::string& target);

} // namespace helpc
