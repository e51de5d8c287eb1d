// The document's reset and release, the template written with every field, and what the
// reader and writer do with names, missing files and alerts that cannot be shown.
#include "orva/ans_read.h"
#include "orva/ans_write.h"
#include "tests/orva/orva_test_util.h"

#include <sys/stat.h>

#include "platform/dos/criterr.h"
#include "platform/dos/internal/dos_internal.h"

namespace {

using namespace orva_test;

TEST(DocReset, SetsEveryDefaultAndKeepsTypeAndName) {
    Document doc = fresh_doc(5);
    doc.doc_name = "/x/DICT.ANS";
    doc.id_text = "old";
    doc.marker_changes = {"\\a", "\\b"};
    doc.second_output_on = true;
    doc.rsel_all = false;
    doc.kivo_window_newer = true;
    doc.doc_changed = true;
    doc.font_file = "F.CHR";
    doc_reset(doc);

    Document expected;
    expected.program_type = 5;
    expected.doc_name = "/x/DICT.ANS";
    for (char c = 'A'; c <= 'Z'; ++c)
        expected.cseq_main.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c)
        expected.cseq_main.emplace_back(1, c);
    expected.input_levels = {InputLevel{3, "\\w"}, InputLevel{3, "\\d"}, InputLevel{3, "\\p"}};
    expected.record_keys = {"\\w"};
    expected.outputs[0].std_format = expected.outputs[1].std_format = true;
    expected.temp_file_1 = "SORTTMP1.TMP";
    expected.temp_file_2 = "SORTTMP2.TMP";
    EXPECT_TRUE(doc == expected);
    EXPECT_EQ(doc.tidx_refs, -1);
    EXPECT_EQ(doc.ref_mode, ref_all);
    EXPECT_EQ(doc.ref_count, 5);
    EXPECT_EQ(doc.input_mode, 1);
    EXPECT_EQ(doc.max_key_size, 2048);

    // The standard-format flag of the outputs goes with the type at the reset.
    for (int type : {0, 1, 2, 3, 4, 5}) {
        Document d = fresh_doc(type);
        EXPECT_EQ(d.outputs[0].std_format, type == 1 || type == 5) << type;
    }
}

std::vector<int> g_stages;

TEST(ReleaseMemory, RunsTheFirstFourLowMemoryStages) {
    g_stages.clear();
    tk_set_low_memory_proc([](int stage) { g_stages.push_back(stage); });
    release_memory();
    tk_set_low_memory_proc(nullptr);
    EXPECT_EQ(g_stages, (std::vector<int>{1, 2, 3, 4}));
}

// The template of a fresh document: every field, whatever the type.
TEST(AnswerWrite, TemplateHoldsEveryFieldAndLeavesTheChangedFlag) {
    ScratchDir dir;
    Document doc = fresh_doc();
    doc.doc_changed = true;
    ASSERT_TRUE(ans_write(doc, (dir / "ORVA.ANT").string(), true));
    EXPECT_TRUE(doc.doc_changed);
    expect_written(dir.read("ORVA.ANT"), fs::path(YX_SOURCE_DIR) / "tests/orva/golden/ORVA.ANT");

    // Written for a type, the same document has only that type's fields; the flag is cleared.
    ASSERT_TRUE(ans_write(doc, (dir / "typed").string(), false));
    EXPECT_FALSE(doc.doc_changed);
    EXPECT_EQ(dir.read("typed.ANS"), crlf("\\id \n"
                                          "\\cseq 0 0\n"
                                          "\\m A B C D E F G H I J K L M N O P Q R S T U V W X "
                                          "Y Z a b c d e f g h i j k l m\n"
                                          " n o p q r s t u v w x y z\n"
                                          "\\inp 2048 3 \\w 3 \\d 3 \\p\n"
                                          "\\out 0 screen: \\w \\c \\r 79 0 60 0 0\n"));
}

