// KIVO's and ansq's readers judge the files ORVA writes. Each answer file of the judges' own
// (every file ansq writes in its tests, the examples, a file of every field) is read by ORVA
// for each program type and written again; both readers must read ORVA's file without an
// error and find in it the settings they find in the original, field by field, for every
// field that both files hold.
#include "orva/ans_read.h"
#include "orva/ans_write.h"
#include "tests/orva/kivo_reading.h"
#include "tests/orva/orva_test_util.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "ansq/reader.h"

namespace {

using namespace orva_test;

// The two-letter keys of the fields a text holds (ansq's way of naming them).
std::set<std::string> field_keys(const std::string& text) {
    // Goes through the text line by line and takes the key from the first word of each line, so a
    // line that starts with a blank, or continues a field without a marker, gives no key.
    std::set<std::string> keys;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the end of the text; `start` then becomes one more
        // than the size and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // A marker alone on its line has no blank after it: `find_first_of` gives npos and
        // `substr` then takes the whole line.
        std::size_t blank = line.find_first_of(" \t\r");
        std::string_view name = line.substr(0, blank);
        // Three characters are the least that give a key of two letters. `\mcng` gives "mc", while
        // sub-field lines such as `\e`, `\f` or `\s` are too short and are passed over.
        if (name.size() >= 3 && name[0] == '\\') {
            std::string key(name.substr(1, 2));
            // The cast to unsigned char is needed because `std::tolower` is undefined for a
            // negative char, which a byte above 127 can be.
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            keys.insert(key);
        }
        start = end + 1;
    }
    return keys;
}

// The file as a text-mode stream gives it.
std::string text_of(const fs::path& path) {
    return strip_cr(read_file(path));
}

// ---- ansq's reader ----

// The id as one line: ansq keeps the lines of a continued id, ORVA joins them.
std::optional<std::string> id_line(const std::optional<std::string>& id) {
    // An absent id stays absent, so it does not compare equal to an id that is present but blank,
    // which becomes an empty string.
    if (!id) return id;
    std::string line;
    for (char c : *id)
        line += c == '\n' ? ' ' : c;
    // Blanks are cut at both ends but kept inside: "a\nb\n" becomes "a b " in the loop above and
    // "a b" here, while a doubled blank in the middle still counts as a difference.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    while (!line.empty() && line.front() == ' ')
        line.erase(0, 1);
    return line;
}

// The tuple holds copies, unlike the `std::tie` calls below, so it can be returned and compared
// without regard to how long `o` lives. A setting added to the comparison of outputs goes here and
// then counts for both outputs.
auto output_values(const ansq::Output& o) {
    return std::tuple(o.std_format, o.sheet_fed, o.file, o.word_marker, o.freq_marker, o.ref_marker,
                      o.line_length, o.columns, o.page_length, o.spacing, o.header);
}

