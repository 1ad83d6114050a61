// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The hand-drawn speed distribution: conversion of an editor's canvas points, its density and its
// sampler.
#pragma once

#include "walk/laws/random_source.h"

#include <string_view>
#include <vector>

struct SpeedPoint {
    double speed;   // in [0, 10]
    double height;  // in [0, 1], as drawn (not normalised)
};

struct CanvasPoint {
    int x;  // canvas pixels from the left edge
    int y;  // canvas pixels from the top edge, growing downwards
};

enum class ConversionOutcome { SAVED, NO_POINTS, TOO_FEW_POINTS, NOT_SINGLE_VALUED };

struct Conversion {
    ConversionOutcome outcome;
    std::vector<SpeedPoint> points;  // sorted by speed; filled only when outcome is SAVED
};

// Converts the recorded points of an editor with a canvas of `width` x `height` pixels (the sizes
// asked for, not measured): stable sort by x, then speed = (x - 30) * 10 / (W - 60) and
// height = clamp((H - 30 - y) / (H - 60), 0, 1). Refuses an empty list, fewer than two pairs and
// repeated speeds, in that order of checking.
Conversion convert_canvas_points(const std::vector<CanvasPoint>& recorded, int width, int height);

// The message an editor shows for a refusal ("Нет точек для сохранения",
// "Недостаточно точек в допустимом диапазоне", "Функция должна быть однозначной!"); empty for SAVED.
std::string_view refusal_text(ConversionOutcome outcome);

// The stored curve with its normalisation computed once per save. An empty distribution stands
// for "nothing drawn yet".
class CustomDistribution {
public:
    CustomDistribution() = default;
    // `points`: at least two pairs with pairwise different speeds, or empty; they are kept sorted
    // by speed (a stable sort, so an already sorted list stays as it is).
    explicit CustomDistribution(std::vector<SpeedPoint> points);

    bool empty() const { return points_.empty(); }
    const std::vector<SpeedPoint>& points() const { return points_; }
    // The largest drawn speed (the last pair's); 0 when empty.
    double max_speed() const;
    // Trapezoid area A under the drawn points.
    double area() const { return area_; }
    // The cumulative areas C_i under the normalised heights, one per point (C_0 = 0, never
    // decreasing), as sample_from_uniform searches them.
    const std::vector<double>& cumulative() const { return cumulative_; }

    // The density at v: 0 for v < 0, when empty, and for v >= the last speed; the first normalised
    // height for v <= the first speed; linear interpolation of normalised heights in between.
    double pdf(double v) const;

    // The speed for a given uniform r in [0, 1): linear in the cumulative area within a segment,
    // floored at 0.01. A single pair gives its own speed, an empty distribution 0.01 (both floored).
    double sample_from_uniform(double r) const;

    // One step speed: exponential with mean 1 (no floor) when empty, else sample_from_uniform of one
    // uniform draw.
    double sample(Rng& rng) const;

private:
    std::vector<SpeedPoint> points_;
    std::vector<double> normalised_;  // heights divided by the area when it is positive
    std::vector<double> cumulative_;  // C_0 = 0, C_i over the normalised heights
    double area_ = 0.0;
};