TEST(AnswerRead, NamesMissingFilesAndTheTemplate) {
    ScratchDir dir;
    AlertRecorder alerts;
    Document doc = fresh_doc();
    // A name without an extension is the .ANS file; the file system finds it in any case.
    dir.write("notes.ans", "\\id &&2&&found\n");
    EXPECT_TRUE(ans_read(doc, (dir / "NOTES").string()));
    EXPECT_EQ(doc.program_type, 2);
    EXPECT_EQ(doc.id_text, "found");

    // A missing template is no error; any other missing file is, shown in upper case.
    EXPECT_TRUE(ans_read(doc, (dir / "orva.ant").string()));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_FALSE(ans_read(doc, (dir / "gone").string()));
    EXPECT_EQ(alerts.shown,
              (std::vector<Alert>{{132, shown_upper((dir / "gone.ANS").string()), ""}}));
    EXPECT_EQ(app_error, 0);
}

TEST(AnswerRead, StopsWhenAnAlertCannotBeShown) {
    ScratchDir dir;
    Document doc = fresh_doc();
    dir.write("bad.ans", "\\id first\n\\wlis 7\n\\id second\n");
    set_alert_proc(nullptr); // no alert can be shown
    EXPECT_FALSE(ans_read(doc, (dir / "bad.ans").string()));
    EXPECT_EQ(app_error, 1018);
    EXPECT_EQ(doc.id_text, "first");

    app_error = 0;
    EXPECT_FALSE(ans_read(doc, (dir / "none.ans").string()));
    EXPECT_EQ(app_error, 1012);
    app_error = 0;
}

// Entries missing from the strings file leave the texts empty and stop nothing.
TEST(AnswerRead, GoesOnWithoutTheStringsFile) {
    ScratchDir dir;
    dir.write("short.ans", "\\tidx 3\n\\fsel 1\n");
    str_close();
    Document doc = fresh_doc(1);
    EXPECT_EQ(doc.temp_file_1, "");
    AlertRecorder alerts;
    EXPECT_TRUE(ans_read(doc, (dir / "short.ans").string()));
    EXPECT_EQ(alerts.shown, (std::vector<Alert>{{136, "", ""}}));
    EXPECT_EQ(doc.tidx_refs, 3);
    EXPECT_EQ(tk_error(), 0);
    ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
}

// A write that fails leaves the old file whole, says so, and keeps the document changed.
class FailedWrite : public testing::Test {
protected:
    void SetUp() override {
        dir_.write("keep.ans", "old contents\r\n");
        dos::set_critical_handler([](uint16_t, uint16_t) { return int(dos::kFail); });
    }
    void TearDown() override {
        dos::set_critical_handler(nullptr);
        ::unsetenv("YX_FAULT");
        ::unsetenv("YX_DRIVES");
        dos::internal::reset_drives();
    }
    // Writes over keep.ans through `name`, which fails.
    void expect_failure(const std::string& name) {
        AlertRecorder alerts;
        Document doc = fresh_doc(5);
        doc.id_text = "new";
        doc.doc_changed = true;
        EXPECT_FALSE(ans_write(doc, name, false));
        EXPECT_TRUE(doc.doc_changed);
        EXPECT_EQ(alerts.shown, (std::vector<Alert>{{140, shown_upper(name), ""}}));
        EXPECT_EQ(dir_.read("keep.ans"), "old contents\r\n");
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir_.path()))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"keep.ans"});
    }

    ScratchDir dir_;
};

TEST_F(FailedWrite, ReadOnlyFile) {
    ::chmod((dir_ / "keep.ans").c_str(), 0444);
    expect_failure((dir_ / "keep.ans").string());
}

TEST_F(FailedWrite, InjectedWriteFault) {
    ::setenv("YX_FAULT", "write:KEEP.ANS", 1);
    expect_failure((dir_ / "keep.ans").string());
}

TEST_F(FailedWrite, FullDisk) {
    ::setenv("YX_DRIVES", ("E=" + dir_.path().string() + ",free=40").c_str(), 1);
    dos::internal::reset_drives();
    expect_failure("E:\\KEEP.ANS");
}

TEST_F(FailedWrite, NoSuchDirectory) {
    AlertRecorder alerts;
    Document doc = fresh_doc();
    EXPECT_FALSE(ans_write(doc, (dir_ / "missing/new.ans").string(), false));
    EXPECT_EQ(alerts.shown.size(), 1u);
}

} // namespace
