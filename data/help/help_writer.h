// Writes a help source as a compressed help database: the 70-byte header, the topic index,
// the context strings and map, the keywords, the Huffman tree and the coded topics.
//
// The codings the engine reads: literal bytes (those from 10h to 1Ah escaped by 1Ah), runs of
// blanks (18h n) and of another character (19h c n), keywords (10h-13h and a byte; 14h-17h
// for a keyword followed by a blank), and all of these as Huffman codes of one tree for the
// whole database. By default each topic gets the smallest of its codings, and the database a
// tree only when that makes the file smaller.
#pragma once

#include "data/help/help_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace helpc {

enum class Coding {
    kBest,     // per topic the smallest coding; a tree when it pays
    kRaw,      // literal bytes only
    kKeywords, // literals, runs and keywords, no tree
    kHuffman,  // literals, runs and keywords, as Huffman codes
};

struct WriteOptions {
    Coding coding = Coding::kBest;
    uint16_t signature = 0x4E4C;
    uint16_t version = 1;
    uint16_t flags = 0; // bit 0: names compared with case
    uint16_t control = ':';
    uint16_t width = 78;
    uint16_t predefined = 0;  // predefined contexts, leading to the topics in order
    bool local_links = false; // links as a zero byte and the target's context number
    // The keywords to use instead of those chosen from the text (at most 1024).
    std::optional<std::vector<std::string>> keywords;
};

// The database's bytes; the offsets inside are relative to its start, so databases written
// one after the other form one file. Empty when a topic unpacks to more than 65,527 bytes.
std::vector<uint8_t> write_database(const Source& source, const WriteOptions& options);

// How each topic was coded in the last write_database, for tests and the compiler's report.
struct CodingReport {
    std::vector<std::string> topic_codings; // "raw", "runs", "keywords"
    bool huffman = false;
    std::size_t keywords = 0;
};
const CodingReport& last_report();

} // namespace helpc
