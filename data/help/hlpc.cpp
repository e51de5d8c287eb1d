// Compiles readable help sources into a help database file; each source becomes one database,
// and several are appended one after the other in the output.
//
// Usage: hlpc [options] OUTPUT SOURCE...
//   --rows N --columns N    refuse topics that do not fit a help window of that many lines
//                           and characters (index topics: only their width)
//   --coding C              best (the default: per topic the smallest coding, a Huffman tree
//                           when it pays), raw, keywords or huffman
//   --version N, --signature N, --predefined N, --case, --local-links
//                           header values and link forms, for test files
//   --report                says on standard output how each topic was coded
#include "data/help/help_source.h"
#include "data/help/help_writer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: hlpc [--rows N --columns N] [--coding best|raw|keywords|huffman]\n"
                         "            [--version N] [--signature N] [--predefined N] [--case]\n"
                         "            [--local-links] [--report] OUTPUT SOURCE...\n");
    return 2;
}

bool number(const char* text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 0);
    return end && *end == '\0' && *value >= 0 && *value <= 0xFFFF;
}

} // namespace

int main(int argc, char** argv) {
    helpc::WriteOptions options;
    long rows = 0, columns = 0;
    bool report = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        long value = 0;
        auto take = [&]() { return i + 1 < argc && number(argv[++i], &value); };
        if (arg == "--rows") {
            if (!take()) return usage();
            rows = value;
        } else if (arg == "--columns") {
            if (!take()) return usage();
            columns = value;
        } else if (arg == "--version") {
            if (!take()) return usage();
            options.version = static_cast<uint16_t>(value);
        } else if (arg == "--signature") {
            if (!take()) return usage();
            options.signature = static_cast<uint16_t>(value);
        } else if (arg == "--predefined") {
            if (!take()) return usage();
            options.predefined = static_cast<uint16_t>(value);
        } else if (arg == "--case") {
            options.flags |= 1;
        } else if (arg == "--local-links") {
            options.local_links = true;
        } else if (arg == "--report") {
            report = true;
        } else if (arg == "--coding") {
            if (i + 1 >= argc) return usage();
            std::string c = argv[++i];
            if (c == "best") {
                options.coding = helpc::Coding::kBest;
            } else if (c == "raw") {
                options.coding = helpc::Coding::kRaw;
            } else if (c == "keywords") {
                options.coding = helpc::Coding::kKeywords;
            } else if (c == "huffman") {
                options.coding = helpc::Coding::kHuffman;
            } else {
                return usage();
            }
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() < 2) return usage();
    if (columns > 0) options.width = static_cast<uint16_t>(columns);

    std::vector<uint8_t> out;
    bool ok = true;
    for (std::size_t f = 1; f < files.size(); ++f) {
        std::ifstream in(files[f], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "hlpc: cannot read %s\n", files[f].c_str());
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        helpc::Source source;
        std::vector<std::string> errors;
        bool read = helpc::read_source(text.str(), files[f], &source, &errors);
        if (read && rows > 0 && columns > 0) {
            helpc::check_limits(source, static_cast<int>(rows), static_cast<int>(columns), &errors);
        }
        for (const std::string& e : errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        if (!errors.empty()) {
            ok = false;
            continue;
        }
        std::vector<uint8_t> database = helpc::write_database(source, options);
        if (database.empty()) {
            std::fprintf(stderr, "%s: a topic is longer than a topic can be\n", files[f].c_str());
            ok = false;
            continue;
        }
        out.insert(out.end(), database.begin(), database.end());
        if (report) {
            const helpc::CodingReport& r = helpc::last_report();
            std::printf("%s: %zu topics, %zu bytes, %zu keywords, %s\n", files[f].c_str(),
                        source.topics.size(), database.size(), r.keywords,
                        r.huffman ? "Huffman codes" : "no Huffman codes");
            for (std::size_t t = 0; t < source.topics.size(); ++t) {
                std::printf("  %-10s %s\n", source.topics[t].name.c_str(),
                            r.topic_codings[t].c_str());
            }
        }
    }
    if (!ok) return 1;
    std::ofstream file(files[0], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "hlpc: cannot write %s\n", files[0].c_str());
        std::remove(files[0].c_str());
        return 1;
    }
    return 0;
}
