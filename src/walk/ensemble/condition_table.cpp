// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/condition_table.h"

#include <cmath>

namespace {

using C = EnsembleConditions;

// The column arrays sit at namespace scope because the table stores only spans over them. They
// need static storage for those spans to be constant expressions and to stay valid for the whole
// run. Conditions that add no columns give an empty span, `{}`.
constexpr std::string_view drift_columns[] = {"mean_x [ед.]", "variance_x [ед.²]", "corrected_r2 [ед.²]",
                                              "expected_corrected_r2 [ед.²]"};
constexpr std::string_view sphere_columns[] = {"absorbed", "surviving_fraction", "expected_surviving_fraction"};
constexpr std::string_view levy_columns[] = {"median_r [ед.]", "expected_median_r [ед.]"};

// Entries must stand in the order of the Condition enumerators, because describe() uses the
// enumerator's value as an index and nothing here compares it with the `condition` member. An
// extra entry fails to compile, but a missing one would leave a value-initialised description at
// the end, with an empty key and null member pointers. AGEING must also directly follow TRAPS,
// since WITH_PREVIOUS ties its value to the row before it. Initialisers are positional, so a new
// field in ConditionDescription has to be added at the same place in each entry.
constexpr std::array<ConditionDescription, condition_count> table = {{
    {Condition::WALLS,
     &C::wall,
     "wall",
     0.5,
     1000.0,
     "Полуширина ящика L должна быть от 0,5 до 1000 шагов.",
     0.0,
     "",
     &C::has_walls,
     "стенки L = ",
     "",
     ConditionRowKind::OWN_ROW,
     "Стенки: |xᵢ| ≤ L,  L =",
     " шагов",
     0.5,
     1000.0,
     1.0,
     1,
     10.0,
     "Отражающие стенки в каждой координате; L — в среднеквадратичных шагах √⟨v²⟩·dt.\n"
     "⟨r²⟩ выходит на плато d·L²/3.",
     {}},
    {Condition::SPHERE,
     &C::absorbing_radius,
     "absorbing_radius",
     0.5,
     1000.0,
     "Радиус поглощающей сферы R должен быть от 0,5 до 1000 шагов.",
     0.0,
     "",
     &C::has_absorbing_sphere,
     "сфера R = ",
     "",
     ConditionRowKind::OWN_ROW,
     "Поглощающая сфера: R =",
     " шагов",
     0.5,
     1000.0,
     1.0,
     1,
     30.0,
     "Частица останавливается, впервые достигнув |r| ≥ R (R — в среднеквадратичных шагах).\n"
     "Новый график: время первого выхода и доля ещё блуждающих.",
     sphere_columns},
    {Condition::DRIFT,
     &C::drift,
     "drift",
     -100.0,
     100.0,
     "Скорость сноса u должна быть от −100 до 100.",
     0.0,
     "",
     &C::has_drift,
     "снос u = ",
     "",
     ConditionRowKind::OWN_ROW,
     "Снос вдоль x: u =",
     " шаг/с",
     -100.0,
     100.0,
     0.5,
     2,
     1.0,
     "Постоянная скорость u вдоль x прибавляется к каждому шагу (u — в шагах √⟨v²⟩·dt в секунду).\n"
     "⟨x⟩ = u·t, дисперсия x не меняется.",
     drift_columns},
    {Condition::PERSISTENCE,
     &C::persistence,
     "persistence",
     0.0,
     0.99,
     "Вероятность сохранить направление p должна быть от 0 до 0,99.",
     0.0,
     "",
     &C::has_persistence,
     "настойчивость p = ",
     "",
     ConditionRowKind::OWN_ROW,
     "Настойчивость: p =",
     "",
     0.01,
     0.99,
     0.05,
     2,
     0.9,
     "С вероятностью p шаг сохраняет направление предыдущего (длина — заново по закону режима).\n"
     "Баллистика на малых временах, диффузия с D_эфф на больших.",
     {}},
    {Condition::TRAPS,
     &C::trap_exponent,
     "trap_exponent",
     0.1,
     3.0,
     "Показатель ловушек γ должен быть от 0,1 до 3.",
     1.0,
     "Показатель ловушек γ = 1 — граничный случай без простой теории; возьмите γ < 1 или γ > 1.",
     &C::has_traps,
     "ловушки γ = ",
     "",
     ConditionRowKind::OWN_ROW,
     "Ловушки: γ =",
     "",
     0.1,
     3.0,
     0.1,
     2,
     0.5,
     "Перед каждым шагом частица ждёт время τ ≥ dt по закону Парето P(τ > t) = (t/dt)^(−γ).\n"
     "При γ < 1 среднее ожидание бесконечно: субдиффузия ⟨r²⟩ ∝ t^γ.",
     {}},
    // Ageing draws every renewal before t_a, about (t_a / dt)^γ of them per walker: hence its limit.
    {Condition::AGEING,
     &C::ageing_time,
     "ageing_time",
     0.0,
     1000.0,
     "Время старения tₐ должно быть от 0 до 1000 с.",
     0.0,
     "",
     &C::has_ageing,
     "старение tₐ = ",
     " с",
     ConditionRowKind::WITH_PREVIOUS,
     "старение tₐ = ",
     " с",
     0.0,
     1000.0,
     10.0,
     1,
     0.0,
     "Измерение начинается через tₐ после начала блуждания: старение.\n"
     "Чем старше система, тем реже шаги (только с ловушками).",
     {}},
    {Condition::LEVY,
     &C::levy_exponent,
     "levy_exponent",
     1.05,
     3.0,
     "Показатель полётов Леви μ должен быть от 1,05 до 3.",
     2.0,
     "Показатель полётов Леви μ = 2 — граничный случай (⟨ℓ²⟩ расходится логарифмически); возьмите μ < 2 или μ > 2.",
     &C::has_levy_flights,
     "полёты Леви μ = ",
     "",
     ConditionRowKind::OWN_ROW,
     "Полёты Леви: μ =",
     "",
     1.05,
     3.0,
     0.1,
     2,
     1.5,
     "Длины шагов по закону Парето P(ℓ > x) = (x/ℓ₀)^(−μ), средний шаг как у режима.\n"
     "При μ < 2 ⟨ℓ²⟩ бесконечен: супердиффузия, медиана |r| ∝ t^{1/μ}.",
     levy_columns},
}};

}  // namespace

// The table is a compile-time constant, so the reference is valid even during the static
// initialisation of other translation units.
const std::array<ConditionDescription, condition_count>& condition_table() { return table; }

// An exact, case-sensitive linear search. The pointer refers into the static table, so it stays
// valid and the caller must not delete it.
const ConditionDescription* condition_by_key(std::string_view key)
{
    for (const ConditionDescription& description : table)
        if (description.key == key) return &description;
    return nullptr;
}

// The limits are tested before the borderline, so at most one refusal comes back. The returned
// view points at the description's own text and copies nothing.
std::optional<std::string_view> check_condition_value(const ConditionDescription& d, double value)
{
    // Zero skips the limits because it means off: a wall of 0 passes although its low is 0.5,
    // while 0.3 is refused and 0.5 itself is accepted. NaN compares unequal to zero and fails the
    // finite test, so it is refused too.
    if (value != 0.0 && !(std::isfinite(value) && value >= d.low && value <= d.high)) return d.out_of_limits;
    // The empty-message test must stay: entries without a borderline store 0.0 there, so without
    // it their off value would be refused with an empty text. The comparison is exact: a trap
    // exponent of 1 is refused, 1.01 passes.
    if (!d.at_borderline.empty() && value == d.borderline) return d.at_borderline;
    return std::nullopt;
}
