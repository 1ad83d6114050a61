// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/start_page.h"

#include "ui/character_width.h"
#include "ui/deployment_content.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/page_controller.h"
#include "ui/projector_mode.h"
#include "ui/screen.h"
#include "ui/width_fitting.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Font sizes in points and the button width in characters, for the tier at hand.
struct StartSizes {
    int institution, course, title, button, button_chars;
};

StartSizes start_sizes()
{
    return by_tier(StartSizes{22, 18, 28, 16, 50}, StartSizes{20, 16, 26, 14, 40}, StartSizes{18, 14, 24, 12, 30});
}

constexpr int logo_width = 200;
constexpr int logo_fallback_size = 40;
constexpr int year_size = 14;

// A centred line of text with `above` and `below` pixels of free space.
void add_line(QVBoxLayout* layout, const QString& text, const QFont& font, int above = 0, int below = 0)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    layout->addSpacing(above);
    layout->addWidget(label);
    layout->addSpacing(below);
}
}  // namespace

StartPage::StartPage(QWidget* parent, PageController* controller) : QFrame(parent), controller_(controller)
{
    const StartSizes sizes = start_sizes();

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QFrame(this);
    page_layout->addWidget(outer);
    auto* outer_layout = new QVBoxLayout(outer);
    outer_layout->setContentsMargins(10, 10, 10, 10);
    outer_layout->setSpacing(0);

    // Top band: left logo, title block centred between the logos, right logo.
    auto* top_band = new QWidget(outer);
    top_band->setObjectName(QStringLiteral("top_band"));
    auto* top = new QHBoxLayout(top_band);
    top->setContentsMargins(0, 20, 0, 20);
    top->setSpacing(0);
    const QFont logo_fallback = arial(logo_fallback_size);
    QLabel* left_logo = make_fitted_image_label(top_band, QStringLiteral("logo_tesk.png"), logo_width,
                                                QStringLiteral("🌀"), logo_fallback);
    left_logo->setObjectName(QStringLiteral("left_logo"));
    QLabel* right_logo = make_fitted_image_label(top_band, QStringLiteral("logo_vorn.png"), logo_width,
                                                 QStringLiteral("🏛️"), logo_fallback);
    right_logo->setObjectName(QStringLiteral("right_logo"));

    auto* title_block = new QVBoxLayout;
    title_block->setSpacing(0);
    // Lines keep their own spacing; a band taller than them (a tall logo) centres them instead.
    title_block->addStretch(1);
    const QFont institution = arial(sizes.institution, QFont::Bold);
    const DeploymentContent deployment = read_deployment_content();
    add_line(title_block, deployment.institution_line_1, institution);
    add_line(title_block, deployment.institution_line_2, institution, 5, 10);
    add_line(title_block, QStringLiteral("Компьютерная демонстрация по курсу"), arial(sizes.course));
    add_line(title_block, QStringLiteral("\"Статистическая физика\""), arial(sizes.course, QFont::Normal, true), 5, 20);
    add_line(title_block, QStringLiteral("Скиталия"), arial(sizes.title, QFont::Bold));
    title_block->addStretch(1);

    top->addSpacing(20);
    top->addWidget(left_logo, 0, Qt::AlignVCenter);
    top->addSpacing(20);
    top->addLayout(title_block, 1);
    top->addSpacing(20);
    top->addWidget(right_logo, 0, Qt::AlignVCenter);
    top->addSpacing(20);
    outer_layout->addWidget(top_band);

    // Button block: takes the remaining height; the buttons stand centred in it, one under another.
    const QFont button_font = arial(sizes.button);
    const int button_width = characters_to_pixels(button_font, sizes.button_chars);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    auto add_button = [&](const QString& text, void (StartPage::*command)()) {
        auto* button = new QPushButton(text, outer);
        button->setFont(button_font);
        button->setFixedWidth(button_width);
        connect(button, &QPushButton::clicked, this, command);
        click_on_enter(button);  // Tab reaches the buttons in this order; Enter presses them
        buttons->addSpacing(10);
        buttons->addWidget(button, 0, Qt::AlignHCenter);
        buttons->addSpacing(10);
        return button;
    };
    demo_button_ = add_button(QStringLiteral("Демонстрация"), &StartPage::start_demo);
    theory_button_ = add_button(QStringLiteral("Теория"), &StartPage::open_theory);
    authors_button_ = add_button(QStringLiteral("Авторы"), &StartPage::open_authors);
    exit_button_ = add_button(QStringLiteral("Выход"), &StartPage::exit_app);
    buttons->addStretch(1);
    // A secondary action: smaller, reached by the mouse or Ctrl+O, so that Tab keeps going round
    // the four buttons above.
    lesson_button_ = new QPushButton(QStringLiteral("📂 Открыть задание…"), outer);
    lesson_button_->setFont(arial(year_size));
    lesson_button_->setFocusPolicy(Qt::ClickFocus);
    connect(lesson_button_, &QPushButton::clicked, this, [this] {
        if (lesson_opener_) lesson_opener_();
    });
    // The projector mode beside it: also secondary, and a teacher's choice before the lesson.
    projector_toggle_ = make_projector_toggle(outer);
    projector_toggle_->setFont(arial(year_size));
    projector_toggle_->setFocusPolicy(Qt::ClickFocus);
    auto* secondary = new QHBoxLayout;
    secondary->setSpacing(20);
    secondary->addStretch(1);
    secondary->addWidget(lesson_button_);
    secondary->addWidget(projector_toggle_);
    secondary->addStretch(1);
    buttons->addLayout(secondary);
    install_page_shortcuts(this,
                           {{{QKeySequence(Qt::CTRL | Qt::Key_O)}, QStringLiteral("Ctrl+O"), lesson_button_, [this] {
                                 lesson_button_->click();
                             }}});
    outer_layout->addSpacing(30);
    outer_layout->addLayout(buttons, 1);
    outer_layout->addSpacing(30);

    auto* year = new QLabel(QStringLiteral("2025 г."), outer);
    year->setFont(arial(year_size));
    year->setAlignment(Qt::AlignCenter);
    outer_layout->addSpacing(20);
    outer_layout->addWidget(year);
    outer_layout->addSpacing(20);
}

void StartPage::start_demo() { controller_->show_page(PageId::SIMULATION); }

void StartPage::open_theory() { controller_->show_page(PageId::THEORY); }

void StartPage::open_authors() { controller_->show_page(PageId::AUTHORS); }

void StartPage::exit_app() { QCoreApplication::exit(0); }
