// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's two rows of choices: the walkers, steps, time step, seed and the run with
// its progress and the table's button; below them "Сначала прогноз" with the prediction's field,
// the reveal and the lesson's button. Widgets only: the window decides what they do.
#pragma once

#include "walk/files/lesson.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <set>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class EnsembleControls : public QWidget {
    Q_OBJECT
public:
    // `dt` (seconds) is shown as the time step's label; the seed starts fresh.
    EnsembleControls(double dt, QWidget* parent);

    // Walkers (100, 1 000, 10 000, 100 000) and steps (100, 1 000, 10 000); a value not in the
    // list is added to it.
    std::uint64_t walkers() const;
    int steps() const;
    void set_walkers(std::uint64_t walkers);
    void set_steps(int steps);
    QString walkers_text() const;
    QString steps_text() const;
    QString dt_text() const;

    QString seed_text() const;
    void set_seed_text(const QString& text);
    void new_seed();
    // The seed in its field; a text that is not a whole number from 0 to 2^64 - 1 gets a message.
    std::optional<std::uint64_t> entered_seed();

    bool predict_first() const;
    // Checks the switch (its signal follows).
    void check_predict_first(bool on);
    QString prediction_text() const;
    void set_prediction_text(const QString& text);
    void focus_prediction();
    // The prediction's label ("Прогноз D:"), field and reveal, shown with the switch on.
    void show_prediction_row(bool on, const QString& name);

    // The run's button reads "⏹️ Стоп" while running; the progress counts walkers out of `walkers`.
    void show_running(bool running);
    void start_progress(int walkers);
    void set_progress(int walkers_done);
    int progress() const;

    // Enables the choices a run may change (those `locked` by a lesson stay disabled; the
    // prediction only while no answer is hidden), or disables them all while running.
    // The reveal is enabled while an answer is hidden, the table's button as `save_allowed` says.
    void enable_choices(bool on, const std::set<LessonField>& locked, bool answer_hidden, bool save_allowed);
    void enable_save(bool on);

    enum class Button { RUN, NEW_SEED, SAVE, REVEAL, SAVE_LESSON };
    QPushButton* button(Button which) const;

signals:
    void predict_first_toggled(bool on);

private:
    QComboBox* walkers_var_ = nullptr;
    QComboBox* steps_var_ = nullptr;
    QLabel* dt_label_ = nullptr;
    QLineEdit* seed_entry_ = nullptr;
    QPushButton* seed_btn_ = nullptr;
    QPushButton* run_btn_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* save_btn_ = nullptr;
    QCheckBox* predict_check_ = nullptr;
    QLabel* prediction_label_ = nullptr;
    QLineEdit* prediction_entry_ = nullptr;
    QPushButton* reveal_btn_ = nullptr;
    QPushButton* save_lesson_btn_ = nullptr;
};
