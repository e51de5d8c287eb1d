// Open databases and their tables: the header, the chain of databases appended in one file,
// and each table read into the cache and checked against its own size and the header's counts.
#include "toolkit/internal/help_database.h"
#include "toolkit/internal/help_host.h"

#include "toolkit/help_engine.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace hlp_internal {

namespace {

// Either signature opens a file as a compressed database. The low byte comes first in the file, so
// the first one is stored as 4C 4E.
constexpr uint16_t kSignature = 0x4E4C;
constexpr uint16_t kSignatureOther = 0x928B;
constexpr uint16_t kMaxVersion = 2;

// The handles of the open databases, in the order they were opened.
std::vector<uint16_t> g_open;
// A depth and not a flag, so that nested EngineBusy objects keep the engine busy until the
// outermost one is gone.
int g_busy = 0;

// Only a to z are folded to capitals; other bytes, those above 127 included, must be equal as they
// stand.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The colon counts as a cut too, so "C:A.HLP" and "C:\DICT\A.HLP" both give "A.HLP".
std::string_view file_part(std::string_view name) {
    std::size_t cut = name.find_last_of(":\\/");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

Header parse_header(const uint8_t* p) {
    Header h;
    h.signature = read16(p);
    h.version = read16(p + 2);
    h.flags = read16(p + 4);
    h.control = read16(p + 6);
    h.topics = read16(p + 8);
    h.contexts = read16(p + 10);
    h.width = read16(p + 12);
    h.predefined = read16(p + 14);
    const char* name = reinterpret_cast<const char*>(p + 16);
    // The name field is 14 bytes and may fill them without a closing zero, so the length is
    // bounded.
    h.name.assign(name, strnlen(name, 14));
    for (int t = 0; t < kTableCount; ++t)
        h.offsets[t] = read32(p + 34 + 4 * t);
    return h;
}

// The size of a table: the distance to the next table that is there.
uint32_t table_size(const Header& h, int number) {
    // An offset of 0 marks a table that is absent. With offsets 100, 0 and 160 in a row, the first
    // table has 60 bytes and the second none. The subtraction cannot wrap because offsets_sound
    // has made sure that the offsets present never go down.
    if (number >= kDatabaseEnd || h.offsets[number] == 0) return 0;
    for (int next = number + 1; next < kTableCount; ++next) {
        if (h.offsets[next] != 0) return h.offsets[next] - h.offsets[number];
    }
    return 0;
}

// The header's offsets: every table after the header, in their order, inside the file.
bool offsets_sound(const Header& h, uint32_t room) {
    uint32_t end = h.offsets[kDatabaseEnd];
    // Offsets count from the start of this database, not of the file, and room is what the file
    // holds from there on. An end of at least the header's size also makes open_chain move forward
    // with every database.
    if (end < kHeaderSize || end > room) return false;
    if (h.offsets[kTopicIndex] == 0 || h.offsets[kTopicText] == 0) return false;
    uint32_t last = kHeaderSize;
    for (int t = 0; t < kTableCount; ++t) {
        if (h.offsets[t] == 0) continue;
        if (h.offsets[t] < last) return false;
        last = h.offsets[t];
    }
    return true;
}

bool topic_index_sound(const Header& h, std::span<const uint8_t> bytes) {
    // The index has one entry more than there are topics: the last one marks the end of the last
    // topic, so that each length is the difference of two neighbours. Three topics need 4 entries,
    // or 16 bytes.
    std::size_t needed = (static_cast<std::size_t>(h.topics) + 1) * 4;
    if (bytes.size() < needed) return false;
    uint32_t text_start = h.offsets[kTopicText];
    uint32_t text_end = text_start + table_size(h, kTopicText);
    uint32_t previous = text_start;
    for (std::size_t n = 0; n <= h.topics; ++n) {
        uint32_t at = read32(bytes.data() + 4 * n);
        // Entries are offsets on the same base as the header's, and must rise within the text
        // table.
        if (at < previous || at > text_end) return false;
        // Every topic holds at least its unpacked length.
        if (n > 0 && at - previous < 2) return false;
        previous = at;
    }
    return true;
}

bool context_strings_sound(const Header& h, std::span<const uint8_t> bytes) {
    std::size_t at = 0;
    for (unsigned n = 0; n < h.contexts; ++n) {
        // When the strings run out before the count is reached, nothing is left to search and the
        // table is refused.
        const void* end = std::memchr(bytes.data() + at, 0, bytes.size() - at);
        if (!end) return false;
        at = static_cast<std::size_t>(static_cast<const uint8_t*>(end) - bytes.data()) + 1;
    }
    return true;
}

bool context_map_sound(const Header& h, std::span<const uint8_t> bytes) {
    // The map holds the predefined contexts and the database's own ones in one row of 16-bit topic
    // numbers. Checking each against the topic count here lets topic_of return an entry without
    // testing it again.
    std::size_t entries = static_cast<std::size_t>(h.predefined) + h.contexts;
    if (bytes.size() < entries * 2) return false;
    for (std::size_t i = 0; i < entries; ++i) {
        if (read16(bytes.data() + 2 * i) >= h.topics) return false;
    }
    return true;
}

// Inner nodes (not negative) lead on with a 1 bit to the next node and with a 0 bit to the node
// at their value's byte offset; both must lie ahead of them, so that every symbol takes at
// least one bit and ends at a leaf.
bool huffman_sound(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return true;
    if (bytes.size() % 2 != 0) return false;
    std::size_t nodes = bytes.size() / 2;
    // A leaf as the first node would give a symbol of no bits, so unpacking would not move on.
    if (static_cast<int16_t>(read16(bytes.data())) < 0) return false;
    for (std::size_t i = 0; i < nodes; ++i) {
        int16_t node = static_cast<int16_t>(read16(bytes.data() + 2 * i));
        if (node < 0) continue;
        // The value is a byte offset and nodes are two bytes wide: a 4 in node 0 leads to node 2
        // on a 0 bit and to node 1 on a 1 bit. An odd value would point into the middle of a node.
        std::size_t zero = static_cast<std::size_t>(node) / 2;
        if (node % 2 != 0 || i + 1 >= nodes || zero <= i || zero >= nodes) return false;
    }
    return true;
}

// The keywords: length-prefixed strings to the end of the table.
bool keywords_sound(std::span<const uint8_t> raw) {
    std::size_t at = 0;
    while (at < raw.size()) {
        // The length byte is not counted in the length: "abc" is stored as 3 and its letters, 4
        // bytes in all.
        if (at + 1 + raw[at] > raw.size()) return false;
        at += 1 + raw[at];
    }
    return true;
}

// A block with the keywords' count and the offsets of the first 1024 in front of them; 0 when
// there is no memory.
uint16_t index_keywords(std::span<const uint8_t> raw) {
    std::vector<uint32_t> offsets;
    for (std::size_t at = 0; at < raw.size() && offsets.size() < kMaxKeywords; at += 1 + raw[at]) {
        offsets.push_back(static_cast<uint32_t>(at));
    }
    // Offsets are stored from the start of the block, past the count and the offsets themselves.
    // Two keywords of 3 and 5 letters lie at 0 and 4 in the raw table; front is 12, so 12 and 16
    // are stored.
    std::size_t front = 4 + 4 * offsets.size();
    uint16_t handle = hlp_mem_alloc(front + raw.size());
    if (!handle) return 0;
    auto* block = static_cast<uint8_t*>(hlp_mem_lock(handle));
    uint32_t count = static_cast<uint32_t>(offsets.size());
    std::memcpy(block, &count, 4);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        uint32_t o = static_cast<uint32_t>(front + offsets[i]);
        std::memcpy(block + 4 + 4 * i, &o, 4);
    }
    if (!raw.empty()) std::memcpy(block + front, raw.data(), raw.size());
    return handle;
}

// Reads `size` bytes at `offset` of the file into a new block; 0 when it cannot.
uint16_t read_block(const Database& db, uint32_t offset, uint32_t size, bool* read_error) {
    uint16_t handle = hlp_mem_alloc(size);
    if (!handle) return 0;
    if (size > 0) {
        // A short read counts as a failure as well, and the block is given back. The flag lets
        // load_table tell a read error from a lack of memory, since both return 0.
        int64_t got = hlp_host_read(db.file, offset, hlp_mem_lock(handle), size);
        if (got != static_cast<int64_t>(size)) {
            hlp_mem_free(handle);
            if (read_error) *read_error = true;
            return 0;
        }
    }
    return handle;
}

// Loads and checks a table; the reason of a failure in `error` (kHlp...).
bool load_table(Database& db, int number, uint32_t* error) {
    // A handle other than 0 means that the table was loaded and checked before, so repeated calls
    // cost no reading.
    if (db.tables[number]) return true;
    const Header& h = db.header;
    bool read_error = false;
    uint16_t handle = 0;
    if (db.kind == kKindTopicText) {
        if (number != kTopicText) return false;
        // A topic text file has no header with offsets; the whole file serves as its text table.
        handle = read_block(db, 0, db.file_size, &read_error);
    } else {
        handle = read_block(db, db.start + h.offsets[number], table_size(h, number), &read_error);
    }
    if (!handle) {
        *error = read_error ? kHlpReadError : kHlpNoMemory;
        return false;
    }
    std::span<const uint8_t> bytes(static_cast<const uint8_t*>(hlp_mem_lock(handle)),
                                   hlp_mem_size(handle));
    bool sound = true;
    if (db.kind == kKindDatabase) {
        switch (number) {
        case kTopicIndex:
            sound = topic_index_sound(h, bytes);
            break;
        case kContextStrings:
            sound = context_strings_sound(h, bytes);
            break;
        case kContextMap:
            sound = context_map_sound(h, bytes);
            break;
        case kHuffman:
            sound = huffman_sound(bytes);
            break;
        case kKeywords:
            sound = keywords_sound(bytes);
            if (sound) {
                uint16_t indexed = index_keywords(bytes);
                // The indexed copy takes the place of the raw block, so the cached keyword table
                // no longer has the layout of the file. It has to be read through keyword.
                hlp_mem_free(handle);
                if (!indexed) {
                    *error = kHlpNoMemory;
                    return false;
                }
                handle = indexed;
            }
            break;
        default:
            break;
        }
    }
    if (!sound) {
        // The block is not yet in db.tables, so discard_tables would not find it and it must be
        // freed here.
        hlp_mem_free(handle);
        *error = kHlpBadFormat;
        return false;
    }
    db.tables[number] = handle;
    return true;
}

Database* new_record() {
    uint16_t handle = hlp_mem_alloc(sizeof(Database));
    if (!handle) return nullptr;
    // The record is built inside a cache block, whose handle becomes the upper half of all its
    // contexts. That handle is not 0, so no context is 0 either, and a next_context of 0 can stand
    // for the end of a chain.
    auto* db = new (hlp_mem_lock(handle)) Database();
    db->own_handle = handle;
    return db;
}

void destroy_record(Database* db) {
    discard_tables(*db);
    if (db->owns_file) hlp_host_close(db->file);
    // The handle is copied first because the record that holds it is destroyed before its block is
    // freed. The destructor is called by hand, as freeing the block would not release the strings
    // inside.
    uint16_t handle = db->own_handle;
    g_open.erase(std::remove(g_open.begin(), g_open.end(), handle), g_open.end());
    db->~Database();
    hlp_mem_free(handle);
}

uint32_t first_context(Database& db) {
    if (db.kind == kKindPlain) return context_of(db, 1);
    if (db.kind == kKindTopicText) return context_of(db, 0);
    return context_of(db, low_of_topic(db, 0));
}

// Opens the databases of a compressed file one after the other. On an error every database of
// the file that was opened is closed again, and with the first one the file.
uint32_t open_chain(int file, uint32_t file_size, std::string_view name) {
    Database* first = nullptr;
    Database* previous = nullptr;
    uint32_t start = 0;
    // Once a first record exists it owns the file, and closing the chain closes the file with it;
    // before that the file has to be closed directly.
    auto fail = [&](uint32_t code) {
        if (first) {
            close_chain(first);
        } else {
            hlp_host_close(file);
        }
        return code;
    };
    while (start < file_size) {
        uint8_t raw[kHeaderSize];
        // Whatever follows a database must be another whole one: a few bytes left at the end make
        // the entire file fail.
        if (file_size - start < kHeaderSize) return fail(kHlpBadFormat);
        if (hlp_host_read(file, start, raw, kHeaderSize) != static_cast<int64_t>(kHeaderSize)) {
            return fail(kHlpReadError);
        }
        Header h = parse_header(raw);
        if (h.signature != kSignature && h.signature != kSignatureOther) {
            return fail(kHlpBadFormat);
        }
        if (h.version > kMaxVersion) return fail(kHlpBadVersion);
        // Tested for each database, because one file may add several to the open ones.
        if (static_cast<int>(g_open.size()) >= kMaxDatabases) return fail(kHlpTooManyDatabases);
        // A direct context keeps the topic number in 15 bits, which leaves room for topics 0 to
        // 0x7FFF, that is 0x8000 of them.
        if (!offsets_sound(h, file_size - start) || h.topics == 0 || h.topics > 0x8000) {
            return fail(kHlpBadFormat);
        }
        Database* db = new_record();
        if (!db) return fail(kHlpNoMemory);
        db->file = file;
        // All databases of the chain use the same file, but only the first may close it.
        db->owns_file = first == nullptr;
        db->file_name = std::string(name);
        db->start = start;
        db->next_start = start + h.offsets[kDatabaseEnd];
        db->file_size = file_size;
        db->kind = kKindDatabase;
        db->control = static_cast<uint8_t>(h.control);
        // The header is moved away here, so the fields taken from h must be read before this line.
        db->header = std::move(h);
        g_open.push_back(db->own_handle);
        if (!first) first = db;
        // These tables are loaded at once so that a damaged one makes the opening fail with its
        // reason. The topic text is left until it is asked for.
        for (int t : {kTopicIndex, kContextStrings, kContextMap, kKeywords, kHuffman}) {
            uint32_t error = 0;
            if (!load_table(*db, t, &error)) {
                if (first == db) return fail(error);
                // Not linked yet: closed by itself, then the chain before it.
                destroy_record(db);
                return fail(error);
            }
        }
        // Linked only after all the tables proved sound, so the chain never leads to a record that
        // failed.
        if (previous) previous->next_context = first_context(*db);
        previous = db;
        start = db->next_start;
    }
    if (!first) return fail(kHlpBadFormat);
    return first_context(*first);
}

} // namespace

