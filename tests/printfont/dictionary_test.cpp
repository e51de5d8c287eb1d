// The characters of the suite's dictionaries on the shipped printers: which each printer font
// covers, and what each printer gets for a line of every one of them (golden byte streams).
// The characters are those the UTF-8 screen fonts are measured on (data/utf8font/inventory.txt:
// every character and every letter with its marks of examples/hdi.db.sfm,
// examples/palula.db.sfm and bench/kivo/teop.db.sfm).
#include <map>
#include <sstream>

#include "printer_test.h"
#include "screenfont/screenfont.h"

namespace {

using namespace prt_test;

std::string utf8(unsigned long cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The dictionaries' characters and letter-with-mark sequences, as UTF-8.
std::vector<std::string> dictionary_characters() {
    std::vector<std::string> keys;
    std::istringstream in(read_file(fs::path(YX_SOURCE_DIR) / "data/utf8font/inventory.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key;
        for (std::string w; words >> w;)
            if (w.starts_with("U+")) key += utf8(std::stoul(w.substr(2), nullptr, 16));
        if (!key.empty()) keys.push_back(key);
    }
    return keys;
}

std::string hex(const std::string& key) {
    std::string out;
    char buf[8];
    for (unsigned char c : key) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

// Whether the 16-row UTF-8 screen font shows two keys alike (a letter with its marks in
// either order; two letters that look the same): then the printers may print them alike.
bool shown_alike(const std::string& a, const std::string& b) {
    static const bool loaded =
        sf_load_font(nullptr, (std::string(YX_BIN_DIR) + "/UTF8-16.CHR").c_str()) == 1;
    if (!loaded) return false;
    auto definition = [](const std::string& key) {
        const std::uint8_t* e = sf_find_entry(key, 1);
        if (!e || e[3] != key.size()) return std::string();
        const int length = e[0] | (e[1] << 8);
        return std::string(reinterpret_cast<const char*>(e) + 4 + e[3], length - 4 - e[3]);
    };
    const std::string da = definition(a);
    return !da.empty() && da == definition(b);
}

class Dictionaries : public PrinterTest {};

// DOT24.FNT covers every character in both its fonts: the printer's code page, else a bit
// image. PC437.FNT covers every one with a code page character or an approximation struck
// from code page characters, and no two approximations are alike; a text glyph that stands
// for several keys is one character of the code page (a letter composed or not).
TEST_F(Dictionaries, EachPrinterFontCoversEveryCharacter) {
    const std::vector<std::string> keys = dictionary_characters();
    ASSERT_GT(keys.size(), 250u);
    ScopedEnv prtdir("PRTDIR", YX_BIN_DIR);
    struct Case {
        const char* font;
        int fonts;
        bool bit_images;
    } cases[] = {{"DOT24", 2, true}, {"PC437", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        ASSERT_EQ(prt_load_fonts(nullptr, c.font), 1);
        for (int font = 1; font <= c.fonts; ++font) {
            std::map<std::string, std::string> by_output;
            for (const std::string& key : keys) {
                std::optional<PrtGlyph> g = find_glyph(key, font);
                ASSERT_TRUE(g.has_value()) << "font " << font << ": no glyph for " << hex(key);
                EXPECT_EQ(g->source, key) << "font " << font << ": only part of " << hex(key);
                const std::string out(g->output);
                const bool image = out.size() > 4 && out[0] == C && out[1] == 'g';
                EXPECT_EQ(out.find(key), std::string::npos) << hex(key) << " passes through";
                // A lone mark is struck over the character before it (text on both printers).
                const bool overstrike = out.size() > 1 && out[0] == '\b';
                if (c.bit_images && out.size() > 1 && !overstrike) {
                    EXPECT_TRUE(image) << hex(key) << " is " << escaped(out);
                }
                auto [at, fresh] = by_output.emplace(out, key);
                if (!fresh && out.size() > 1 && !shown_alike(at->second, key))
                    ADD_FAILURE() << "font " << font << ": " << hex(at->second) << " and "
                                  << hex(key) << " print alike";
            }
        }
        prt_free_fonts();
    }
}

// A line of every character, twenty to a line, on each shipped printer; on the plain-text
// printer also bold and underlined (each letter struck over whole, with its marks).
TEST_F(Dictionaries, EveryCharacterOnEachPrinter) {
    const std::vector<std::string> keys = dictionary_characters();
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += keys[i] + (i % 20 == 19 || i + 1 == keys.size() ? "\n" : " ");
    ScopedEnv prtdir("PRTDIR", YX_BIN_DIR);
    struct Case {
        const char* printer;
        const char* font;
        std::string text;
    } cases[] = {
        {"DOT24", "DOT24", text},
        {"LASER", "PC437", text},
        {"PLAIN", "", text + "|b" + text + "|r|-" + text + "|_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        fs::remove(path("printer.out"));
        if (*c.font) {
            ASSERT_EQ(prt_load_fonts(nullptr, c.font), 1);
        }
        ASSERT_TRUE(prt_open(std::string(c.printer) + ":"));
        prt_write(c.text);
        ASSERT_TRUE(prt_finish());
        dos::internal::printer_close();
        test_support::expect_golden(escaped(get("printer.out")),
                                    fs::path(YX_SOURCE_DIR) / "tests/printfont/golden" /
                                        (std::string("dictionaries-") + c.printer + ".txt"));
    }
}

} // namespace
