/*
 * Validates a lesson and maps its field keys to enumerators. The check walks the fields in a fixed
 * order and hands back the first problem as a key plus a Russian message, or nothing when the
 * lesson is acceptable. Numeric fields share one range helper fed by constant limit rows.
 */
#include "walk/lesson.h"

#include "walk/number_format.h"

#include <cmath>

namespace {

// The position of a key is the integer value of its LessonField, because the lookup below casts
// the index; reorder both together.
constexpr std::array<std::string_view, lesson_field_count> keys = {
    "mode", "dt", "animation_speed", "bins", "walkers", "steps", "seed", "predict_first"};

// One row per limited number: its key, the limits as the page's controls have them, and the
// decimals the message writes them with.
struct Limit {
    std::string_view key;
    double low, high;
    int decimals;
};
constexpr Limit dt_limit{"dt", 0.01, 1.0, 2};
constexpr Limit speed_limit{"animation_speed", 0.1, 5.0, 1};
constexpr Limit bins_limit{"bins", 5, 50, 0};
constexpr Limit walkers_limit{"walkers", 1, 100000, 0};
constexpr Limit steps_limit{"steps", 2, 10000, 0};

// Both limits are inclusive, and nullopt means the value is fine. For example, dt = 0.005 is below
// 0.01, so the message gives the range as 0.01 to 1.00, with the row's two decimals.
std::optional<LessonProblem> outside(const Limit& limit, double value)
{
    if (std::isfinite(value) && value >= limit.low && value <= limit.high) return std::nullopt;
    // NaN and infinities are worded as "not a number" instead of being formatted.
    const std::string shown = std::isfinite(value) ? format_decimal(value, 17) : std::string("не число");
    return LessonProblem{std::string(limit.key), shown + " вне допустимых значений от " +
                                                     format_fixed(limit.low, limit.decimals) + " до " +
                                                     format_fixed(limit.high, limit.decimals)};
}

}  // namespace

const std::array<std::string_view, lesson_field_count>& lesson_field_keys() { return keys; }

// Matches the whole key exactly, including case; an unknown key gives nullopt.
std::optional<LessonField> lesson_field_from_key(std::string_view key)
{
    for (int i = 0; i < lesson_field_count; ++i)
        if (keys[std::size_t(i)] == key) return LessonField(i);
    return std::nullopt;
}

bool lesson_mode_allowed(MovementMode mode) { return mode != MovementMode::CUSTOM; }

std::optional<LessonProblem> check_lesson(const Lesson& lesson)
{
    if (lesson.title.empty()) return LessonProblem{"title", "название задания не может быть пустым"};
    if (!lesson_mode_allowed(lesson.mode))
        return LessonProblem{"mode", "режим «" + std::string(display_name(lesson.mode)) +
                                         "» требует нарисованного распределения, а задание его не хранит"};
    // Order matters when several fields are wrong: only the first failure is reported, so a caller
    // sees the next one after correcting it.
    if (auto p = outside(dt_limit, lesson.dt)) return p;
    if (auto p = outside(speed_limit, lesson.animation_speed)) return p;
    if (auto p = outside(bins_limit, lesson.bins)) return p;
    if (auto p = outside(walkers_limit, double(lesson.walkers))) return p;
    if (auto p = outside(steps_limit, lesson.steps)) return p;
    return std::nullopt;
}