uint16_t handle_of(uint32_t context) {
    return static_cast<uint16_t>(context >> 16);
}

uint16_t low_word(uint32_t context) {
    return static_cast<uint16_t>(context & 0xFFFF);
}

// Handle 0x0012 and low word 3 make 0x00120003; handle_of and low_word take it apart again.
uint32_t context_of(const Database& db, uint16_t low) {
    return static_cast<uint32_t>(db.own_handle) << 16 | low;
}

Database* database(uint32_t context) {
    uint16_t handle = handle_of(context);
    // A context may outlive its database, so its handle is looked up among the open ones before
    // the block is touched. Null is returned for an unknown one, after the error is set and the
    // beep sounded.
    if (std::find(g_open.begin(), g_open.end(), handle) == g_open.end()) {
        tk_set_error(221);
        tk_beep();
        return nullptr;
    }
    return static_cast<Database*>(hlp_mem_lock(handle));
}

std::vector<Database*> open_databases() {
    std::vector<Database*> all;
    for (uint16_t handle : g_open)
        all.push_back(static_cast<Database*>(hlp_mem_lock(handle)));
    return all;
}

// Loads the table if it is not in the cache, so it can fail even on an open database; the reason
// is not passed on. The span points into the cached block and is of no use after discard_tables.
bool table(Database& db, int number, std::span<const uint8_t>* bytes) {
    uint32_t error = 0;
    if (!load_table(db, number, &error)) return false;
    uint16_t handle = db.tables[number];
    *bytes = std::span<const uint8_t>(static_cast<const uint8_t*>(hlp_mem_lock(handle)),
                                      hlp_mem_size(handle));
    return true;
}

