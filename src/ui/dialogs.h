// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one seam through which every message box, every question and the save dialog pass, so that
// tests can read what would be shown and answer it without blocking.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

enum class MessageKind { INFORMATION, WARNING, ERROR, QUESTION };

struct ShownMessage {
    MessageKind kind;
    QString title;
    QString text;
};

// Shows a modal message box (or hands it to the installed hook) and returns when it is closed.
// `kind` is one of the first three; a question goes through ask_question.
void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text);

// Asks a yes-or-no question in a modal box ("Да" / "Нет", "Нет" by default and on Esc) and returns
// true only for "Да". With a question hook installed the hook answers; otherwise, with a message
// hook installed, the question is handed to it as a QUESTION and answered "Нет".
bool ask_question(QWidget* parent, const QString& title, const QString& text);

struct SaveDialogRequest {
    QString default_suffix;  // without the dot, e.g. "txt"; also names the kind of file
    QStringList filters;     // in order, e.g. "Текстовые файлы (*.txt)"
    QString proposed_name;
    // Set by ask_save_file_name, not by the caller: the folder of the last path chosen for this
    // kind of file, kept between runs (AppSettings); empty before the first one (the dialog's own
    // start).
    QString start_folder = {};
};

// Asks for a path to save to, starting in the folder last used for the request's kind of file;
// an empty string when cancelled.
QString ask_save_file_name(QWidget* parent, SaveDialogRequest request);

// Asks for an existing file to open, with the request's filters, starting in the folder last used
// for its kind of file (shared with the save dialog); an empty string when cancelled.
QString ask_open_file_name(QWidget* parent, SaveDialogRequest request);

// A short form: a line, a longer text and a check box, under a title; "Сохранить" / "Отмена".
struct FormRequest {
    QString title;
    QString line_label;   // e.g. "Название:"
    QString text_label;   // e.g. "Вопрос для учеников:"
    QString check_label;  // e.g. "Запретить менять настройки"
};
struct FormAnswer {
    QString line;
    QString text;
    bool checked = false;
};
// Shows the form modally; none when cancelled.
std::optional<FormAnswer> ask_form(QWidget* parent, const FormRequest& request);

// A box of a few lines under a title, with a button that opens a long read-only text (a licence)
// in a scrolling window of its own; "Закрыть" closes either.
struct AboutBox {
    QString title;
    QString text;             // plain text; '\n' breaks lines
    QString document_button;  // the button's caption, e.g. "Текст лицензии"
    QString document_title;   // the long text's window title
    QString document;         // the long text, shown as it is (monospace, not wrapped)
};
// Shows the box modally (or hands it to the installed hook) and returns when it is closed.
void show_about_box(QWidget* parent, const AboutBox& box);

using MessageHook = std::function<void(const ShownMessage&)>;
using SaveDialogHook = std::function<QString(const SaveDialogRequest&)>;
using QuestionHook = std::function<bool(const ShownMessage&)>;
using OpenDialogHook = std::function<QString(const SaveDialogRequest&)>;
using FormHook = std::function<std::optional<FormAnswer>(const FormRequest&)>;
using AboutBoxHook = std::function<void(const AboutBox&)>;

// Tests: replace the real boxes and dialog (an empty function restores them).
void set_message_hook(MessageHook hook);
void set_save_dialog_hook(SaveDialogHook hook);
void set_question_hook(QuestionHook hook);
void set_open_dialog_hook(OpenDialogHook hook);
void set_form_hook(FormHook hook);
void set_about_box_hook(AboutBoxHook hook);
