// The lesson file: a small JSON object a teacher writes by hand or saves from the ensemble window.
//
//   {
//     "format": "skitaliya-lesson", "version": 1,
//     "title": "Коэффициент диффузии", "question": "Каким получится D?",
//     "mode": "Броуновская частица 2D (вязкое трение)", "dt": 0.1, "animation_speed": 1, "bins": 20,
//     "walkers": 1000, "steps": 1000, "seed": "12345", "predict_first": true,
//     "locked": ["mode", "seed"]
//   }
//
// "format", "version", "title" and "mode" are required (the mode by its name in the mode list);
// the others take the program's defaults. The seed is a string of digits (0..2^64 - 1), since a
// JSON number keeps only 53 bits; a whole number up to 2^53 is taken too. A file is read whole or
// refused whole: any unknown key, wrong type, value out of its limits, unknown mode or newer
// version refuses it with a message naming the field, and nothing of it is used.
#pragma once

#include "walk/files/lesson.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct LessonRead {
    std::optional<Lesson> lesson;
    QString error;  // empty when read; else "поле «dt»: …" or what is wrong with the file as a whole
};

// The largest file taken as a lesson: a lesson is a few hundred bytes.
inline constexpr qint64 lesson_file_limit = 1 << 20;

LessonRead parse_lesson(const QByteArray& text);
LessonRead read_lesson_file(const QString& path);

// The file's text for `lesson`, indented, every key written.
QByteArray lesson_json(const Lesson& lesson);
// Writes `lesson` to `path` atomically; the reason for a failure, empty on success.
QString write_lesson_file(const QString& path, const Lesson& lesson);