bool keyword(Database& db, unsigned number, std::string_view* text) {
    std::span<const uint8_t> block;
    if (!table(db, kKeywords, &block)) return false;
    uint32_t count = 0;
    std::memcpy(&count, block.data(), 4);
    // Numbers start at 0, and the count covers only the keywords that index_keywords gave an
    // offset.
    if (number >= count) return false;
    uint32_t at = 0;
    std::memcpy(&at, block.data() + 4 + 4 * number, 4);
    // The offsets were made from the table itself, so the keyword lies inside the block.
    *text = std::string_view(reinterpret_cast<const char*>(block.data()) + at + 1, block[at]);
    return true;
}

// The database stays open and usable: with the handles at 0, the next call of table reads and
// checks the table anew, for which the file must still be open.
void discard_tables(Database& db) {
    for (uint16_t& handle : db.tables) {
        if (handle) hlp_mem_free(handle);
        handle = 0;
    }
}

// Returns the first context of the database, or a kHlp code in the same value. A database already
// open under the file's name or its header's name is used again, and only the last part of the
// path is compared. For a file with several databases the earliest match wins, as they are
// searched in the order of opening.
uint32_t open_file(std::string_view name) {
    std::string_view part = file_part(name);
    for (Database* db : open_databases()) {
        if (same_name(db->file_name, part) ||
            (!db->header.name.empty() && same_name(db->header.name, part))) {
            return first_context(*db);
        }
    }
    if (static_cast<int>(g_open.size()) >= kMaxDatabases) return kHlpTooManyDatabases;
    int file = hlp_host_open(name);
    if (file == 0) return kHlpCannotOpen;
    // A read of no bytes into no buffer is used to ask for the size of the file. Sizes and offsets
    // are kept in 32 bits, so a larger file is refused.
    int64_t size = hlp_host_read(file, 0, nullptr, 0);
    if (size < 0 || size > 0xFFFFFFFF) {
        hlp_host_close(file);
        return kHlpReadError;
    }
    uint32_t file_size = static_cast<uint32_t>(size);
    uint8_t first[2] = {0, 0};
    // A file of one byte is read as far as it goes; the missing byte stays 0 and cannot match a
    // signature.
    uint32_t want = std::min<uint32_t>(file_size, 2);
    if (hlp_host_read(file, 0, first, want) != static_cast<int64_t>(want)) {
        hlp_host_close(file);
        return kHlpReadError;
    }
    uint16_t word = static_cast<uint16_t>(first[0] | first[1] << 8);
    if (file_size >= 2 && (word == kSignature || word == kSignatureOther)) {
        return open_chain(file, file_size, part);
    }
    uint8_t kind = kKindPlain;
    if (file_size >= 2 && first[0] == '>' && first[1] == '>') {
        // Its contexts are offset / 4 in 16 bits.
        if (file_size > kMaxTopicTextFile) {
            hlp_host_close(file);
            return kHlpBadFormat;
        }
        kind = kKindTopicText;
    } else if ((first[0] & 0x80) || (first[1] & 0x80)) {
        hlp_host_close(file);
        return kHlpNotHelpFile;
    }
    Database* db = new_record();
    if (!db) {
        hlp_host_close(file);
        return kHlpNoMemory;
    }
    db->file = file;
    db->owns_file = true;
    db->file_name = std::string(part);
    db->file_size = file_size;
    db->next_start = file_size;
    db->kind = kind;
    db->control = kind == kKindTopicText ? '>' : 255;
    g_open.push_back(db->own_handle);
    return first_context(*db);
}

