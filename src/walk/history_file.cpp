/*
 * Turns a walk into tab-separated text: `#` lines with the mode, time step and record count, then
 * one row of time, x and y per record. The text is built whole in memory and returned; nothing is
 * written to disk here.
 */
#include "walk/history_file.h"

#include "walk/number_format.h"
#include "walk/walk.h"

#include <charconv>
#include <string_view>

namespace {

#ifdef _WIN32
// Line ends are already the platform's own, so a text-mode stream on Windows would double the
// `\r`.
constexpr std::string_view line_end = "\r\n";
#else
constexpr std::string_view line_end = "\n";
#endif

// "%.6f" through the one number formatting routine (its buffer also holds the longest doubles).
void append_fixed6(std::string& out, double value) { out += format_fixed(value, 6); }

std::string shortest_with_decimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // A whole value such as 1 comes out as "1" and becomes "1.0"; 0.1 is left alone.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

void append_line(std::string& out, std::string_view line)
{
    out += line;
    out += line_end;
}

}  // namespace

std::string history_file_text(const Walk& walk)
{
    const std::size_t count = walk.record_count();
    std::string out;
    out.reserve(200 + count * 40);
    append_line(out, "# История движения частицы");
    append_line(out, "# Режим: " + std::string(display_name(walk.mode())));
    append_line(out, "# Шаг времени (dt): " + shortest_with_decimal(walk.dt()));
    append_line(out, "# Всего шагов: " + std::to_string(count));
    append_line(out, "# Время, X, Y");
    append_line(out, "#" + std::string(50, '-'));
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<const double> position = walk.trajectory(i);
        // Multiplying the index avoids the rounding error that repeated addition of dt would
        // gather.
        append_fixed6(out, double(i) * walk.dt());
        out += '\t';
        append_fixed6(out, position.empty() ? 0.0 : position[0]);
        out += '\t';
        // A one-dimensional walk still fills the third column, with 0.000000.
        append_fixed6(out, position.size() < 2 ? 0.0 : position[1]);
        out += line_end;
    }
    return out;
}
