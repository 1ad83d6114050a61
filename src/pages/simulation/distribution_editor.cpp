// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/simulation/distribution_editor.h"

#include "pages/simulation/drawing_canvas.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/screen.h"
#include "ui/text.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Gives the user a window to draw a speed distribution in and hands the result to the `store`
// callback. The canvas gathers the points; saving converts them and either reports a refusal or
// stores them, reports the count and closes. The window is a child of `parent` and is destroyed
// with it, if not closed earlier.
DistributionEditor::DistributionEditor(QWidget* parent, std::function<void(CustomDistribution)> store)
    : QWidget(parent, Qt::Window), store(std::move(store))
{
    // close() schedules the deletion and does not delete at once, so save_distribution() can still
    // return normally after it. A pointer to the editor kept elsewhere does not outlast the
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Нарисуйте распределение скорости"));
    const QSize screen = screen_size();
    // At most 70 % of the screen each way: a width of 900 becomes 700 on a screen 1000 wide, and
    // the window then starts at x = (1000 - 700) / 2 = 150.
    const int width = std::min(by_tier(900, 700, 600), int(screen.width() * 0.7));
    const int height = std::min(by_tier(600, 500, 450), int(screen.height() * 0.7));
    resize(width, height);
    move((screen.width() - width) / 2, (screen.height() - height) / 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 15, 0, 0);
    layout->setSpacing(0);

    // A 2 px grey border around the white canvas.
    auto* border = new QWidget(this);
    border->setAutoFillBackground(true);
    QPalette palette = border->palette();
    palette.setColor(QPalette::Window, Qt::gray);
    border->setPalette(palette);
    auto* border_layout = new QVBoxLayout(border);
    border_layout->setContentsMargins(2, 2, 2, 2);
    // What is subtracted leaves room for the margins and the button row: a 900 by 600 window gets
    // a 780 by 400 canvas.
    canvas = new DrawingCanvas(width - 120, height - 200, border);
    border_layout->addWidget(canvas);
    layout->addWidget(border, 0, Qt::AlignHCenter);
    layout->addSpacing(15);

    const QFont font = arial(by_tier(13, 12, 11));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 10 + 5, 0, 10 + 5);
    row->setSpacing(20);
    row->addStretch(1);
    clear_btn = new QPushButton(QStringLiteral("Очистить"), this);
    save_btn = new QPushButton(QStringLiteral("Сохранить"), this);
    cancel_btn = new QPushButton(QStringLiteral("Отмена"), this);
    for (QPushButton* button : {clear_btn, save_btn, cancel_btn}) {
        button->setFont(font);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 15);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(clear_btn, &QPushButton::clicked, canvas, &DrawingCanvas::clear);
    connect(save_btn, &QPushButton::clicked, this, &DistributionEditor::save_distribution);
    connect(cancel_btn, &QPushButton::clicked, this, &QWidget::close);
}

void DistributionEditor::save_distribution()
{
    Conversion conversion = convert_canvas_points(canvas->points(), canvas->canvas_width(), canvas->canvas_height());
    // Any refusal ends here without calling `store`.
    if (conversion.outcome != ConversionOutcome::SAVED) {
        const std::string_view text = refusal_text(conversion.outcome);
        show_message(this, MessageKind::ERROR, QStringLiteral("Ошибка"), to_qstring(text));
        // A multi-valued drawing stays, so that the user can clear it and draw again.
        if (conversion.outcome != ConversionOutcome::NOT_SINGLE_VALUED) close();
        return;
    }
    // Counted before the points are moved out, since the vector's size is not to be relied on
    // afterwards.
    const qsizetype count = qsizetype(conversion.points.size());
    store(CustomDistribution(std::move(conversion.points)));
    show_message(this, MessageKind::INFORMATION, QStringLiteral("Успех"),
                 QStringLiteral("Распределение сохранено!\nТочек: %1\n").arg(count));
    close();
}