void close_chain(Database* db) {
    // The chain is collected before anything is destroyed, because each link is stored in the
    // record that precedes it. When closing starts in the middle, the databases in front stay open
    // and keep the file, which belongs to the first.
    std::vector<Database*> chain;
    for (Database* d = db; d;) {
        chain.push_back(d);
        if (!d->next_context) break;
        uint16_t next = handle_of(d->next_context);
        if (std::find(g_open.begin(), g_open.end(), next) == g_open.end()) break;
        d = static_cast<Database*>(hlp_mem_lock(next));
    }
    // The database in front of the chain, if any, no longer has anything after it.
    for (Database* d : open_databases()) {
        if (d->next_context && handle_of(d->next_context) == db->own_handle) d->next_context = 0;
    }
    // The file goes with the first database, which is closed last.
    std::reverse(chain.begin(), chain.end());
    for (Database* d : chain)
        destroy_record(d);
}

long topic_of(Database& db, uint16_t low) {
    const Header& h = db.header;
    // With the top bit set the rest is the topic number itself: 0x8005 is topic 5. Without it the
    // word is a place in the context map, counted from 1, so 3 reads the entry at byte 4.
    if (low & 0x8000) {
        uint16_t topic = low & 0x7FFF;
        return topic < h.topics ? topic : -1;
    }
    std::size_t entries = static_cast<std::size_t>(h.predefined) + h.contexts;
    if (low == 0 || low > entries) return -1;
    std::span<const uint8_t> map;
    if (!table(db, kContextMap, &map)) return -1;
    return read16(map.data() + 2 * (low - 1));
}

uint16_t low_of_topic(Database& db, uint16_t topic) {
    const Header& h = db.header;
    std::span<const uint8_t> map;
    if (table(db, kContextMap, &map)) {
        std::size_t entries = static_cast<std::size_t>(h.predefined) + h.contexts;
        // The first entry that leads to the topic is taken when several do. A topic without an
        // entry gets the direct form, so topic 5 becomes 0x8005, which topic_of understands.
        for (std::size_t i = 0; i < entries; ++i) {
            if (read16(map.data() + 2 * i) == topic) return static_cast<uint16_t>(i + 1);
        }
    }
    return static_cast<uint16_t>(0x8000 | topic);
}

EngineBusy::EngineBusy() {
    ++g_busy;
}
EngineBusy::~EngineBusy() {
    --g_busy;
}
bool EngineBusy::active() {
    return g_busy > 0;
}

} // namespace hlp_internal
