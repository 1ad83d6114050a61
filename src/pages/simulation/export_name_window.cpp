// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/simulation/export_name_window.h"

#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/streamed_file.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a file name, then for a path, and only then calls the snapshot and streams its bytes to
// disk. The caller hands over a function instead of data, so the file holds the history as it is
// at the moment of writing and not as it was when the window opened. An empty name, an empty path
// or a failed write leaves the window open for another try; success closes it through accept(),
// cancelling through reject(), and either way the window deletes itself.
ExportNameWindow::ExportNameWindow(QWidget* parent, std::function<HistoryExport()> snapshot)
    : QDialog(parent), snapshot(std::move(snapshot))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Выгрузка истории движения"));
    setFixedSize(400, 200);
    setWindowModality(Qt::ApplicationModal);

    const QFont text_font = small_font();
    const QFont button_font = large_font();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    auto* label = new QLabel(QStringLiteral("Введите имя файла для сохранения истории движения:"), this);
    label->setFont(text_font);
    // The fixed width does not hold the whole sentence at every tier.
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addSpacing(10);
    name_entry = new QLineEdit(QStringLiteral("trajectory_history.txt"), this);
    name_entry->setFont(text_font);
    layout->addWidget(name_entry);
    layout->addSpacing(20);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    save_btn = new QPushButton(QStringLiteral("Сохранить"), this);
    cancel_btn = new QPushButton(QStringLiteral("Отмена"), this);
    for (QPushButton* button : {save_btn, cancel_btn}) {
        button->setFont(button_font);
        // Enter saves wherever the focus is, also on "Отмена".
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    save_btn->setDefault(true);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(save_btn, &QPushButton::clicked, this, &ExportNameWindow::save_history);
    connect(cancel_btn, &QPushButton::clicked, this, &ExportNameWindow::cancel_export);
    // Escape and the title bar's close end in reject(), which is cancel_export's way out too.
}

void ExportNameWindow::open_window()
{
    show();
    // Typing at once replaces the whole proposed name, extension included.
    name_entry->selectAll();
    name_entry->setFocus();
}

void ExportNameWindow::save_history()
{
    // A name of spaces only counts as empty after trimming.
    QString name = name_entry->text().trimmed();
    if (name.isEmpty()) {
        show_message(this, MessageKind::ERROR, QStringLiteral("Ошибка"), QStringLiteral("Введите имя файла"));
        return;
    }
    // The test ignores case: "walk" becomes "walk.txt", while "walk.TXT" stays as typed.
    if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) name += QStringLiteral(".txt");

    const QString path =
        ask_save_file_name(this, {QStringLiteral("txt"),
                                  {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")},
                                  name});
    if (path.isEmpty()) return;

    // Taken only after the path is known, because the walk may go on stepping while the user
    // chooses it.
    const HistoryExport history = snapshot();
    // An empty reason means success; otherwise it is the text shown to the user.
    const QString reason = write_file_streamed(path, history.write);
    if (!reason.isEmpty()) {
        show_message(this, MessageKind::ERROR, QStringLiteral("Ошибка сохранения"),
                     QStringLiteral("Не удалось сохранить файл:\n%1").arg(reason));
        return;
    }
    show_message(this, MessageKind::INFORMATION, QStringLiteral("Успех"),
                 QStringLiteral("История успешно сохранена в файл:\n%1\n\nСохранено %2 точек данных.")
                     .arg(path)
                     .arg(history.count));
    // Comes last, since closing schedules this window for deletion.
    accept();
}

void ExportNameWindow::cancel_export() { reject(); }
