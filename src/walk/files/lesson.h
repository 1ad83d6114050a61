// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A lesson: a question for a class and the set-up it is asked about (the simulation page's mode,
// dt, animation speed and bins, the ensemble window's walkers, steps, seed and prediction switch),
// with the settings the students may not change: the values and their limits, checked as a whole
// before anything is applied. The file's text is lesson_file.h.
#pragma once

#include "walk/ensemble/ensemble_conditions.h"
#include "walk/laws/movement_mode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// The settings a lesson may lock, in the file's order.
enum class LessonField { MODE, DT, ANIMATION_SPEED, BINS, WALKERS, STEPS, SEED, PREDICT_FIRST, CONDITIONS };

inline constexpr int lesson_field_count = 9;

struct Lesson {
    std::string title;     // UTF-8, not empty
    std::string question;  // UTF-8, may be empty
    MovementMode mode = MovementMode::BROWNIAN_2D;
    double dt = 0.1;               // seconds, 0.01..1
    double animation_speed = 1.0;  // 0.1..5
    int bins = 50;                 // 5..50
    std::uint64_t walkers = 1000;  // 1..100 000
    int steps = 1000;              // 2..10 000
    std::uint64_t seed = 1;
    bool predict_first = false;
    EnsembleConditions conditions;  // the ensemble window's "Условия"; all off by default
    std::set<LessonField> locked;

    bool operator==(const Lesson&) const = default;
};

// The newest format version this program reads. It writes version 1 for a lesson without
// conditions (any version of the program reads it) and 2 for one with them, so that a program
// that knows no conditions says the file is newer than it reads rather than dropping them.
inline constexpr int lesson_format_version = 2;
inline int lesson_version_needed(const Lesson& lesson) { return lesson.conditions.any() ? 2 : 1; }

// Every field's key in the file, in LessonField order ("mode", "dt", ...).
const std::array<std::string_view, lesson_field_count>& lesson_field_keys();
std::optional<LessonField> lesson_field_from_key(std::string_view key);

// The modes a lesson may set: every mode but CUSTOM (a lesson carries no drawing).
bool lesson_mode_allowed(MovementMode mode);

// What is wrong with a lesson: the field's key in the file and the reason, in Russian (UTF-8).
struct LessonProblem {
    std::string field;
    std::string reason;
};

// Whether `value` may stand in the numeric field `field` (dt, animation speed, bins, walkers,
// steps: within their controls' limits, and whole where the field counts); the problem if not.
// Other fields take any value here.
std::optional<LessonProblem> check_lesson_value(LessonField field, double value);

// The first value out of its limits, in the order of the struct's fields (the conditions as
// check_conditions judges them); none when all hold.
std::optional<LessonProblem> check_lesson(const Lesson& lesson);
