// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/files/history_file.h"

#include "walk/particle/walk.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

#ifdef _WIN32
// The ending is already the platform's own, so a sink must store the bytes unchanged. A Windows
// file opened in text mode would expand the "\n" again and give "\r\r\n".
constexpr std::string_view line_end = "\r\n";
#else
constexpr std::string_view line_end = "\n";
#endif

// to_chars without a precision gives the fewest digits that read back as the same double, and no
// point for a whole number: 1 becomes "1.0", while 0.1 stays "0.1".
std::string shortest_with_decimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

void append_line(std::string& out, std::string_view line)
{
    out += line;
    out += line_end;
}

// Room for one data line: three fields of at most a sign, 309 digits, the point and six decimals
// (to_chars writes them all for the largest doubles), two tabs and the line ending.
constexpr std::size_t longest_line = 3 * 317 + 2 + 2;

// "%.6f" without the C locale's influence: to_chars is locale-independent and correctly rounded.
char* write_fixed6(char* at, double value)
{
    // Needs 317 free bytes at `at`: a sign, 309 digits, the point and six decimals. No terminating
    // zero is written; the returned pointer is where the next character goes.
    return std::to_chars(at, at + 317, value, std::chars_format::fixed, 6).ptr;
}

}  // namespace

bool write_history_file(const Walk& walk, const ByteSink& sink)
{
    const std::size_t count = walk.record_count();
    std::string header;
    append_line(header, "# История движения частицы");
    append_line(header, "# Режим: " + std::string(display_name(walk.mode())));
    append_line(header, "# Шаг времени (dt): " + shortest_with_decimal(walk.dt()));
    append_line(header, "# Всего шагов: " + std::to_string(count));
    append_line(header, "# Время, X, Y");
    append_line(header, "#" + std::string(50, '-'));
    if (!sink(header)) return false;

    const std::size_t d = std::size_t(walk.dimension());
    const double* record = walk.trajectory_flat().data();
    const double dt = walk.dt();
    std::string piece(history_piece_bytes, '\0');
    char* const begin = piece.data();
    char* at = begin;
    for (std::size_t i = 0; i < count; ++i, record += d) {
        // Checked before a line is begun, so the unchecked writes below stay inside the buffer and
        // no line is split between pieces. longest_line is 955, so a piece is handed over once it
        // holds more than 65536 - 955 = 64581 bytes.
        if (std::size_t(at - begin) + longest_line > history_piece_bytes) {
            if (!sink(std::string_view(begin, std::size_t(at - begin)))) return false;
            at = begin;
        }
        at = write_fixed6(at, double(i) * dt);
        *at++ = '\t';
        // Coordinates the walk lacks are not read: in one dimension record[1] would be the next
        // position's x, or lie past the end after the last one.
        at = write_fixed6(at, d < 1 ? 0.0 : record[0]);
        *at++ = '\t';
        at = write_fixed6(at, d < 2 ? 0.0 : record[1]);
        at = std::copy(line_end.begin(), line_end.end(), at);
    }
    // A walk without records leaves the buffer empty; the sink then gets only the header, not an
    // empty piece.
    return at == begin || sink(std::string_view(begin, std::size_t(at - begin)));
}

std::string history_file_text(const Walk& walk)
{
    std::string out;
    // An estimate that only saves reallocations; longer text still fits, as the string grows.
    out.reserve(200 + walk.record_count() * 40);
    write_history_file(walk, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}
