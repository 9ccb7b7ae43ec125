#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

// A screen text must never show what printf makes of NaN or infinity.
inline void expectReadable(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(lower.find("nan"), std::string::npos) << text;
    EXPECT_EQ(lower.find("inf"), std::string::npos) << text;
}
