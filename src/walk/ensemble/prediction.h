// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A student's prediction of a number the ensemble measures (the diffusion coefficient D), entered
// before the run and compared with the measurement and the exact value after the reveal.
#pragma once

#include <optional>
#include <string_view>

// The prediction written in `text`: a decimal number with a point or a comma ("0,05", "5e-2"),
// blanks around it ignored; none for an empty text, anything else, a value that is not finite or
// one below 0 (a diffusion coefficient is never negative) unless `negative_allowed` (a mean
// position under drift may be). A leading "−" (the minus sign) reads as "-".
std::optional<double> parse_prediction(std::string_view text, bool negative_allowed = false);

// (predicted - exact) / exact: +0.1 for a prediction 10 % too high; none when exact is 0.
std::optional<double> prediction_relative_error(double predicted, double exact);
