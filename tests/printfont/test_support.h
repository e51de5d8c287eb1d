// Helpers of the printer-font tests: a scratch directory, files written into it, environment
// variables set for one test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/printer/printer_files.h"
#include "platform/dos/internal/dos_internal.h"
#include "printfont/prt.h"

namespace prt_test {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

inline std::string read_file(const fs::path& p) {
    std::string out;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

inline void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Each test runs in a fresh directory of its own, with no printer directory set and the
// printer sink (printer.out) in that directory.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        dir_ = fs::temp_directory_path() /
               ("prt_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        unsetenv("PRTDIR");
        setenv("YX_PRINTER", (dir_ / "printer.out").c_str(), 1);
    }
    void TearDown() override {
        prt_finish();
        // The printer sink is opened once a process; the next test gets its own.
        dos::internal::printer_close();
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
        unsetenv("YX_PRINTER");
    }
    fs::path path(const std::string& name) const { return dir_ / name; }
    void put(const std::string& name, const std::string& bytes) const {
        write_file(path(name), bytes);
    }
    std::string get(const std::string& name) const { return read_file(path(name)); }

    // Renders `text` into the plain file or printer named `output` and returns what was written
    // to `result` (a file in the test directory).
    std::string render(const std::string& output, const std::string& text,
                       const std::string& result) {
        EXPECT_TRUE(prt_open(output));
        prt_write(text);
        EXPECT_TRUE(prt_finish());
        return get(result);
    }

    fs::path dir_;
    fs::path old_cwd_;
};

inline std::string font_file(const std::vector<printer_files::Font>& fonts) {
    std::string error;
    std::string f = printer_files::font_file(fonts, error);
    EXPECT_EQ(error, "");
    return f;
}

inline std::string description_file(const printer_files::Description& d) {
    std::string error;
    std::string f = printer_files::description_file(d, error);
    EXPECT_EQ(error, "");
    return f;
}

// The code byte that leads printer codes towards a description.
inline constexpr char C = 25;

} // namespace prt_test
