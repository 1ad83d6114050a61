// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/ensemble/ensemble_controls.h"

#include "ui/dialogs.h"
#include "ui/panel_widgets.h"
#include "ui/text.h"
#include "walk/text/number_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <random>

namespace {

// Builds the two rows of widgets and gives the window plain values in place of the widgets. The
// walkers' and steps' lists keep the number as item data beside the text, so reading a choice
// never parses its label. Two signals are wired here, the new-seed button to new_seed and the
// prediction switch to predict_first_toggled; the other buttons are handed out by button for the
// caller to connect. enable_choices sets in one pass what can be used, from the state of the run,
// the locks and the hidden answer.
QComboBox* make_choice(const std::initializer_list<std::pair<const char*, int>>& entries, int current, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (const auto& [text, value] : entries) combo->addItem(QString::fromUtf8(text), value);
    combo->setCurrentIndex(combo->findData(current));
    return combo;
}

// Makes `value` the list's choice, adding it (as its number) when the list lacks it.
void choose_value(QComboBox* combo, int value)
{
    if (combo->findData(value) < 0) combo->addItem(QString::number(value), value);
    // Looked up again, because an item added above goes to the end of the list: 5000 added to 100,
    // 1 000 and 10 000 gets index 3.
    combo->setCurrentIndex(combo->findData(value));
}

// Wide enough for any seed: 20 digits of the widest digit, with the field's frame and margins.
void fit_seed_width(QLineEdit* entry)
{
    const QFontMetrics metrics = entry->fontMetrics();
    // The largest seed, 18446744073709551615, has 20 digits; each digit is measured because a
    // proportional font may give them different widths.
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QString(20, QLatin1Char(digit))));
    // The frame's width differs between styles, so the style is asked for the full size, with an
    // option filled in from this very entry.
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
    const QMargins text = entry->textMargins();
    // QLineEdit keeps 2 px of its own on either side of the text.
    const QSize contents(widest + 4 + text.left() + text.right() + 2, metrics.height());
    entry->setMinimumWidth(entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, entry).width());
}

// Joins two 32-bit draws into one 64-bit seed: one fills the upper half, and the XOR puts the
// other into the lower half, which the shift left at zero.
std::uint64_t fresh_seed()
{
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}

}  // namespace

// Every widget is created with this object as its parent, so Qt deletes them with it and the
// pointers need no clean-up of their own.
EnsembleControls::EnsembleControls(double dt, QWidget* parent) : QWidget(parent)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QHBoxLayout;
    rows->addLayout(controls);
    walkers_var_ = make_choice({{"100", 100}, {"1 000", 1000}, {"10 000", 10000}, {"100 000", 100000}}, 1000, this);
    steps_var_ = make_choice({{"100", 100}, {"1 000", 1000}, {"10 000", 10000}}, 1000, this);
    dt_label_ = new QLabel(QStringLiteral("dt = %1 с").arg(to_qstring(format_fixed(dt, 2))), this);
    seed_entry_ = new QLineEdit(QString::number(fresh_seed()), this);
    fit_seed_width(seed_entry_);
    seed_btn_ = new QPushButton(QStringLiteral("🎲"), this);
    seed_btn_->setToolTip(QStringLiteral("Новое зерно"));
    run_btn_ = make_button(QStringLiteral("▶️ Рассчитать"), this);
    progress_ = new QProgressBar(this);
    // A range of 0 to 0 would make Qt show a busy indicator; 0 to 1 with the value 0 is an empty
    // bar until start_progress sets the real count.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    save_btn_ = make_button(QStringLiteral("Сохранить таблицу…"), this);
    save_btn_->setEnabled(false);
    controls->addWidget(new QLabel(QStringLiteral("Частиц:"), this));
    controls->addWidget(walkers_var_);
    controls->addSpacing(10);
    controls->addWidget(new QLabel(QStringLiteral("Шагов:"), this));
    controls->addWidget(steps_var_);
    controls->addSpacing(10);
    controls->addWidget(dt_label_);
    controls->addSpacing(10);
    controls->addWidget(new QLabel(QStringLiteral("Зерно:"), this));
    controls->addWidget(seed_entry_);
    controls->addWidget(seed_btn_);
    controls->addSpacing(10);
    controls->addWidget(run_btn_);
    controls->addWidget(progress_, 1);
    controls->addWidget(save_btn_);

    // Predict first: the switch, the field for D and the reveal, on a row of their own.
    auto* predict_row = new QHBoxLayout;
    rows->addLayout(predict_row);
    predict_check_ = new QCheckBox(QStringLiteral("Сначала прогноз"), this);
    predict_check_->setToolTip(
        QStringLiteral("Запишите свой прогноз D до расчёта: точная линия, точное и "
                       "измеренное D будут скрыты до «Показать ответ»"));
    prediction_label_ = new QLabel(QStringLiteral("Прогноз D:"), this);
    prediction_entry_ = new QLineEdit(this);
    prediction_entry_->setPlaceholderText(QStringLiteral("например, 0,05"));
    reveal_btn_ = make_button(QStringLiteral("Показать ответ"), this);
    predict_row->addWidget(predict_check_);
    predict_row->addSpacing(10);
    predict_row->addWidget(prediction_label_);
    predict_row->addWidget(prediction_entry_);
    predict_row->addWidget(reveal_btn_);
    predict_row->addStretch(1);
    save_lesson_btn_ = make_button(QStringLiteral("💾 Сохранить как задание…"), this);
    // Hidden until the caller shows it through button(Button::SAVE_LESSON).
    save_lesson_btn_->setVisible(false);
    predict_row->addWidget(save_lesson_btn_);

    connect(seed_btn_, &QPushButton::clicked, this, &EnsembleControls::new_seed);
    // Signal to signal: a click and check_predict_first both reach the window this way, but only
    // when the state really changes.
    connect(predict_check_, &QCheckBox::toggled, this, &EnsembleControls::predict_first_toggled);
}

