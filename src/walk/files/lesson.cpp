// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/files/lesson.h"

#include "walk/text/number_format.h"

#include <cmath>
#include <utility>

namespace {

// Indexed by the LessonField's value, so the order must match the enum. A new field needs its key
// at the same position here and a larger lesson_field_count.
constexpr std::array<std::string_view, lesson_field_count> keys =
    {"mode", "dt", "animation_speed", "bins", "walkers", "steps", "seed", "predict_first", "conditions"};

// One row per limited number: the limits as the page's and the window's controls have them, and
// the decimals the message writes them with (0: a whole number).
struct Limit {
    LessonField field;
    double low, high;
    int decimals;
};
// Found by field, so the order of rows is free. The decimals must be enough to show the limits
// themselves: with 1 instead of 2, dt's lower limit 0.01 would be printed as 0.0.
constexpr Limit limits[] = {{LessonField::DT, 0.01, 1.0, 2},
                            {LessonField::ANIMATION_SPEED, 0.1, 5.0, 1},
                            {LessonField::BINS, 5, 50, 0},
                            {LessonField::WALKERS, 1, 100000, 0},
                            {LessonField::STEPS, 2, 10000, 0}};

}  // namespace

const std::array<std::string_view, lesson_field_count>& lesson_field_keys() { return keys; }

std::optional<LessonField> lesson_field_from_key(std::string_view key)
{
    for (int i = 0; i < lesson_field_count; ++i)
        if (keys[std::size_t(i)] == key) return LessonField(i);
    return std::nullopt;
}

bool lesson_mode_allowed(MovementMode mode) { return mode != MovementMode::CUSTOM; }

// Looks for the field's row in `limits`; a field without one, such as SEED, leaves the loop and
// passes with any value.
std::optional<LessonProblem> check_lesson_value(LessonField field, double value)
{
    for (const Limit& limit : limits) {
        if (limit.field != field) continue;
        const std::string key(keys[std::size_t(field)]);
        // Comes before the range test, so 60.5 bins is reported as not whole rather than as out of
        // range. Infinities and NaN skip this test and get the range message below.
        if (limit.decimals == 0 && std::isfinite(value) && value != std::floor(value))
            return LessonProblem{key, "ожидается целое число, а в файле " + format_decimal(value, 17)};
        // Both limits are allowed values: 5 and 50 bins pass, 4 and 51 do not.
        if (std::isfinite(value) && value >= limit.low && value <= limit.high) return std::nullopt;
        const std::string shown = std::isfinite(value) ? format_decimal(value, 17) : std::string("не число");
        return LessonProblem{key, shown + " вне допустимых значений от " + format_fixed(limit.low, limit.decimals) +
                                      " до " + format_fixed(limit.high, limit.decimals)};
    }
    return std::nullopt;
}

// Stops at the first problem, so a lesson with several faults reports them one at a time. The
// question, seed, prediction switch and locked fields are not examined here.
std::optional<LessonProblem> check_lesson(const Lesson& lesson)
{
    if (lesson.title.empty()) return LessonProblem{"title", "название задания не может быть пустым"};
    if (!lesson_mode_allowed(lesson.mode))
        return LessonProblem{"mode", "режим «" + std::string(display_name(lesson.mode)) +
                                         "» требует нарисованного распределения, а задание его не хранит"};
    // The order here decides which problem is reported: with dt = 5 and bins = 3 it is dt. The
    // cast to double can round walker counts above 2^53, but those are far beyond the limit of
    // 100000 and are refused either way.
    const std::pair<LessonField, double> values[] = {{LessonField::DT, lesson.dt},
                                                     {LessonField::ANIMATION_SPEED, lesson.animation_speed},
                                                     {LessonField::BINS, double(lesson.bins)},
                                                     {LessonField::WALKERS, double(lesson.walkers)},
                                                     {LessonField::STEPS, double(lesson.steps)}};
    for (const auto& [field, value] : values)
        if (auto problem = check_lesson_value(field, value)) return problem;
    // check_conditions gives only a reason, so the problem is filed under the key of the whole
    // group, not of a single condition.
    if (const std::optional<std::string> why = check_conditions(lesson.conditions))
        return LessonProblem{"conditions", *why};
    return std::nullopt;
}
