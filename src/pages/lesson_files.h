// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Lesson files on disk: read, written atomically, and saved through the save dialog. The file's
// text is the model's (walk/files/lesson_file.h); here are the file system and the user's boxes.
#pragma once

#include "walk/files/lesson_file.h"

#include <QString>
#include <optional>

class QWidget;

struct LessonFileRead {
    std::optional<Lesson> lesson;
    QString error;  // empty when read; else "поле «dt»: …", what is wrong with the file, or why it could not be read
};

// The lesson in the file at `path`: a file that cannot be opened or read, or is larger than
// lesson_file_limit, is refused with the reason, as is one parse_lesson refuses.
LessonFileRead read_lesson_file(const QString& path);
// Writes `lesson` to `path` atomically; the reason for a failure, empty on success.
QString write_lesson_file(const QString& path, const Lesson& lesson);

// "💾 Сохранить как задание…": a lesson out of its limits is reported in a box and not written;
// else the user is asked for a path and the lesson written there atomically, a failure reported.
void save_lesson_as(QWidget* parent, const Lesson& lesson);
