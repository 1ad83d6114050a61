// The ensemble window's group "Условия": the laboratory conditions of the next run, folded away
// until asked for. Each condition is a check box and its value; what the boxes show is what
// conditions() returns, whether or not the combination can run (check_conditions says that).
#pragma once

#include "walk/ensemble/ensemble_conditions.h"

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

    enum class Field { WALLS, SPHERE, DRIFT, PERSISTENCE, TRAPS, LEVY };
    QCheckBox* check(Field field) const;
    QDoubleSpinBox* value(Field field) const;
    QDoubleSpinBox* ageing() const { return ageing_; }

signals:
    void changed();

private:
    void refresh();

    QToolButton* fold_ = nullptr;
    QWidget* body_ = nullptr;
    QCheckBox* checks_[6] = {};
    QDoubleSpinBox* values_[6] = {};
    QDoubleSpinBox* ageing_ = nullptr;
};
