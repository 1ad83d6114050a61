// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/ensemble/conditions_group.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns the condition table into check boxes and spin boxes and keeps them in step with each
// other. The constructor fills three arrays indexed by Condition: the values, the boxes a row owns
// and the box that switches each value. A user's edit or a call to set_conditions ends in refresh,
// which enables the values, rewrites the fold button's text and emits changed. Reading goes the
// other way: conditions looks up each value's switch and gives 0.0 for whatever is switched off.
QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

ConditionsGroup::ConditionsGroup(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fold_ = new QToolButton(this);
    fold_->setCheckable(true);
    fold_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fold_->setAutoRaise(true);
    layout->addWidget(fold_);
    body_ = new QWidget(this);
    auto* grid = new QGridLayout(body_);
    grid->setContentsMargins(16, 0, 0, 0);
    // One cell per row of its own, three to a line; a value that goes with the previous row joins
    // its cell and its check box.
    QHBoxLayout* cell = nullptr;
    int cells = 0;
    for (const ConditionDescription& d : condition_table()) {
        const int i = int(d.condition);
        auto* value = new QDoubleSpinBox(body_);
        value->setRange(d.control_low, d.control_high);
        value->setSingleStep(d.step);
        value->setDecimals(d.decimals);
        value->setValue(d.start);
        value->setSuffix(text_of(d.unit));
        value->setToolTip(text_of(d.tip));
        values_[i] = value;
        switch (d.row_kind) {
        case ConditionRowKind::OWN_ROW:
            checks_[i] = new QCheckBox(text_of(d.label), body_);
            checks_[i]->setToolTip(value->toolTip());
            switches_[i] = checks_[i];
            rows_[cells] = d.condition;
            cell = new QHBoxLayout;
            cell->addWidget(checks_[i]);
            cell->addWidget(value);
            cell->addStretch(1);
            // `cells` counts only the rows with a check box of their own: the fifth has cells = 4
            // and lands in grid row 1, column 1.
            grid->addLayout(cell, cells / 3, cells % 3);
            ++cells;
            connect(checks_[i], &QCheckBox::toggled, this, &ConditionsGroup::refresh);
            break;
        case ConditionRowKind::WITH_PREVIOUS:
            value->setPrefix(text_of(d.label));
            // Shares the box of the condition numbered just before, so that condition must already
            // be built and `cell` set: the table cannot start with such a row.
            switches_[i] = switches_[i - 1];
            cell->insertWidget(cell->count() - 1, value);  // before the stretch
            break;
        }
        // Connected after setValue, since refresh walks through every entry of values_ and
        // switches_, and the later ones are still null while the loop runs.
        connect(value, &QDoubleSpinBox::valueChanged, this, &ConditionsGroup::refresh);
    }
    layout->addWidget(body_);
    connect(fold_, &QToolButton::toggled, this, &ConditionsGroup::set_expanded);
    // The button starts unchecked, so this goes straight to hiding the body and setting the arrow.
    set_expanded(false);
    refresh();
}

QCheckBox* ConditionsGroup::check(Field field) const { return checks_[int(rows_[int(field)])]; }

QDoubleSpinBox* ConditionsGroup::value(Field field) const { return values_[int(rows_[int(field)])]; }

QDoubleSpinBox* ConditionsGroup::ageing() const { return values_[int(Condition::AGEING)]; }

EnsembleConditions ConditionsGroup::conditions() const
{
    EnsembleConditions c;
    for (const ConditionDescription& d : condition_table()) {
        const int i = int(d.condition);
        c.*d.field = switches_[i]->isChecked() ? values_[i]->value() : 0.0;
    }
    return c;
}

void ConditionsGroup::set_conditions(const EnsembleConditions& c)
{
    for (const ConditionDescription& d : condition_table()) {
        const int i = int(d.condition);
        const double value = c.*d.field;
        switch (d.row_kind) {
        case ConditionRowKind::OWN_ROW:
            checks_[i]->setChecked(value != 0.0);
            if (value != 0.0) values_[i]->setValue(value);
            break;
        case ConditionRowKind::WITH_PREVIOUS:
            values_[i]->setValue(value);  // switched by the previous row's check box
            break;
        }
    }
    if (c.any()) set_expanded(true);
    // Setting a box or a value to what it already holds emits nothing, so this call makes sure the
    // text is rewritten and changed is emitted at least once.
    refresh();
}

void ConditionsGroup::set_expanded(bool on)
{
    if (fold_->isChecked() != on) {
        fold_->setChecked(on);  // comes back here through the signal
        return;
    }
    body_->setVisible(on);
    fold_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
}

bool ConditionsGroup::expanded() const { return fold_->isChecked(); }

QString ConditionsGroup::summary() const { return QString::fromStdString(conditions_text(conditions())); }

void ConditionsGroup::refresh()
{
    for (int i = 0; i < condition_count; ++i) values_[i]->setEnabled(switches_[i]->isChecked());
    fold_->setText(QStringLiteral("Условия: ") + summary());
    emit changed();
}
