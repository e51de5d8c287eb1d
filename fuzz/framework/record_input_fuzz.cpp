// Fuzz target: a collating sequence and a text, both from the fuzzer's bytes, read as records;
// each record is keyed and tested, and the records must hold what the same text read token by
// token gives (the record reader takes plain text a run at a time).
//
// Layout of the input: byte 0 flags (bit 0 case folding, bit 1 right to left, bit 2 a record
// marker given as one character, bits 3-7 max_key_size / 8), then sequence entries one a line
// up to a NUL byte (a line starting with "s " is a secondary entry, "i " ignore, "b " break,
// "p " a field test pattern, any other a main entry), then the text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/coseq.h"
#include "framework/getinp.h"
#include "framework/key.h"
#include "framework/mshell.h"
#include "framework/rkycre.h"
#include "framework/sseq.h"
#include "framework/utilit.h"

namespace {

struct Lists {
    std::vector<std::string> main, secondary, ignore, breaks, patterns;
};

List* make_list(std::vector<std::string>& texts) {
    if (texts.empty()) return nullptr;
    List* list = list_new();
    for (auto& t : texts)
        list_insert(&list, t.data(), 0);
    return list;
}

using Records = std::vector<std::vector<std::string>>;

// The records of the input gathered from its tokens: a marker equal to the record marker (any
// marker, when it is one character) ends a record; with a backslash marker, other markers
// begin fields and the other tokens go on the last field.
Records records_from_tokens(const Sequence* seq, std::vector<char>& buffer, bool by_code) {
    Records out;
    bool open = false;
    int kind;
    while ((kind = next_input_token(seq, buffer.data(), buffer.size())) != kTokenEnd) {
        std::string token = buffer.data();
        if (by_code) {
            if (kind == kTokenMarker) {
                open = false;
            } else if (!open) {
                out.push_back({token});
                open = true;
            } else {
                out.back().back() += token;
            }
        } else if (out.empty() || (kind == kTokenMarker && token == "\\w")) {
            out.push_back({token});
        } else if (kind == kTokenMarker) {
            out.back().push_back(token);
        } else {
            out.back().back() += token;
        }
    }
    return out;
}

// The file each input is written to for the reader: a name of its own in the temporary
// directory, removed when the run ends.
struct InputFile {
    std::string path;
    InputFile() {
        const char* dir = std::getenv("TMPDIR");
        std::string name = std::string(dir && *dir ? dir : "/tmp") + "/yx_fuzz_records_XXXXXX";
        int fd = ::mkstemp(name.data());
        if (fd >= 0) {
            ::close(fd);
            path = name;
        }
    }
    ~InputFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

const std::string& input_path() {
    static InputFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Messages (NUL bytes, long words, key overflow) go nowhere.
    static bool quiet = [] {
        ScreenHooks hooks;
        hooks.put_text = [](const char*) {};
        hooks.put_char = [](int) {};
        set_screen_hooks(hooks);
        screen_output = true;
        return true;
    }();
    (void)quiet;

    std::uint8_t flags = data[0];
    std::size_t max_key_size = (flags >> 3) * 8u + 3u;
    const char* end = static_cast<const char*>(std::memchr(data + 1, 0, size - 1));
    if (end == nullptr) return 0;
    std::string lists_text(reinterpret_cast<const char*>(data + 1), end);
    std::string text(end + 1, reinterpret_cast<const char*>(data) + size);

    Lists lists;
    std::size_t at = 0;
    while (at <= lists_text.size()) {
        std::size_t nl = lists_text.find('\n', at);
        std::string line =
            lists_text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? lists_text.size() + 1 : nl + 1;
        if (line.empty()) continue;
        if (line.rfind("s ", 0) == 0) {
            lists.secondary.push_back(line.substr(2));
        } else if (line.rfind("i ", 0) == 0) {
            lists.ignore.push_back(line.substr(2));
        } else if (line.rfind("b ", 0) == 0) {
            lists.breaks.push_back(line.substr(2));
        } else if (line.rfind("p ", 0) == 0) {
            lists.patterns.push_back(line.substr(2));
        } else {
            lists.main.push_back(line);
        }
    }
    List* main = make_list(lists.main);
    List* secondary = make_list(lists.secondary);
    List* ignore = make_list(lists.ignore);
    List* breaks = make_list(lists.breaks);
    Sequence* seq = build_sequence(flags & 1, flags & 2, main, secondary, ignore, breaks, '=');
    list_free(main, nullptr);
    list_free(secondary, nullptr);
    list_free(ignore, nullptr);
    list_free(breaks, nullptr);
    if (seq == nullptr) return 0;

    if (std::FILE* f = std::fopen(input_path().c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    static char backslash_w[] = "\\w";
    static char hash[] = "#";
    record_marker = (flags & 4) ? hash : backslash_w;
    static char key_marker[] = "\\w";
    record_key_markers = list_new();
    list_insert(&record_key_markers, key_marker, 0);
    List* tests = list_new();
    for (std::size_t i = 0; i < lists.patterns.size(); ++i) {
        list_insert(
            &tests,
            new_select_test(static_cast<std::uint8_t>(i & 7), "\\w", lists.patterns[i].c_str()), 0);
    }

    reset_input();
    input_files = list_new();
    list_insert(&input_files, tag_strdup(input_path().c_str(), __FILE__, __LINE__), 0);
    interactive_inputs = 0;
    std::vector<char> buffer(max_key_size);
    Records expected;
    if (open_next_input(nullptr, "Input file? ") != nullptr)
        expected = records_from_tokens(seq, buffer, (flags & 4) != 0);
    reset_input();
    Records got;
    if (open_next_input(nullptr, "Input file? ") != nullptr) {
        List* record = nullptr;
        while (read_record(seq, &record, buffer.data(), buffer.size()) == 0) {
            got.emplace_back();
            for (std::int32_t i = 1; i <= record->count; ++i)
                got.back().push_back(record->get<char>(i));
            KeyRecord* key = make_record_key(seq, record, max_key_size);
            free_key(key);
            select_record(record, tests, seq->folds_case());
        }
    }
    if (got != expected) std::abort();
    reset_input();
    reset_input_list();
    list_free(tests, free_select_test);
    list_free(record_key_markers, nullptr);
    reset_record_keys();
    reset_run_markers();
    free_sequence(seq);
    return 0;
}