std::uint64_t EnsembleControls::walkers() const { return std::uint64_t(walkers_var_->currentData().toInt()); }

int EnsembleControls::steps() const { return steps_var_->currentData().toInt(); }

void EnsembleControls::set_walkers(std::uint64_t walkers)
{
    // The list holds its values as int, so a larger count is cut to 2147483647 before the cast
    // instead of turning into a wrong number.
    choose_value(walkers_var_, int(std::min<std::uint64_t>(walkers, std::numeric_limits<int>::max())));
}

void EnsembleControls::set_steps(int steps) { choose_value(steps_var_, steps); }

QString EnsembleControls::walkers_text() const { return walkers_var_->currentText(); }

QString EnsembleControls::steps_text() const { return steps_var_->currentText(); }

QString EnsembleControls::dt_text() const { return dt_label_->text(); }

QString EnsembleControls::seed_text() const { return seed_entry_->text(); }

void EnsembleControls::set_seed_text(const QString& text) { seed_entry_->setText(text); }

void EnsembleControls::new_seed() { seed_entry_->setText(QString::number(fresh_seed())); }

std::optional<std::uint64_t> EnsembleControls::entered_seed()
{
    bool ok = false;
    // Spaces around the number are allowed. Empty text, letters and a number above the 64-bit
    // range, such as 18446744073709551616, leave `ok` false; the caller then gets nullopt after
    // the message and has no seed to run with.
    const std::uint64_t seed = seed_entry_->text().trimmed().toULongLong(&ok);
    if (ok) return seed;
    show_message(window(), MessageKind::ERROR, QStringLiteral("Ошибка"),
                 QStringLiteral("Зерно должно быть целым числом от 0 до 18446744073709551615"));
    return std::nullopt;
}

bool EnsembleControls::predict_first() const { return predict_check_->isChecked(); }

void EnsembleControls::check_predict_first(bool on) { predict_check_->setChecked(on); }

QString EnsembleControls::prediction_text() const { return prediction_entry_->text(); }

void EnsembleControls::set_prediction_text(const QString& text) { prediction_entry_->setText(text); }

void EnsembleControls::focus_prediction() { prediction_entry_->setFocus(); }

void EnsembleControls::show_prediction_row(bool on, const QString& name)
{
    prediction_label_->setText(QStringLiteral("Прогноз %1:").arg(name));
    prediction_label_->setVisible(on);
    prediction_entry_->setVisible(on);
    reveal_btn_->setVisible(on);
}

void EnsembleControls::show_running(bool running)
{
    run_btn_->setText(running ? QStringLiteral("⏹️ Стоп") : QStringLiteral("▶️ Рассчитать"));
}

void EnsembleControls::start_progress(int walkers)
{
    // The range goes first: QProgressBar ignores a value outside its range.
    progress_->setRange(0, walkers);
    progress_->setValue(0);
}

void EnsembleControls::set_progress(int walkers_done) { progress_->setValue(walkers_done); }

int EnsembleControls::progress() const { return progress_->value(); }

// Works out each widget's state from the arguments alone, so a call does not depend on earlier
// ones. With a lesson locking SEED, both the field and the button for a new seed stay disabled
// even when `on` is true.
void EnsembleControls::enable_choices(bool on, const std::set<LessonField>& locked, bool answer_hidden,
                                      bool save_allowed)
{
    const auto free = [&](LessonField field) { return on && !locked.contains(field); };
    walkers_var_->setEnabled(free(LessonField::WALKERS));
    steps_var_->setEnabled(free(LessonField::STEPS));
    seed_entry_->setEnabled(free(LessonField::SEED));
    seed_btn_->setEnabled(free(LessonField::SEED));
    predict_check_->setEnabled(free(LessonField::PREDICT_FIRST) && !answer_hidden);
    // No lock is consulted here: a pupil whose lesson locks every field can still write a
    // prediction.
    prediction_entry_->setEnabled(on && !answer_hidden);
    // The answer can be revealed during the run as well as after it.
    reveal_btn_->setEnabled(answer_hidden);
    save_btn_->setEnabled(on && save_allowed);
}

void EnsembleControls::enable_save(bool on) { save_btn_->setEnabled(on); }

QPushButton* EnsembleControls::button(Button which) const
{
    switch (which) {
    case Button::RUN: return run_btn_;
    case Button::NEW_SEED: return seed_btn_;
    case Button::SAVE: return save_btn_;
    case Button::REVEAL: return reveal_btn_;
    case Button::SAVE_LESSON: return save_lesson_btn_;
    }
    // Reached only by a number outside the enumeration, which a cast can produce.
    return nullptr;
}
