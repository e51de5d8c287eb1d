// Helpers of the document tests: a scratch directory, the strings file opened once, a
// recording stand-in for the toolkit's alert, and a freshly reset document.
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
#include "tests/support/files.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

namespace orva_test {

namespace fs = std::filesystem;

inline const fs::path kCases = fs::path(YX_SOURCE_DIR) / "tests/orva/cases";

// A fresh directory, removed with what is in it when the object ends.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "yxorva-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    fs::path write(const std::string& name, const std::string& bytes) const {
        test_support::write_file(path_ / name, bytes);
        return path_ / name;
    }
    std::string read(const std::string& name) const {
        return test_support::read_file(path_ / name);
    }

private:
    fs::path path_;
};

// Line ends as the writer puts them: CR LF.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Bytes that differ from a golden file are kept beside the tests as NAME, for a look.
inline void keep_actual(const std::string& name, const std::string& bytes) {
    fs::path dir = fs::current_path() / "orva-actual";
    fs::create_directories(dir);
    test_support::write_file(dir / name, bytes);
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
