// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/result_text.h"

#include "walk/ensemble/ensemble_statistics.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/ensemble/prediction.h"
#include "walk/text/number_format.h"

#include <algorithm>
#include <cmath>

namespace {

// `digits` significant digits (at least the units).
std::string significant(double value, int digits)
{
    // The floor of log10 is the power of ten of the leading digit. For 0.0123 it is −2, so four
    // digits need 4 − 1 + 2 = 5 decimals; for 12345 it is 4, and the clamp gives 0 decimals. Zero
    // and non-finite values skip the logarithm, whose result could not be converted to int.
    const double size = value != 0.0 && std::isfinite(value) ? std::floor(std::log10(std::fabs(value))) : 0.0;
    return format_fixed(value, std::clamp(digits - 1 - int(size), 0, 12));
}

// How the free walk's box and the conditions' box differ in their shared lines.
struct Wording {
    // A plain function pointer lets the shared lines below write numbers in either style without
    // knowing which box they build.
    std::string (*value)(double);  // how the headline's numbers are written
    const char* exact_word;        // "точное" / "теория", in the prediction's line
    const char* hidden_line;       // what is hidden until the reveal
};

std::string four_decimals(double v) { return format_fixed(v, 4); }
std::string four_digits(double v) { return significant(v, 4); }

const Wording free_wording{four_decimals, "точное", "Точное и измеренное D скрыты до «Показать ответ»"};
const Wording conditions_wording{four_digits, "теория", "Теория и измерение скрыты до «Показать ответ»"};

// The measured value with its interval where the run gives one, or "—".
std::string measured_text(const Headline& h, const Wording& w)
{
    if (!h.measured) return "—";
    std::string text = w.value(*h.measured);
    // The interval is symmetric: a measured 2 with half width 0.5 is written as 1.5 to 2.5.
    if (h.half_width_95)
        text += ", 95 %: [" + w.value(*h.measured - *h.half_width_95) + "; " + w.value(*h.measured + *h.half_width_95) +
                "]";
    return text;
}

// The prediction beside the measurement and the theory, and its relative error.
void add_prediction_lines(std::vector<std::string>& lines, const Headline& h, double prediction, const Wording& w)
{
    lines.push_back("Прогноз: " + w.value(prediction) + " │ измерено: " + measured_text(h, w) + " │ " + w.exact_word +
                    ": " + w.value(h.exact));
    const std::optional<double> error = prediction_relative_error(prediction, h.exact);
    // The plus is added by hand because only a minus comes with the formatted number. A prediction
    // of 0.055 against 0.05 gives +10.0 %; an exact value of 0 has no relative error and shows the
    // dash.
    lines.push_back("Ошибка прогноза: " +
                    (error ? std::string(*error >= 0 ? "+" : "") + format_fixed(100.0 * *error, 1) + " %" : "—"));
}

void add_free_lines(std::vector<std::string>& lines, const EnsembleStatistics& s, const Headline& h, bool log_axes)
{
    // The mean r² grows as 2dDt, so the slope is divided by twice the dimension.
    const std::string two_d = std::to_string(2 * s.dimension());
    const auto slope = s.slope();
    if (slope) {
        lines.push_back("Наклон: " + format_fixed(slope->slope, 4));
        lines.push_back("D = наклон ÷ " + two_d + " = " + measured_text(h, free_wording));
    } else {
        lines.push_back("Наклон: —");
        lines.push_back("D = наклон ÷ " + two_d + ": —");
    }
    lines.push_back("D точное = ⟨v²⟩·dt ÷ " + two_d + " = " + format_fixed(h.exact, 4));
    // This equals D only in one dimension: in 2D a slope of 0.2 means D = 0.05, while this line
    // shows 0.1.
    lines.push_back("Наклон ÷ 2 (как «D ≈» на странице): " + (slope ? format_fixed(slope->slope / 2.0, 4) : "—"));
    if (log_axes) {
        const auto alpha = s.log_log_exponent();
        lines.push_back("Показатель α (r² ∝ t^α): " + (alpha ? format_fixed(*alpha, 3) : "—"));
    }
}

void add_condition_lines(std::vector<std::string>& lines, const EnsembleTheory& theory, const EnsembleStatistics& s)
{
    const EnsembleConditions& c = theory.conditions();
    const int d = theory.settings().dimension;
    if (c.has_absorbing_sphere()) {
        if (const auto e = restricted_exit(s)) {
            // Walkers not absorbed by the end of the run are the ones still walking. The
            // percentage below counts on restricted_exit giving none when there are no walkers.
            const std::uint64_t walking = e->walkers - e->absorbed;
            lines.push_back("Ещё блуждают: " + std::to_string(walking) + " из " + std::to_string(e->walkers) + " (" +
                            format_fixed(100.0 * double(walking) / double(e->walkers), 1) + " %)");
        }
        // The radius is set in rms steps. As 2dD is the squared rms step over dt, the time comes
        // to radius² · dt whatever the dimension: radius 10 and dt 0.1 give 10 s.
        const double R = c.absorbing_radius * theory.rms_step(), D = theory.free_diffusion();
        lines.push_back("⟨T⟩ без ограничения: R²/(2dD) = " + four_digits(R * R / (2.0 * d * D)) +
                        " с; с поправкой на перескок " + four_digits(theory.mean_exit_time()) + " с");
    }
    if (c.has_drift()) {
        // The number compares the drift's way with the diffusive spread, using the free walk's D.
        // Drift 0.5, d = 2, dt 0.1 and 1000 steps (t = 100 s) give 0.25 · 0.1 · 4 · 100 = 10.
        const double u = c.drift * theory.rms_step(), D = theory.free_diffusion();
        const double t = s.steps() * theory.settings().dt;
        lines.push_back("Число Пекле u²t/D в конце: " + four_digits(u * u * t / D));
    }
}

}  // namespace

