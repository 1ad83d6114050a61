// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/laws/custom_distribution.h"

#include <algorithm>
#include <cmath>

namespace {

// The plot area spans 30 pixels inside every canvas edge; speed 0..10, height 0..1.
constexpr int plot_margin = 30;
constexpr double max_speed_drawn = 10.0;

}  // namespace

Conversion convert_canvas_points(const std::vector<CanvasPoint>& recorded, int width, int height)
{
    if (recorded.empty()) return {ConversionOutcome::NO_POINTS, {}};
    // In 64 bits and doubles: any int coordinates and sizes stay free of overflow.
    const long long plot_width = (long long)(width)-2 * plot_margin;
    const long long plot_height = (long long)(height)-2 * plot_margin;
    // A canvas without a plot area cannot hold a single usable point.
    if (plot_width <= 0 || plot_height <= 0) return {ConversionOutcome::TOO_FEW_POINTS, {}};

    std::vector<CanvasPoint> sorted = recorded;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CanvasPoint& a, const CanvasPoint& b) { return a.x < b.x; });

    std::vector<SpeedPoint> points;
    points.reserve(sorted.size());
    for (const CanvasPoint& p : sorted) {
        const double speed = (double(p.x) - plot_margin) * max_speed_drawn / double(plot_width);
        // The editor never records points left or right of the plot area; any such point is
        // outside the admissible speeds and is left out rather than stored.
        if (speed < 0.0 || speed > max_speed_drawn) continue;
        const double h = (double(height) - plot_margin - p.y) / double(plot_height);
        points.push_back({speed, std::clamp(h, 0.0, 1.0)});
    }
    if (points.size() < 2) return {ConversionOutcome::TOO_FEW_POINTS, {}};
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i].speed == points[i - 1].speed) return {ConversionOutcome::NOT_SINGLE_VALUED, {}};
    return {ConversionOutcome::SAVED, std::move(points)};
}

std::string_view refusal_text(ConversionOutcome outcome)
{
    switch (outcome) {
    case ConversionOutcome::SAVED: return {};
    case ConversionOutcome::NO_POINTS: return "Нет точек для сохранения";
    case ConversionOutcome::TOO_FEW_POINTS: return "Недостаточно точек в допустимом диапазоне";
    case ConversionOutcome::NOT_SINGLE_VALUED: return "Функция должна быть однозначной!";
    }
    return {};
}

CustomDistribution::CustomDistribution(std::vector<SpeedPoint> points) : points_(std::move(points))
{
    std::stable_sort(points_.begin(), points_.end(),
                     [](const SpeedPoint& a, const SpeedPoint& b) { return a.speed < b.speed; });
    const std::size_t n = points_.size();
    for (std::size_t i = 1; i < n; ++i)
        area_ += (points_[i].speed - points_[i - 1].speed) * (points_[i].height + points_[i - 1].height) / 2.0;

    normalised_.resize(n);
    for (std::size_t i = 0; i < n; ++i) normalised_[i] = area_ > 0.0 ? points_[i].height / area_ : points_[i].height;

    cumulative_.assign(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        cumulative_[i] = cumulative_[i - 1] +
                         (points_[i].speed - points_[i - 1].speed) * (normalised_[i] + normalised_[i - 1]) / 2.0;
}

double CustomDistribution::max_speed() const { return points_.empty() ? 0.0 : points_.back().speed; }

double CustomDistribution::pdf(double v) const
{
    if (!(v >= 0.0) || points_.empty()) return 0.0;
    if (v <= points_.front().speed) return normalised_.front();
    if (v >= points_.back().speed) return 0.0;
    // First i with s_i <= v <= s_(i+1): the segment ending at the first speed >= v.
    const auto next =
        std::lower_bound(points_.begin(), points_.end(), v, [](const SpeedPoint& p, double x) { return p.speed < x; });
    const std::size_t i = std::size_t(next - points_.begin()) - 1;
    const double s0 = points_[i].speed, s1 = points_[i + 1].speed;
    return normalised_[i] + (v - s0) / (s1 - s0) * (normalised_[i + 1] - normalised_[i]);
}

double CustomDistribution::sample_from_uniform(double r) const
{
    const std::size_t n = points_.size();
    if (n < 2) return std::max(n == 1 ? points_.front().speed : 0.0, 0.01);
    // Same k as scanning for the first C_i >= r (the C_i never decrease).
    const auto first = std::lower_bound(cumulative_.begin(), cumulative_.end(), r);
    long long k = first == cumulative_.end() ? (long long)(n)-2 : (first - cumulative_.begin()) - 1;
    k = std::clamp(k, 0LL, (long long)(n)-2);
    const std::size_t j = std::size_t(k);
    const double c0 = cumulative_[j], c1 = cumulative_[j + 1];
    const double t = c1 > c0 ? (r - c0) / (c1 - c0) : 0.0;
    const double speed = points_[j].speed + t * (points_[j + 1].speed - points_[j].speed);
    return std::max(speed, 0.01);
}

double CustomDistribution::sample(Rng& rng) const
{
    if (points_.empty()) return exponential(rng, 1.0);
    return sample_from_uniform(uniform01(rng));
}
