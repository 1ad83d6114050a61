// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::string format_fixed(double value, int decimals)
{
    // to_chars is locale-independent and rounds the exact binary value, ties to even, like glibc's
    // printf. The buffer holds the longest result: a sign, the 309 digits of the largest double,
    // the point and 17 decimals.
    char buffer[340];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(decimals, 0, 17));
    return std::string(buffer, result.ptr);
}

int fixed_decimals(double value)
{
    if (!std::isfinite(value)) return 17;
    char buffer[340];
    for (int decimals = 0; decimals < 17; ++decimals) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        double back = 0.0;
        std::from_chars(buffer, written.ptr, back);
        if (back == value) return decimals;
    }
    return 17;
}

std::string format_decimal(double value, int decimals)
{
    char buffer[340];
    if (!std::isfinite(value) || std::abs(value) >= 1e15) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, written.ptr);
    }
    std::string text = format_fixed(value, decimals);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}
