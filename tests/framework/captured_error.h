// What the framework wrote on standard error during a test, with the CR of each CR LF line
// end taken out (the DOS streams write text with CR LF).
#pragma once

#include <gtest/gtest.h>

#include <string>

inline void capture_error() {
    testing::internal::CaptureStderr();
}

inline std::string captured_error() {
    std::string text = testing::internal::GetCapturedStderr();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}
