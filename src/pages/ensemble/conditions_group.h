// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's group "Условия": the laboratory conditions of the next run, folded away
// until asked for. Built from the conditions' descriptions (condition_table.h): each condition is a
// check box and its value, or a value beside the previous one's (ageing beside the traps); what the
// boxes show is what conditions() returns, whether or not the combination can run (check_conditions
// says that).
#pragma once

#include "walk/ensemble/condition_table.h"

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QToolButton;

class ConditionsGroup : public QWidget {
    Q_OBJECT
public:
    explicit ConditionsGroup(QWidget* parent);

    EnsembleConditions conditions() const;
    // Checks the conditions that are on and sets their values (those off keep their values).
    void set_conditions(const EnsembleConditions& conditions);
    void set_expanded(bool on);
    bool expanded() const;
    // The one-line summary on the fold's button ("без условий", "стенки L = 10; снос u = 1").
    QString summary() const;

    // The rows with a check box of their own, in the table's order.
    enum class Field { WALLS, SPHERE, DRIFT, PERSISTENCE, TRAPS, LEVY };
    QCheckBox* check(Field field) const;
    QDoubleSpinBox* value(Field field) const;
    QDoubleSpinBox* ageing() const;
    // The value control of any condition, also of one beside another's row.
    QDoubleSpinBox* control(Condition condition) const { return values_[int(condition)]; }

signals:
    void changed();

private:
    void refresh();

    QToolButton* fold_ = nullptr;
    QWidget* body_ = nullptr;
    // By Condition: its own check box (none beside a previous row), the check box that switches it
    // and its value.
    QCheckBox* checks_[condition_count] = {};
    QCheckBox* switches_[condition_count] = {};
    QDoubleSpinBox* values_[condition_count] = {};
    Condition rows_[condition_count] = {};  // by Field: the condition of each row of its own
};
