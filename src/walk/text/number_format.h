// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one way a number with a fixed count of decimals is written wherever the user reads it (the
// panel's labels, the charts' boxes and titles, the history file): as C's printf writes it in the
// C locale, with a point for the decimal mark whatever the process's locale, and an exact half
// rounded to the even digit (0.125 with two decimals is "0.12", 6.25 with one is "6.2"), so they
// agree digit for digit. Whole numbers are written as they are; CSV cells take their shortest
// round-trip form (csv_writer.h). Tick labels are the one exception: the chart library writes
// them itself, to 6 significant digits with trailing zeros dropped, in the C locale, and the 3D
// view writes its own the same way, so that every axis of the program reads alike.
#pragma once

#include <string>

// `value` in fixed-point notation with exactly `decimals` digits after the point (none and no point
// for 0), correctly rounded from the double's exact value: "%.*f" of the C locale. A negative value
// keeps its minus sign also when it rounds to zero ("-0.00"); NaN and infinities read "nan", "inf"
// and "-inf". `decimals` is clamped to 0..17.
std::string format_fixed(double value, int decimals);

// The fewest decimals (0..17) with which `value` written in fixed-point notation reads back as the
// same double: 1 for 0.1, 2 for 0.25, 0 for 3; 17 for values that need more (or are not finite).
int fixed_decimals(double value);

// `value` rounded to `decimals` places (0..17), with trailing zeros and a trailing point dropped:
// the value meant by a sum of steps of that precision, without its binary noise
// (0.30000000000000004 with one decimal is "0.3", 99.69999999999861 is "99.7", 2.0 is "2").
// Values of 1e15 and more in size, and those not finite, are written as format_fixed would not be
// short: in their shortest round-trip form.
std::string format_decimal(double value, int decimals);