// What ansq finds for each field, as a comparable text.
using AnsqView = std::function<bool(const ansq::Answers&, const ansq::Answers&)>;
// Maps a key, in the form `field_keys` gives it, to a function that tells whether two answer files
// agree on that field. A key without an entry is never compared, so a new field needs its entry
// here as well as support in the writer. The table is built at the first call and shared
// afterwards.
const std::map<std::string, AnsqView>& ansq_fields() {
    using A = const ansq::Answers&;
    static const std::map<std::string, AnsqView> fields = {
        {"id", [](A a, A b) { return id_line(a.id) == id_line(b.id); }},
        {"cs",
         [](A a, A b) {
             // Ties of references compare all seven settings in one step without copying them; the
             // two lists must name the members in the same order.
             return std::tie(a.case_equal, a.from_right, a.equiv_char, a.seq_main, a.seq_secondary,
                             a.seq_ignore, a.seq_break) ==
                    std::tie(b.case_equal, b.from_right, b.equiv_char, b.seq_main, b.seq_secondary,
                             b.seq_ignore, b.seq_break);
         }},
        {"ma", [](A a, A b) { return a.match_chars == b.match_chars; }},
        {"cl", [](A a, A b) { return a.classes == b.classes; }},
        {"is", [](A a, A b) { return a.segments == b.segments; }},
        {"ws",
         [](A a, A b) {
             return std::tie(a.wsel_include, a.wsel_low, a.wsel_high, a.wsel_words) ==
                    std::tie(b.wsel_include, b.wsel_low, b.wsel_high, b.wsel_words);
         }},
        {"mc", [](A a, A b) { return a.marker_changes == b.marker_changes; }},
        {"fs",
         [](A a, A b) {
             return std::tie(a.fsel_number, a.fsel_fields) ==
                    std::tie(b.fsel_number, b.fsel_fields);
         }},
        {"fo", [](A a, A b) { return a.field_order == b.field_order; }},
        {"ff",
         [](A a, A b) {
             auto same = [](const ansq::FormatField& x, const ansq::FormatField& y) {
                 return std::tie(x.marker, x.left, x.right, x.cont, x.before, x.after) ==
                        std::tie(y.marker, y.left, y.right, y.cont, y.before, y.after);
             };
             // `std::equal` with both end iterators gives false for lists of different lengths, so
             // a format line lost or added at the end is a difference too.
             return a.ffrm_code == b.ffrm_code &&
                    std::equal(a.formatting.begin(), a.formatting.end(), b.formatting.begin(),
                               b.formatting.end(), same);
         }},
        {"rs",
         [](A a, A b) {
             auto same = [](const ansq::Criterion& x, const ansq::Criterion& y) {
                 return std::tie(x.flags, x.marker, x.text) == std::tie(y.flags, y.marker, y.text);
             };
             // The range is compared as read, where KIVO's view below first passes each bound
             // through `bound`. The criteria must agree in order as well as in content.
             return std::tie(a.range_low, a.range_high) == std::tie(b.range_low, b.range_high) &&
                    std::equal(a.criteria.begin(), a.criteria.end(), b.criteria.begin(),
                               b.criteria.end(), same);
         }},
        {"rk", [](A a, A b) { return a.record_keys == b.record_keys; }},
        // The key size is ORVA's own (2048).
        {"in", [](A a, A b) { return a.kinds == b.kinds && a.markers == b.markers; }},
        {"ou",
         [](A a, A b) {
             // The presence of a second output is compared first. Past that check both files have
             // one or neither has, so testing `a.out2` alone is enough before both are
             // dereferenced.
             return output_values(a.out1) == output_values(b.out1) &&
                    a.out2.has_value() == b.out2.has_value() &&
                    (!a.out2 || output_values(*a.out2) == output_values(*b.out2));
         }},
        {"fn", [](A a, A b) { return a.font_file == b.font_file; }},
        {"ti",
         [](A a, A b) {
             return std::tie(a.references, a.temp1, a.temp2) ==
                    std::tie(b.references, b.temp1, b.temp2);
         }},
        {"wl", [](A a, A b) { return a.wlis == b.wlis; }},
        {"co",
         [](A a, A b) {
             return std::tie(a.conc_partial, a.conc_segment) ==
                    std::tie(b.conc_partial, b.conc_segment);
         }},
        {"wp", [](A a, A b) { return a.wprt_flags == b.wprt_flags; }},
        {"so",
         [](A a, A b) {
             return std::tie(a.sort_flag, a.sort_begin, a.sort_blank) ==
                    std::tie(b.sort_flag, b.sort_begin, b.sort_blank);
         }},
        {"dr",
         [](A a, A b) {
             return std::tie(a.drev_marker, a.drev_divider, a.drev_before, a.drev_after) ==
                    std::tie(b.drev_marker, b.drev_divider, b.drev_before, b.drev_after);
         }},
    };
    return fields;
}

// ---- KIVO's reader ----

