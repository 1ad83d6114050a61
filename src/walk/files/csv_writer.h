// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Streamed CSV text of numeric tables (the charts' data).
#pragma once

#include "walk/files/byte_sink.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// Writes a header row and rows of numbers as comma-separated text with "\n" line ends, in pieces
// of at most about 64 KiB handed to a sink, so a table of any length needs no more memory than
// one piece. Numbers are written independently of any locale (std::to_chars): whole numbers in
// decimal, reals in their shortest form that reads back to the same double ("0.1", "1e-07",
// "-0", "inf", "nan").
//
// Usage: header(...), then per row number()/whole()/blank() for each cell and end_row(), then
// finish().
class CsvWriter {
public:
    // `sink` receives the text in order; when it refuses a piece the writer stops writing and
    // finish() reports false.
    explicit CsvWriter(ByteSink sink);

    // Column names, written as given (they must not need quoting: no commas, quotes or line ends).
    void header(std::initializer_list<std::string_view> names);
    void header(std::span<const std::string> names);

    // A line "# text" of its own, before the header (the settings a table was made with); the
    // text must not hold line ends.
    void comment(std::string_view text);

    void number(double value);
    // `value` as the quantity it stands for, of `decimals` decimals: format_decimal (a time that
    // is a sum of steps of dt, without the sum's rounding noise).
    void decimal(double value, int decimals);
    void whole(std::int64_t value);
    // An empty cell: no value in this column for this row.
    void blank();
    void end_row();

    // Hands the rest to the sink. True when every piece was taken.
    bool finish();

private:
    void name(std::string_view name);
    void separate();
    void flush();

    static constexpr std::size_t capacity = 1 << 16;
    // Room kept free beyond `capacity`: more than a separator, the longest number (24 chars) and a
    // line end.
    static constexpr std::size_t reserve = 64;

    ByteSink sink_;
    std::array<char, capacity + reserve> buffer_{};
    std::size_t used_ = 0;
    bool row_started_ = false;
    bool ok_ = true;
};
