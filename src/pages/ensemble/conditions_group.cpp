#include "pages/ensemble/conditions_group.h"


#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One row of the table the group is built from: the check box's text, the value's prefix and
// suffix, its limits, step, decimals and the value it starts with, and the tooltip.
struct ConditionRow {
    const char* text;
    const char* suffix;
    double low, high, step;
    int decimals;
    double start;
    const char* tip;
};

using L = ConditionLimits;
const ConditionRow rows[] = {
    {"Стенки: |xᵢ| ≤ L,  L =", " шагов", L::wall_min, L::wall_max, 1.0, 1, 10.0,
     "Отражающие стенки в каждой координате; L — в среднеквадратичных шагах √⟨v²⟩·dt.\n"
     "⟨r²⟩ выходит на плато d·L²/3."},
    {"Поглощающая сфера: R =", " шагов", L::radius_min, L::radius_max, 1.0, 1, 30.0,
     "Частица останавливается, впервые достигнув |r| ≥ R (R — в среднеквадратичных шагах).\n"
     "Новый график: время первого выхода и доля ещё блуждающих."},
    {"Снос вдоль x: u =", " шаг/с", -L::drift_max, L::drift_max, 0.5, 2, 1.0,
     "Постоянная скорость u вдоль x прибавляется к каждому шагу (u — в шагах √⟨v²⟩·dt в секунду).\n"
     "⟨x⟩ = u·t, дисперсия x не меняется."},
    {"Настойчивость: p =", "", 0.01, L::persistence_max, 0.05, 2, 0.9,
     "С вероятностью p шаг сохраняет направление предыдущего (длина — заново по закону режима).\n"
     "Баллистика на малых временах, диффузия с D_эфф на больших."},
    {"Ловушки: γ =", "", L::trap_min, L::trap_max, 0.1, 2, 0.5,
     "Перед каждым шагом частица ждёт время τ ≥ dt по закону Парето P(τ > t) = (t/dt)^(−γ).\n"
     "При γ < 1 среднее ожидание бесконечно: субдиффузия ⟨r²⟩ ∝ t^γ."},
    {"Полёты Леви: μ =", "", L::levy_min, L::levy_max, 0.1, 2, 1.5,
     "Длины шагов по закону Парето P(ℓ > x) = (x/ℓ₀)^(−μ), средний шаг как у режима.\n"
     "При μ < 2 ⟨ℓ²⟩ бесконечен: супердиффузия, медиана |r| ∝ t^{1/μ}."},
};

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
    for (int i = 0; i < 6; ++i) {
        const ConditionRow& row = rows[i];
        checks_[i] = new QCheckBox(QString::fromUtf8(row.text), body_);
        checks_[i]->setToolTip(QString::fromUtf8(row.tip));
        values_[i] = new QDoubleSpinBox(body_);
        values_[i]->setRange(row.low, row.high);
        values_[i]->setSingleStep(row.step);
        values_[i]->setDecimals(row.decimals);
        values_[i]->setValue(row.start);
        values_[i]->setSuffix(QString::fromUtf8(row.suffix));
        values_[i]->setToolTip(checks_[i]->toolTip());
        auto* cell = new QHBoxLayout;
        cell->addWidget(checks_[i]);
        cell->addWidget(values_[i]);
        if (Field(i) == Field::TRAPS) {
            ageing_ = new QDoubleSpinBox(body_);
            ageing_->setRange(0.0, L::ageing_max);
            ageing_->setDecimals(1);
            ageing_->setSingleStep(10.0);
            ageing_->setPrefix(QStringLiteral("старение tₐ = "));
            ageing_->setSuffix(QStringLiteral(" с"));
            ageing_->setToolTip(QStringLiteral("Измерение начинается через tₐ после начала блуждания: старение.\n"
                                               "Чем старше система, тем реже шаги (только с ловушками)."));
            cell->addWidget(ageing_);
        }
        cell->addStretch(1);
        grid->addLayout(cell, i / 3, i % 3);
        connect(checks_[i], &QCheckBox::toggled, this, &ConditionsGroup::refresh);
        connect(values_[i], &QDoubleSpinBox::valueChanged, this, &ConditionsGroup::refresh);
    }
    connect(ageing_, &QDoubleSpinBox::valueChanged, this, &ConditionsGroup::refresh);
    layout->addWidget(body_);
    connect(fold_, &QToolButton::toggled, this, &ConditionsGroup::set_expanded);
    set_expanded(false);
    refresh();
}

QCheckBox* ConditionsGroup::check(Field field) const { return checks_[int(field)]; }

QDoubleSpinBox* ConditionsGroup::value(Field field) const { return values_[int(field)]; }

EnsembleConditions ConditionsGroup::conditions() const
{
    const auto on = [&](Field f) { return checks_[int(f)]->isChecked() ? values_[int(f)]->value() : 0.0; };
    EnsembleConditions c;
    c.wall = on(Field::WALLS);
    c.absorbing_radius = on(Field::SPHERE);
    c.drift = on(Field::DRIFT);
    c.persistence = on(Field::PERSISTENCE);
    c.trap_exponent = on(Field::TRAPS);
    c.ageing_time = checks_[int(Field::TRAPS)]->isChecked() ? ageing_->value() : 0.0;
    c.levy_exponent = on(Field::LEVY);
    return c;
}

void ConditionsGroup::set_conditions(const EnsembleConditions& c)
{
    const auto set = [&](Field f, double value) {
        checks_[int(f)]->setChecked(value != 0.0);
        if (value != 0.0) values_[int(f)]->setValue(value);
    };
    set(Field::WALLS, c.wall);
    set(Field::SPHERE, c.absorbing_radius);
    set(Field::DRIFT, c.drift);
    set(Field::PERSISTENCE, c.persistence);
    set(Field::TRAPS, c.trap_exponent);
    ageing_->setValue(c.ageing_time);
    set(Field::LEVY, c.levy_exponent);
    if (c.any()) set_expanded(true);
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
    for (int i = 0; i < 6; ++i) values_[i]->setEnabled(checks_[i]->isChecked());
    ageing_->setEnabled(checks_[int(Field::TRAPS)]->isChecked());
    fold_->setText(QStringLiteral("Условия: ") + summary());
    emit changed();
}
