// The shipped strings file holds every entry ORVA and its toolkit fetch: the toolkit's 1 to 55,
// the application's 100 to 264 and the explanations of the exit report's error codes.
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> required_entries() {
    std::vector<int> n;
    // Entry 6 is never fetched.
    for (int i = 1; i <= 55; ++i) {
        if (i != 6) n.push_back(i);
    }
    for (int i = 100; i <= 264; ++i)
        n.push_back(i);
    // The exit report's explanations: the display library's codes 1 to 9, the toolkit's 100 to
    // 103 and 108, 200 to 216 and 218 to 221 (217 is no code; 104 to 107 are built in).
    for (int c = 1; c <= 9; ++c)
        n.push_back(16000 + c);
    for (int c : {100, 101, 102, 103, 108})
        n.push_back(16000 + c);
    for (int c = 200; c <= 221; ++c) {
        if (c != 217) n.push_back(16000 + c);
    }
    return n;
}

TEST(ShippedStrings, EveryEntryOrvaFetchesIsThere) {
    ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
    for (int n : required_entries()) {
        const char* text = str_get(n, true);
        EXPECT_NE(text, nullptr) << "entry " << n << " is missing";
        if (!text) continue;
        EXPECT_NE(text[0], '\0') << "entry " << n << " is empty";
        str_release(n);
    }
    str_close();
    tk_set_error(0);
}

} // namespace
