// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/simulation/custom_group.h"

#include "ui/panel_widgets.h"
#include "ui/fonts.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Fills a frame supplied by its owner with the controls for a user-drawn distribution and turns
// clicks on them into signals. The frame is fixed for the object's life, while its contents are
// replaced by each setup_custom_controls() call, which must come before there is anything to show.
CustomGroup::CustomGroup(QFrame* custom_frame, QObject* parent) : QObject(parent), custom_frame(custom_frame) {}

void CustomGroup::setup_custom_controls()
{
    empty_frame(custom_frame);
    auto* layout = group_layout(custom_frame);
    auto* draw_btn =
        make_button(QStringLiteral("✏️ Нарисовать распределение"), custom_frame);
    connect(draw_btn, &QPushButton::clicked, this, &CustomGroup::draw_requested);
    layout->addWidget(draw_btn);

    const QFont font = small_font();
    auto* row = new QWidget(custom_frame);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 5, 0, 5);
    row_layout->setSpacing(0);
    row_layout->addWidget(make_label(QStringLiteral("Размерность:"), font, row));
    auto* choice = new QButtonGroup(row);
    for (int value : {1, 2}) {
        auto* radio = new QRadioButton(QStringLiteral("%1D").arg(value), row);
        radio->setFont(font);
        radio->setContentsMargins(5, 0, 5, 0);
        // Checked in code, which raises no idClicked, so whoever handles dimension_chosen has to
        // start from 2 without being told.
        radio->setChecked(value == 2);
        // The button's id is the dimension itself, so idClicked can feed dimension_chosen
        // directly.
        choice->addButton(radio, value);
        row_layout->addSpacing(5);
        row_layout->addWidget(radio);
    }
    row_layout->addStretch(1);
    connect(choice, &QButtonGroup::idClicked, this, &CustomGroup::dimension_chosen);
    layout->addWidget(row);
}
