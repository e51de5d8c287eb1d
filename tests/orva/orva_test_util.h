// Helpers of the document tests: the strings file opened once, a recording stand-in for the
// toolkit's alert, a freshly reset document, and golden answer files.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "orva/alerts.h"
#include "orva/app_state.h"
#include "orva/document.h"
#include "tests/support/support.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

namespace orva_test {

namespace fs = std::filesystem;

inline const fs::path kCases = fs::path(YX_SOURCE_DIR) / "tests/orva/cases";

using test_support::crlf;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::strip_cr;

// The bytes written equal the golden text (kept with LF line ends), and every line ends in
// CR LF.
inline void expect_written(const std::string& written, const fs::path& golden) {
    EXPECT_EQ(written, crlf(strip_cr(written))) << "a line end without its CR";
    test_support::expect_golden(strip_cr(written), golden);
}

// A name as ORVA shows it.
inline std::string shown_upper(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

struct Alert {
    int entry; // the rectangle entry
    std::string text0, text1;
    bool operator==(const Alert&) const = default;
};

inline void PrintTo(const Alert& a, std::ostream* os) {
    *os << "{" << a.entry << ", \"" << a.text0 << "\", \"" << a.text1 << "\"}";
}

// Every alert shown while the object lives, answered with item 1.
class AlertRecorder {
public:
    AlertRecorder() {
        alerts_ = &shown;
        set_alert_proc(&record);
    }
    ~AlertRecorder() {
        set_alert_proc(nullptr);
        alerts_ = nullptr;
    }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    std::vector<Alert> shown;

private:
    static int record(int entry, const AlertTexts& texts) {
        if (alerts_) alerts_->push_back({entry, texts[0], texts[1]});
        return 1;
    }
    static inline std::vector<Alert>* alerts_ = nullptr;
};

// A reset document of the program type, with no application or toolkit error left over.
inline Document fresh_doc(int program_type = 0) {
    app_error = 0;
    tk_set_error(0);
    Document doc;
    doc.program_type = static_cast<int16_t>(program_type);
    doc_reset(doc);
    return doc;
}

// The built strings file, open for the whole test program.
class StringsEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0) << "the strings file is not built";
    }
    void TearDown() override { str_close(); }
};

} // namespace orva_test
