// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/analysis/analysis_result_text.h"

#include "walk/text/number_format.h"
#include "walk/particle/walk.h"

#include <algorithm>
#include <cmath>

// Each estimate arrives as a slope of ⟨r²⟩ and is halved just before printing, its errors and
// half-widths too. An estimate that does not exist leaves one line with a dash in its place.
std::vector<std::string> analysis_result_lines(const Walk& walk, const TrajectoryAnalysis& analysis, bool allowed,
                                               double v2, const std::function<double()>& v4)
{
    if (!allowed) return {"Анализ недоступен в этом режиме."};
    // A dimension below 1 would print «÷ 0» and make page_fit_slope_sd return 0.
    const int d = std::max(analysis.dimension, 1);
    const double dt = walk.dt();
    const auto fixed = [](double value, int decimals) { return format_fixed(value, decimals); };
    const std::string dimension = std::to_string(d);
    std::vector<std::string> lines;
    lines.push_back("Шагов: " + std::to_string(walk.steps()) + ", dt = " + fixed(dt, 2) + " с, размерность " +
                    dimension);
    lines.push_back("Все D — наклон ⟨r²⟩ ÷ 2, как «D ≈» на странице; коэффициент диффузии в " + dimension +
                    "D — ещё ÷ " + dimension + ".");
    lines.emplace_back();
    if (const auto page = naive_line_fit(walk.msd_times(), walk.msd_values(), fit_first_record)) {
        // Both fits start at fit_first_record. This spread counts the correlation between
        // successive r² values, which the naive interval ignores.
        const double sd = page_fit_slope_sd(v2, v4(), dt, d, walk.record_count(), fit_first_record) / 2.0;
        const double D = page->slope / 2.0, naive = page->half_width_95 / 2.0;
        lines.push_back("«D ≈» страницы (МНК по r²(t)): " + fixed(D, 4));
        lines.push_back("   наивный 95 % МНК (как в электронной таблице): [" + fixed(D - naive, 4) + "; " +
                        fixed(D + naive, 4) + "]");
        lines.push_back("   реальный разброс этой оценки (из закона): σ = " + fixed(sd, 4) + ", 95 % ≈ ± " +
                        fixed(1.96 * sd, 4));
        // With σ = 0.05 and a naive half-width of 0.01 this prints 9.8. Points exactly on a line
        // give a zero half-width, hence the dash instead of a division.
        lines.push_back("   наивная полуширина занижена в " + (naive > 0.0 ? fixed(1.96 * sd / naive, 1) : "—") +
                        " раз");
    } else {
        lines.push_back("«D ≈» страницы: — (нужно не меньше 23 шагов)");
    }
    lines.emplace_back();
    if (analysis.increments) {
        const double D = analysis.increments->slope / 2.0, half = analysis.increments->half_width_95 / 2.0;
        // The ± here is one standard error; the 95 % line below uses the wider Student half-width.
        lines.push_back("По приращениям ⟨|Δr|²⟩ ÷ (2Δt): " + fixed(D, 4) + " ± " +
                        fixed(analysis.increments->standard_error / 2.0, 4));
        lines.push_back("   95 %: [" + fixed(D - half, 4) + "; " + fixed(D + half, 4) + "]");
        // analyse_trajectory fills the autocorrelation, lag 0 included, whenever it sets
        // increments, so size() - 1 cannot wrap.
        lines.push_back("Грин–Кубо Δt·(C(0)/2 + Σ C(k), k ≤ " +
                        std::to_string(analysis.velocity_autocorrelation.size() - 1) +
                        "): " + fixed(analysis.green_kubo_slope / 2.0, 4));
    } else {
        lines.push_back("По приращениям: — (нужно не меньше 2 шагов)");
    }
    // One step adds v2·dt² to ⟨r²⟩ on average, so the slope is v2·dt: v2 = 2 and dt = 0.5 print
    // 0.5.
    lines.push_back("Точное ⟨v²⟩·Δt ÷ 2: " + fixed(v2 * dt / 2.0, 4));
    const double expected_time = double(walk.steps()) * dt;
    // 100 steps at 0.1 s and 100 at 0.2 s take 30 s, not the 40 s expected from the present dt.
    // The tolerance absorbs rounding.
    if (walk.steps() > 0 && std::fabs(walk.time() - expected_time) > 1e-6 * std::max(1.0, expected_time))
        lines.push_back("⚠ dt менялся во время прогулки: точные значения — для нынешнего dt.");
    return lines;
}
