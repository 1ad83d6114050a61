// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/lesson_files.h"

#include "ui/dialogs.h"
#include "ui/streamed_file.h"
#include "ui/text.h"

#include <QFile>

// Moves lessons between files and Lesson values, with each failure handed back as Russian text for
// the user. Reading gives a lesson or the reason there is none; writing streams the model's text
// to disk and returns an empty string on success. Saving checks the lesson before it asks for a
// path, so a lesson out of its limits never gets as far as the dialog.
LessonFileRead read_lesson_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt,
                QStringLiteral("не удалось открыть %1\n%2").arg(path, russian_file_reason(file.errorString()))};
    if (file.size() > qint64(lesson_file_limit))
        return {std::nullopt, QStringLiteral("файл %1 слишком велик для задания").arg(path)};
    // Asks for one byte above the limit: the read stays bounded if the file has grown since the
    // size check, and a text that is too long reaches parse_lesson as too long, not cut to an
    // allowed length.
    const QByteArray text = file.read(qint64(lesson_file_limit) + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt,
                QStringLiteral("не удалось прочитать %1\n%2").arg(path, russian_file_reason(file.errorString()))};
    LessonRead read = parse_lesson(std::string_view(text.constData(), std::size_t(text.size())));
    return {std::move(read.lesson), to_qstring(read.error)};
}

QString write_lesson_file(const QString& path, const Lesson& lesson)
{
    return write_file_streamed(path, [&](auto&& sink) { return write_lesson(lesson, sink); });
}

void save_lesson_as(QWidget* parent, const Lesson& lesson)
{
    if (const std::optional<LessonProblem> problem = check_lesson(lesson)) {
        show_message(parent, MessageKind::ERROR, QStringLiteral("Задание не сохранено"),
                     QStringLiteral("поле «%1»: %2").arg(to_qstring(problem->field), to_qstring(problem->reason)));
        return;
    }
    const QString path = ask_save_file_name(parent, {QStringLiteral("json"),
                                                     {QStringLiteral("Задания (*.json)")},
                                                     QStringLiteral("задание.json")});
    // No path means nothing to write, so the save ends without a message.
    if (path.isEmpty()) return;
    const QString reason = write_lesson_file(path, lesson);
    if (!reason.isEmpty())
        show_message(parent, MessageKind::ERROR, QStringLiteral("Ошибка сохранения"),
                     QStringLiteral("Не удалось сохранить файл:\n") + reason);
}
