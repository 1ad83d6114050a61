#include "walk/ensemble/ensemble_conditions.h"

#include "walk/files/number_format.h"

#include <cmath>

namespace {

bool within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

// The fewest decimals that read back as the same double.
std::string shortest(double value) { return format_decimal(value, fixed_decimals(value)); }

}  // namespace

std::string conditions_text(const EnsembleConditions& c)
{
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (c.has_walls()) add("стенки L = " + shortest(c.wall));
    if (c.has_absorbing_sphere()) add("сфера R = " + shortest(c.absorbing_radius));
    if (c.has_drift()) add("снос u = " + shortest(c.drift));
    if (c.has_persistence()) add("настойчивость p = " + shortest(c.persistence));
    if (c.has_traps()) add("ловушки γ = " + shortest(c.trap_exponent));
    if (c.ageing_time > 0.0) add("старение tₐ = " + shortest(c.ageing_time) + " с");
    if (c.has_levy_flights()) add("полёты Леви μ = " + shortest(c.levy_exponent));
    return text.empty() ? "без условий" : text;
}

std::optional<std::string> check_conditions(const EnsembleConditions& c)
{
    using L = ConditionLimits;
    if (c.wall != 0.0 && !within(c.wall, L::wall_min, L::wall_max))
        return "Полуширина ящика L должна быть от 0,5 до 1000 шагов.";
    if (c.absorbing_radius != 0.0 && !within(c.absorbing_radius, L::radius_min, L::radius_max))
        return "Радиус поглощающей сферы R должен быть от 0,5 до 1000 шагов.";
    if (!within(std::fabs(c.drift), 0.0, L::drift_max)) return "Скорость сноса u должна быть от −100 до 100.";
    if (!within(c.persistence, 0.0, L::persistence_max)) return "Вероятность сохранить направление p должна быть от 0 до 0,99.";
    if (c.trap_exponent != 0.0 && !within(c.trap_exponent, L::trap_min, L::trap_max))
        return "Показатель ловушек γ должен быть от 0,1 до 3.";
    if (c.trap_exponent == 1.0) return "Показатель ловушек γ = 1 — граничный случай без простой теории; возьмите γ < 1 или γ > 1.";
    if (!within(c.ageing_time, 0.0, L::ageing_max)) return "Время старения tₐ должно быть от 0 до 1000 с.";
    if (c.levy_exponent != 0.0 && !within(c.levy_exponent, L::levy_min, L::levy_max))
        return "Показатель полётов Леви μ должен быть от 1,05 до 3.";
    if (c.levy_exponent == 2.0)
        return "Показатель полётов Леви μ = 2 — граничный случай (⟨ℓ²⟩ расходится логарифмически); возьмите μ < 2 или μ > 2.";

    const int step_changes = int(c.has_persistence()) + int(c.has_traps()) + int(c.has_levy_flights());
    if (step_changes > 1) return "Настойчивость, ловушки и полёты Леви меняют сами шаги: выберите одно из трёх.";
    if (c.has_walls() && c.has_absorbing_sphere()) return "Стенки и поглощающая сфера вместе не сочетаются: выберите одно.";
    if (c.has_drift() && (c.has_walls() || c.has_absorbing_sphere() || c.has_traps() || c.has_levy_flights()))
        return "Снос сочетается только с настойчивостью.";
    if (c.has_absorbing_sphere() && step_changes > 0)
        return "Поглощающая сфера считается только для обычных шагов, без настойчивости, ловушек и полётов Леви.";
    if (c.ageing_time > 0.0 && !c.has_traps()) return "Старение t_a имеет смысл только с ловушками.";
    if (c.ageing_time > 0.0 && c.trap_exponent > 1.0)
        return "Старение заметно только при γ < 1: при γ > 1 среднее ожидание конечно и система быстро забывает начало.";
    if (c.ageing_time > 0.0 && c.has_walls()) return "Старение со стенками не считается: выключите стенки или t_a.";
    return std::nullopt;
}
