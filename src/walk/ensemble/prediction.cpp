// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/prediction.h"

#include <charconv>
#include <cmath>
#include <string>

std::optional<double> parse_prediction(std::string_view text, bool negative_allowed)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // A decimal comma, as Russian is written; from_chars reads the C locale's point whatever the
    // process's locale.
    std::string number(text);
    // This sign takes several bytes in UTF-8, so it is replaced as a string. from_chars knows only
    // "-", hence "−0,5" becomes "-0.5".
    static constexpr std::string_view minus = "\u2212";
    if (number.starts_with(minus)) number.replace(0, minus.size(), "-");
    // Every comma turns into a point, so "1,000" reads as 1, while "1,2,3" stops at the second
    // point and is refused below.
    for (char& c : number)
        if (c == ',') c = '.';
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    // from_chars also accepts "inf" and "nan", which are dropped here.
    if (!std::isfinite(value) || (value < 0.0 && !negative_allowed)) return std::nullopt;
    return value + 0.0;  // -0 reads as 0
}

std::optional<double> prediction_relative_error(double predicted, double exact)
{
    if (exact == 0.0 || !std::isfinite(exact)) return std::nullopt;
    // Dividing by the signed exact value makes the sign tell the size: −1 predicted for −2 gives
    // −0.5, too small in magnitude.
    return (predicted - exact) / exact;
}