std::vector<std::string> ensemble_result_lines(const EnsembleTheory& theory, const EnsembleStatistics& statistics,
                                               const ResultView& view)
{
    const bool conditioned = theory.conditions().any();
    const Wording& w = conditioned ? conditions_wording : free_wording;
    // The headline already carries the measurement and the theory's value, so while the answer is
    // hidden only its name may be used.
    const Headline h = theory.headline(statistics);
    const std::string walkers = "Частиц рассчитано: " + std::to_string(statistics.walkers());
    std::vector<std::string> lines;
    if (conditioned) lines.push_back("Условия: " + conditions_text(theory.conditions()));
    // This branch must return before any line that shows a result. It needs both the flag and a
    // prediction: with the flag alone the full box is built.
    if (view.answer_hidden && view.prediction) {
        lines.push_back("Ваш прогноз: " + h.name + " = " + w.value(*view.prediction));
        lines.push_back(w.hidden_line);
        lines.push_back(walkers);
        return lines;
    }
    if (view.prediction) add_prediction_lines(lines, h, *view.prediction, w);
    if (conditioned) {
        // With a prediction, add_prediction_lines has already written both numbers.
        if (!view.prediction) {
            lines.push_back(h.name + ": измерено " + measured_text(h, w));
            lines.push_back(h.name + " по теории: " + w.value(h.exact));
        }
        lines.push_back(h.how);
        add_condition_lines(lines, theory, statistics);
    } else {
        add_free_lines(lines, statistics, h, view.log_axes);
    }
    lines.push_back(walkers);
    return lines;
}

std::string ensemble_result_text(const EnsembleTheory& theory, const EnsembleStatistics& statistics,
                                 const ResultView& view)
{
    const std::vector<std::string> lines = ensemble_result_lines(theory, statistics, view);
    std::string text;
    // The break goes before each line but the first, so the text does not end in one.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}