// A bound that is blank selects like no bound at all.
std::optional<std::string> bound(const std::optional<std::string>& b) {
    // An empty string counts as blank too, since the search finds nothing in it. " \t" becomes no
    // bound, while " a" is kept with its leading blank.
    if (!b || b->find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    return b;
}

using KivoView = std::function<bool(const KivoRead&, const KivoRead&)>;
// The counterpart of `ansq_fields` for what `kivo_read` gives. The two tables do not hold the same
// keys: "if" is compared here alone, and "id" or "wl" by ansq alone.
const std::map<std::string, KivoView>& kivo_fields() {
    using K = const KivoRead&;
    static const std::map<std::string, KivoView> fields = {
        {"cs",
         [](K a, K b) {
             const SequenceSource &x = a.settings.sequence, &y = b.settings.sequence;
             return std::tie(x.fold_case, x.right_to_left, x.equivalence, x.main, x.secondary,
                             x.ignore, x.breaks) == std::tie(y.fold_case, y.right_to_left,
                                                             y.equivalence, y.main, y.secondary,
                                                             y.ignore, y.breaks);
         }},
        {"mc",
         [](K a, K b) {
             // The changes are compared as pairs in list order. Order is part of the setting,
             // because of two changes for the same old marker the later one wins.
             auto pairs = [](const ReversalSettings& s) {
                 std::vector<std::pair<std::string, std::string>> p;
                 for (const MarkerChange& c : s.marker_changes)
                     p.emplace_back(c.old_marker, c.new_marker);
                 return p;
             };
             return pairs(a.reversal) == pairs(b.reversal);
         }},
        {"dr",
         [](K a, K b) {
             const ProjectionRules &x = a.reversal.projection, &y = b.reversal.projection;
             return std::tie(x.reversal_marker, x.divider, x.before_markers, x.after_markers) ==
                    std::tie(y.reversal_marker, y.divider, y.before_markers, y.after_markers);
         }},
        {"fs",
         [](K a, K b) {
             return std::tie(a.settings.field_select_number, a.settings.field_select) ==
                    std::tie(b.settings.field_select_number, b.settings.field_select);
         }},
        {"fo", [](K a, K b) { return a.settings.field_order == b.settings.field_order; }},
        {"rs",
         [](K a, K b) {
             auto same = [](const SelectionEntry& x, const SelectionEntry& y) {
                 return std::tie(x.flags, x.marker, x.text) == std::tie(y.flags, y.marker, y.text);
             };
             const auto &x = a.settings.select_tests, &y = b.settings.select_tests;
             // Both sides go through `bound`, so a blank low or high key in one file matches a
             // missing one in the other.
             return bound(a.settings.low_key) == bound(b.settings.low_key) &&
                    bound(a.settings.high_key) == bound(b.settings.high_key) &&
                    std::equal(x.begin(), x.end(), y.begin(), y.end(), same);
         }},
        {"rk",
         [](K a, K b) { return a.settings.record_key_markers == b.settings.record_key_markers; }},
        {"in",
         [](K a, K b) {
             // Compares exactly three references by position, so the same markers in another order
             // are a difference.
             for (int i = 0; i < 3; ++i) {
                 const Reference &x = a.settings.references[i], &y = b.settings.references[i];
                 if (std::tie(x.marker, x.kind, x.named) != std::tie(y.marker, y.kind, y.named))
                     return false;
             }
             return true;
         }},
        {"if", [](K a, K b) { return a.inputs == b.inputs; }},
        {"ou",
         [](K a, K b) {
             // The tie refers to members of the descriptor passed in, not to copies, so that
             // descriptor must outlive the comparison made with it.
             auto values = [](const OutputDescriptor& o) {
                 return std::tie(o.kind, o.pause, o.name, o.markers, o.width, o.columns,
                                 o.page_length, o.spacing, o.header);
             };
             // A different number of outputs is a difference, whatever the outputs hold.
             return std::equal(
                 a.outputs.begin(), a.outputs.end(), b.outputs.begin(), b.outputs.end(),
                 [&](const auto& x, const auto& y) { return values(x) == values(y); });
         }},
        {"so",
         [](K a, K b) {
             return std::tie(a.settings.sort_first, a.settings.key_start, a.settings.blank_lines) ==
                    std::tie(b.settings.sort_first, b.settings.key_start, b.settings.blank_lines);
         }},
        {"fn", [](K a, K b) { return a.font == b.font; }},
    };
    return fields;
}

// ---- the files judged ----

std::vector<fs::path> judged_files() {
    // Gathers the originals from a directory scan and three fixed names. The fixed ones are added
    // without a look at whether they exist.
    std::vector<fs::path> files;
    // Every file ansq writes in its own tests: the .ans beside each answer script.
    for (const auto& e : fs::directory_iterator(fs::path(YX_SOURCE_DIR) / "tests/ansq/cases")) {
        // Starting from the script leaves out an .ans that has none, and a script without an .ans
        // beside it is skipped. `replace_extension` changes the path it is called on, hence the
        // copies of `p`.
        fs::path p = e.path();
        if (p.extension() == ".script" && fs::exists(fs::path(p).replace_extension(".ans")))
            files.push_back(fs::path(p).replace_extension(".ans"));
    }
    for (const char* name :
         {"examples/hdi.ans", "examples/phonetic.ans", "tests/orva/cases/all_fields.ans"})
        files.push_back(fs::path(YX_SOURCE_DIR) / name);
    // A directory iterator gives its entries in no set order; sorting makes each run judge the
    // files in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// The parameter is the program type ORVA writes the file for.
class Judged : public testing::TestWithParam<int> {};

// Each original takes one round: ORVA reads and writes it, then ansq and KIVO each read both
// files, and their tables compare the fields common to the two. The EXPECT checks let the round go
// on and show further differences; a failed ASSERT ends the test for this program type, with the
// remaining files unjudged.
TEST_P(Judged, KivoAndAnsqReadOrvasFileAsTheOriginal) {
    int type = GetParam();
    std::vector<fs::path> files = judged_files();
    // Keeps the test from passing with little or nothing to judge. Three of the at least 21 files
    // are the fixed names, so 18 or more must come from the directory scan.
    ASSERT_GT(files.size(), 20u);
    for (const fs::path& original : files) {
        // One test goes through all the files, so a failure needs this trace to tell which file it
        // is about.
        SCOPED_TRACE(original.filename().string() + ", program type " + std::to_string(type));
        ScratchDir dir;
        AlertRecorder alerts;
        Document doc = fresh_doc(type);
        ASSERT_TRUE(ans_read(doc, original.string()));
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the alerts themselves.
        EXPECT_EQ(alerts.shown, std::vector<Alert>{});
        doc.program_type = static_cast<int16_t>(type); // the file's own \id may name another
        ASSERT_TRUE(ans_write(doc, (dir / "orva.ans").string(), false));

        // ORVA writes CR LF line ends and an original may have LF alone, so ansq and `field_keys`
        // get both texts without the CRs. KIVO is given the paths and reads the files itself.
        std::string before = text_of(original), after = text_of(dir / "orva.ans");
        std::set<std::string> both;
        std::set<std::string> keys_after = field_keys(after);
        // Takes the intersection of the keys. With "mc" and "wl" in the original and "mc" and "co"
        // in ORVA's file, only "mc" is compared; whether a field should be present for this
        // program type is not judged here.
        for (const std::string& k : field_keys(before))
            if (keys_after.count(k)) both.insert(k);

        ansq::Answers a_before, a_after;
        // The original is the yardstick, so failing to read it ends the test. ORVA's file is what
        // is judged, so its failure is recorded with the offending token and the comparison
        // continues.
        ASSERT_TRUE(ansq::read_answer_text(before, a_before).ok);
        ansq::ReadResult r = ansq::read_answer_text(after, a_after);
        EXPECT_TRUE(r.ok) << r.bad_token;
        for (const auto& [key, same] : ansq_fields())
            if (both.count(key)) {
                EXPECT_TRUE(same(a_before, a_after)) << "ansq, \\" << key;
            }

        KivoRead k_before = kivo_read(original);
        KivoRead k_after = kivo_read(dir / "orva.ans");
        // ORVA's file must be read without error even where KIVO rejects the original, so this
        // check stands before the `continue`. After a rejected original there are no complete
        // settings to compare with.
        EXPECT_EQ(k_after.status, 0);
        if (k_before.status != 0) continue;
        for (const auto& [key, same] : kivo_fields())
            if (both.count(key)) {
                EXPECT_TRUE(same(k_before, k_after)) << "KIVO, \\" << key;
            }
    }
}

// Makes five tests. Their names end in the index of the value, not the value itself: the one
// ending in /0 runs program type 1.
INSTANTIATE_TEST_SUITE_P(ProgramTypes, Judged, testing::Values(1, 2, 3, 4, 5));

// The real kivo reverses the example dictionary with ORVA's copy of the example answer file
// as with the original, byte for byte.
TEST(JudgedByKivo, ReversesWithOrvasFileAsWithTheOriginal) {
    ScratchDir dir;
    fs::path examples = fs::path(YX_SOURCE_DIR) / "examples";
    Document doc = fresh_doc(5);
    AlertRecorder alerts;
    ASSERT_TRUE(ans_read(doc, (examples / "hdi.ans").string()));
    ASSERT_TRUE(ans_write(doc, (dir / "orva.ans").string(), false));
    EXPECT_TRUE(alerts.shown.empty());
    // Runs the built program on the example dictionary with the given answer file and gives its
    // exit status. The reversed text goes to `out` in the scratch directory, so the two runs need
    // different names.
    auto reverse = [&](const fs::path& answers, const std::string& out) {
        test_support::Program kivo;
        // The macro and "/kivo" are adjacent string literals that join into one argument; a comma
        // between them would split the program's path.
        kivo.argv = {YX_BIN_DIR "/kivo",
                     "-s",
                     "-a",
                     answers.string(),
                     "-o",
                     dir.file(out),
                     (examples / "hdi.db.sfm").string()};
        return test_support::run(kivo).status;
    };
    // Both runs must succeed before the outputs are compared, or a file left unwritten or half
    // written would be judged.
    ASSERT_EQ(reverse(examples / "hdi.ans", "original.sfm"), 0);
    ASSERT_EQ(reverse(dir / "orva.ans", "orva.sfm"), 0);
    std::string original = dir.read("original.sfm");
    // Two empty or very short outputs would also be equal; the least size shows that the
    // dictionary really was reversed.
    EXPECT_GT(original.size(), 100000u);
    // A plain comparison inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print
    // both texts of over 100,000 bytes.
    EXPECT_TRUE(original == dir.read("orva.sfm"));
}

} // namespace
