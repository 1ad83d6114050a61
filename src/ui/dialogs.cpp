// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs.h"

#include "ui/app_settings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// Shows the program's modal boxes, forms and file dialogs, and lets a replaceable function stand
// in for each kind. The hooks are function-local statics, empty at first; each public function
// looks at its hook before building any widget, and a set hook answers in place of the user. The
// file dialogs also go through AppSettings, reading the last folder before asking and storing the
// new one after a path is chosen, with or without a hook. Real dialogs live on the stack and run
// with exec(), so a call returns only once the window is closed.
MessageHook& message_hook()
{
    static MessageHook hook;
    return hook;
}
SaveDialogHook& save_dialog_hook()
{
    static SaveDialogHook hook;
    return hook;
}
QuestionHook& question_hook()
{
    static QuestionHook hook;
    return hook;
}
OpenDialogHook& open_dialog_hook()
{
    static OpenDialogHook hook;
    return hook;
}
FormHook& form_hook()
{
    static FormHook hook;
    return hook;
}
AboutBoxHook& about_box_hook()
{
    static AboutBoxHook hook;
    return hook;
}

// The long text behind an about box's button, read-only and scrolling, about 80 columns wide.
void show_document(QWidget* parent, const QString& title, const QString& text)
{
    // The dialog owns the widgets created below, so they are destroyed with it when the function
    // returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("about_document"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text, &dialog);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The fixed font is set before the metrics are taken, since the minimum size is counted in its
    // characters. The width is that of 82 zeros, two more than the 80 columns of text, and the
    // height is 30 lines.
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics metrics(view->font());
    view->setMinimumSize(metrics.horizontalAdvance(QString(82, QLatin1Char('0'))), 30 * metrics.lineSpacing());
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}
}  // namespace

void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text)
{
    if (message_hook()) {
        message_hook()({kind, title, text});
        return;
    }
    switch (kind) {
    case MessageKind::INFORMATION: QMessageBox::information(parent, title, text); break;
    case MessageKind::WARNING: QMessageBox::warning(parent, title, text); break;
    case MessageKind::ERROR: QMessageBox::critical(parent, title, text); break;
    // Reached only without a message hook. The answer is dropped, so a caller that needs it must
    // call ask_question itself.
    case MessageKind::QUESTION: ask_question(parent, title, text); break;
    }
}

bool ask_question(QWidget* parent, const QString& title, const QString& text)
{
    const ShownMessage question{MessageKind::QUESTION, title, text};
    // The question hook comes first because it alone can answer yes; the message hook returns
    // nothing, so a question it receives counts as declined.
    if (question_hook()) return question_hook()(question);
    if (message_hook()) {
        message_hook()(question);
        return false;
    }
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

QString ask_save_file_name(QWidget* parent, SaveDialogRequest request)
{
    // `request` is the function's own copy, so filling in the folder does not touch the caller's.
    // It is set before the hook is consulted, so a hook sees the same start folder as the real
    // dialog.
    request.start_folder = AppSettings().last_folder(request.default_suffix);
    QString path;
    if (save_dialog_hook()) {
        path = save_dialog_hook()(request);
    } else {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Holds until the user picks another filter; the connection below then replaces it.
        dialog.setDefaultSuffix(request.default_suffix);
        dialog.setNameFilters(request.filters);
        // A name typed without an extension gets the one of the type chosen ("PDF (*.pdf)": "pdf");
        // a filter without one ("*.*") keeps the last.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            // Only the first extension in a filter counts: "Images (*.png *.jpg)" would give
            // "png".
            static const QRegularExpression extension(QStringLiteral("\\*\\.(\\w+)"));
            if (const QRegularExpressionMatch match = extension.match(filter); match.hasMatch())
                dialog.setDefaultSuffix(match.captured(1));
        });
        if (!request.start_folder.isEmpty()) dialog.setDirectory(request.start_folder);
        dialog.selectFile(request.proposed_name);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    // A cancelled dialog leaves the remembered folder alone. The key is the request's suffix, not
    // the extension chosen: a request for "png" saved as /home/u/a.pdf stores /home/u under "png".
    if (!path.isEmpty()) AppSettings().set_last_folder(request.default_suffix, QFileInfo(path).absolutePath());
    return path;
}

QString ask_open_file_name(QWidget* parent, SaveDialogRequest request)
{
    // Uses the same key as ask_save_file_name, so a folder chosen for saving "txt" is where
    // opening "txt" begins, and the other way round.
    request.start_folder = AppSettings().last_folder(request.default_suffix);
    QString path;
    if (open_dialog_hook()) {
        path = open_dialog_hook()(request);
    } else {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Lets the user accept only a file that is already there, so no default suffix or proposed
        // name is passed on.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(request.filters);
        if (!request.start_folder.isEmpty()) dialog.setDirectory(request.start_folder);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (!path.isEmpty()) AppSettings().set_last_folder(request.default_suffix, QFileInfo(path).absolutePath());
    return path;
}

void set_message_hook(MessageHook hook) { message_hook() = std::move(hook); }
void set_save_dialog_hook(SaveDialogHook hook) { save_dialog_hook() = std::move(hook); }
void set_question_hook(QuestionHook hook) { question_hook() = std::move(hook); }
void set_open_dialog_hook(OpenDialogHook hook) { open_dialog_hook() = std::move(hook); }
void set_form_hook(FormHook hook) { form_hook() = std::move(hook); }
void set_about_box_hook(AboutBoxHook hook) { about_box_hook() = std::move(hook); }

std::optional<FormAnswer> ask_form(QWidget* parent, const FormRequest& request)
{
    // A hook that returns no value plays the part of a user who cancels.
    if (form_hook()) return form_hook()(request);
    QDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    auto* layout = new QFormLayout(&dialog);
    auto* line = new QLineEdit(&dialog);
    auto* text = new QPlainTextEdit(&dialog);
    auto* check = new QCheckBox(request.check_label, &dialog);
    layout->addRow(request.line_label, line);
    layout->addRow(request.text_label, text);
    layout->addRow(check);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Esc and closing the window end here too, not just the cancel button.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The fields are not checked: accepting an untouched form gives an answer with empty texts,
    // which the caller must tell apart from none. The widgets can still be read because `dialog`
    // lives until the return.
    return FormAnswer{line->text(), text->toPlainText(), check->isChecked()};
}

void show_about_box(QWidget* parent, const AboutBox& box)
{
    if (about_box_hook()) {
        about_box_hook()(box);
        return;
    }
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("about_box"));
    dialog.setWindowTitle(box.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(box.text, &dialog);
    // Without this the label would guess the format, and text that looks like HTML would be
    // rendered instead of shown as written.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(&dialog);
    // ActionRole neither accepts nor rejects, so the box stays open behind the long text.
    QPushButton* document = buttons->addButton(box.document_button, QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    // Capturing by reference works because exec() below does not return until the box is closed,
    // so `dialog` and `box` outlive every click.
    QObject::connect(document, &QPushButton::clicked, &dialog,
                     [&dialog, &box] { show_document(&dialog, box.document_title, box.document); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}
