// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The lesson file: a small JSON object a teacher writes by hand or saves from the ensemble window.
//
//   {
//     "format": "skitaliya-lesson", "version": 1,
//     "title": "Коэффициент диффузии", "question": "Каким получится D?",
//     "mode": "Броуновская частица 2D (вязкое трение)", "dt": 0.1, "animation_speed": 1, "bins": 20,
//     "walkers": 1000, "steps": 1000, "seed": "12345", "predict_first": true,
//     "conditions": {"wall": 10},
//     "locked": ["mode", "seed"]
//   }
//
// "format", "version", "title" and "mode" are required (the mode by its name in the mode list);
// the others take the program's defaults. The seed is a string of digits (0..2^64 - 1), since a
// JSON number keeps only 53 bits; a whole number up to 2^53 is taken too. "conditions" holds the
// laboratory conditions that are on, by their keys in condition_table.h. A file is read whole or
// refused whole: any unknown key, wrong type, value out of its limits, unknown mode or newer
// version refuses it with a message naming the field, and nothing of it is used.
#pragma once

#include "walk/files/byte_sink.h"
#include "walk/files/lesson.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct LessonRead {
    std::optional<Lesson> lesson;
    // UTF-8; empty when read, else "поле «dt»: …" or what is wrong with the text as a whole.
    std::string error;
};

// The largest file taken as a lesson: a lesson is a few hundred bytes.
inline constexpr std::size_t lesson_file_limit = 1 << 20;

// The lesson in `text` (UTF-8), or why it is refused. Any text is answered, none throws.
LessonRead parse_lesson(std::string_view text);

// The file's text for `lesson`: indented, every key written, the keys in alphabetical order.
std::string lesson_text(const Lesson& lesson);
// The same text handed to `sink`; whether it took it.
bool write_lesson(const Lesson& lesson, const ByteSink& sink);
