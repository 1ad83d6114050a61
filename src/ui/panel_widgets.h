// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Small builders shared by the pages and their windows: labels, large buttons, group frames.
#pragma once

#include <QString>

class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

QLabel* make_label(const QString& text, const QFont& font, QWidget* parent);
// A button in the page's large-button style.
QPushButton* make_button(const QString& text, QWidget* parent);

// Qt 6.4 measures a colour emoji narrower than it paints it, which cuts off the end of a frame's
// caption; a little room after the caption keeps it whole.
void keep_emoji_caption_whole(QGroupBox* frame);

// Deletes everything a group frame holds, its layout included, so that it can be built afresh.
void empty_frame(QFrame* frame);
// A fresh layout for a mode group: full width, 10 px above and below.
QVBoxLayout* group_layout(QFrame* frame);
