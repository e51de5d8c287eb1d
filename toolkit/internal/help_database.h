// The help engine's records of open databases and their tables, shared by the engine's files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hlp_internal {

// Kinds of help file (the record's kind flags).
enum : uint8_t {
    kKindPlain = 0,     // a plain text file: one topic
    kKindTopicText = 2, // a ">>" topic text file
    kKindDatabase = 3,  // a compressed help database
};

// The tables of a database, by their number in the header.
enum : int {
    kTopicIndex = 0,
    kContextStrings = 1,
    kContextMap = 2,
    kKeywords = 3,
    kHuffman = 4,
    kTopicText = 5,
    kDatabaseEnd = 8,
    kTableCount = 9,
};

constexpr std::size_t kHeaderSize = 70;
constexpr int kMaxDatabases = 100;
constexpr std::size_t kMaxKeywords = 1024;
// Topics of text files are copied whole up to this many bytes.
constexpr uint32_t kMaxTextTopic = 65524;
// The longest unpacked database topic whose line offsets fit the 16-bit header field.
constexpr uint32_t kMaxUnpacked = 65527;
// ">>" contexts are offset / 4 in 16 bits.
constexpr uint32_t kMaxTopicTextFile = 0x40000;

struct Header {
    uint16_t signature = 0;
    uint16_t version = 0;
    uint16_t flags = 0;
    uint16_t control = 0;
    uint16_t topics = 0;
    uint16_t contexts = 0;
    uint16_t width = 0;
    uint16_t predefined = 0;
    std::string name; // up to 14 characters
    std::array<uint32_t, kTableCount> offsets{};
};

// One open database, kept in a block of the host memory service; `own_handle` is the high word
// of its context numbers.
struct Database {
    int file = 0;
    bool owns_file = false;    // the first database of its file closes it
    uint32_t next_context = 0; // first context of the next database appended in the file, or 0
    uint16_t own_handle = 0;
    std::array<uint16_t, kTableCount> tables{}; // cached table blocks, 0 = not loaded
    std::string file_name;                      // the file part of the name it was opened by
    uint32_t start = 0;                         // where the database starts in the file
    uint32_t next_start = 0;                    // where the next appended database starts
    uint32_t file_size = 0;
    Header header;
    uint8_t kind = kKindPlain;
    uint8_t control = 255;
};

uint16_t handle_of(uint32_t context);
uint16_t low_word(uint32_t context);
uint32_t context_of(const Database& db, uint16_t low);

// The database of a context's high word; null (error 221, a beep) when there is none.
Database* database(uint32_t context);
// Every open database, in the order they were opened.
std::vector<Database*> open_databases();

// A table's bytes, read into the cache when it is not there. False when it cannot be read or
// is damaged. The keyword table's block holds the offsets of up to 1024 keywords in front of
// them: see keyword().
bool table(Database& db, int number, std::span<const uint8_t>* bytes);
// Keyword `number` of a database; false when there is no such keyword.
bool keyword(Database& db, unsigned number, std::string_view* text);
// Frees every cached table of a database.
void discard_tables(Database& db);

// Opens the databases of a file as a chain; returns the first one's context or an error code.
uint32_t open_file(std::string_view name);
// Closes a database and the ones appended after it.
void close_chain(Database* db);

// Topics of a database: the topic index of a context (-1 when there is none) and the context
// of a topic index.
long topic_of(Database& db, uint16_t low);
uint16_t low_of_topic(Database& db, uint16_t topic);

// While the engine works, a low-memory call of the application may not free its tables.
class EngineBusy {
public:
    EngineBusy();
    ~EngineBusy();
    EngineBusy(const EngineBusy&) = delete;
    EngineBusy& operator=(const EngineBusy&) = delete;
    static bool active();
};

inline uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace hlp_internal
