// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target for the lesson file's reader: any text is either refused whole, with a message that
// names the field or says the text is no lesson, or taken whole, within every limit, and written
// back to a text that reads as the same lesson. Built by tools/run_fuzz.sh, outside the CMake build.
#include "walk/ensemble/ensemble_conditions.h"
#include "walk/files/lesson_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition, const char* what, std::string_view detail)
{
    if (condition) return;
    std::fprintf(stderr, "violated: %s (%.*s)\n", what, int(detail.size()), detail.data());
    std::abort();
}

// Whether `text` is well-formed UTF-8 (a message quotes the file's keys and names).
bool valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

bool is_blank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size > lesson_file_limit) return 0;  // the file reader refuses these before parsing
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const LessonRead read = parse_lesson(text);

    if (!read.lesson) {
        require(!read.error.empty(), "a refusal says why", text);
        require(valid_utf8(read.error), "the message is UTF-8", read.error);
        require(read.error.starts_with("поле «") || read.error.starts_with("файл не в формате"),
                "the message names the field or the file", read.error);
        return 0;
    }

    require(read.error.empty(), "a lesson taken has no message", read.error);
    const Lesson& lesson = *read.lesson;
    const std::optional<LessonProblem> problem = check_lesson(lesson);
    require(!problem, "a lesson taken is within its limits", problem ? problem->reason : std::string());
    require(!check_conditions(lesson.conditions), "its conditions can run", conditions_text(lesson.conditions));
    require(!is_blank(lesson.title), "its title is not blank", lesson.title);
    require(lesson.bins >= 5 && lesson.bins <= 50 && lesson.steps >= 2 && lesson.steps <= 10000 &&
                lesson.walkers >= 1 && lesson.walkers <= 100000 && lesson.dt >= 0.01 && lesson.dt <= 1.0,
            "its numbers are within the controls' limits", lesson.title);
    for (LessonField field : lesson.locked)
        require(int(field) >= 0 && int(field) < lesson_field_count, "it locks known fields", lesson.title);

    // Taken whole: what is written of it reads back as the same lesson.
    const std::string written = lesson_text(lesson);
    const LessonRead again = parse_lesson(written);
    require(again.lesson.has_value(), "its own text is taken", again.error);
    require(*again.lesson == lesson, "its own text reads as the same lesson", written);
    return 0;
}
