// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/ensemble_conditions.h"

#include "walk/ensemble/condition_table.h"
#include "walk/text/number_format.h"

namespace {

// The fewest decimals that read back as the same double.
std::string shortest(double value) { return format_decimal(value, fixed_decimals(value)); }

}  // namespace

// Both the wording and the order come from condition_table(): each row reaches its switch and its
// value in `c` through member pointers, so a condition without a row would not be named.
std::string conditions_text(const EnsembleConditions& c)
{
    std::string text;
    for (const ConditionDescription& d : condition_table()) {
        if (!(c.*d.is_on)()) continue;
        // Written before every entry but the first, so skipped rows leave no stray separator.
        if (!text.empty()) text += "; ";
        text += d.summary;
        text += shortest(c.*d.field);
        text += d.summary_unit;
    }
    return text.empty() ? "без условий" : text;
}

// Returns the first failure only, so the order of the checks decides which message the user sees.
std::optional<std::string> check_conditions(const EnsembleConditions& c)
{
    for (const ConditionDescription& d : condition_table())
        if (const std::optional<std::string_view> why = check_condition_value(d, c.*d.field)) return std::string(*why);

    // Each flag adds 0 or 1: persistence 0.5 with trap_exponent 0.7 gives 2 and is refused, while
    // a single one gives 1 and passes here, to be tested again with the sphere.
    const int step_changes = int(c.has_persistence()) + int(c.has_traps()) + int(c.has_levy_flights());
    if (step_changes > 1) return "Настойчивость, ловушки и полёты Леви меняют сами шаги: выберите одно из трёх.";
    if (c.has_walls() && c.has_absorbing_sphere())
        return "Стенки и поглощающая сфера вместе не сочетаются: выберите одно.";
    if (c.has_drift() && (c.has_walls() || c.has_absorbing_sphere() || c.has_traps() || c.has_levy_flights()))
        return "Снос сочетается только с настойчивостью.";
    if (c.has_absorbing_sphere() && step_changes > 0)
        return "Поглощающая сфера считается только для обычных шагов, без настойчивости, ловушек и полётов Леви.";
    if (c.ageing_time > 0.0 && !c.has_traps()) return "Старение t_a имеет смысл только с ловушками.";
    // Traps are known to be on here; γ = 1 exactly passes this comparison, so its refusal rests on
    // the value check above.
    if (c.ageing_time > 0.0 && c.trap_exponent > 1.0)
        return "Старение заметно только при γ < 1: при γ > 1 среднее ожидание конечно и система быстро забывает "
               "начало.";
    if (c.ageing_time > 0.0 && c.has_walls()) return "Старение со стенками не считается: выключите стенки или t_a.";
    return std::nullopt;
}
