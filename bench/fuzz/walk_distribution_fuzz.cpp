// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target for the drawn distribution and the density table: any canvas points, any canvas size,
// any stored curve of admissible pairs and any speed must give a sane result. Built by
// tools/run_fuzz.sh, outside the CMake build.
#include "walk/laws/custom_distribution.h"
#include "walk/laws/movement_mode.h"
#include "walk/laws/speed_density.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition, const char* what, double value)
{
    if (condition) return;
    std::fprintf(stderr, "violated: %s (value %.17g)\n", what, value);
    std::abort();
}

// Any bit pattern, so that infinities, NaN, subnormals and -0 reach the code too.
double any_double(FuzzedDataProvider& data)
{
    const std::uint64_t bits = data.ConsumeIntegral<std::uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// `from_editor`: the pairs come from the pixels of a canvas of a window's size, so no segment's
// area is tiny against the rounding of the cumulative areas, and a sample overshoots the last
// speed only by that rounding. (With any other curve it may overshoot by more, as the sampler's
// linear rule allows, but stays finite.)
void check_distribution(const CustomDistribution& custom, FuzzedDataProvider& data, bool from_editor)
{
    const auto& points = custom.points();
    for (std::size_t i = 1; i < points.size(); ++i)
        require(points[i - 1].speed <= points[i].speed, "points sorted by speed", points[i].speed);
    require(std::isfinite(custom.area()) && custom.area() >= 0.0, "area finite and >= 0", custom.area());

    // The density at the stored speeds, between them and at fuzzed speeds.
    std::vector<double> speeds;
    for (const SpeedPoint& p : points) speeds.push_back(p.speed);
    for (std::size_t i = 1; i < points.size(); ++i) speeds.push_back((points[i - 1].speed + points[i].speed) / 2);
    for (int i = 0; i < 8 && data.remaining_bytes() >= 8; ++i) speeds.push_back(any_double(data));
    for (double v : speeds) {
        const double d = custom.pdf(v);
        require(std::isfinite(d) && d >= 0.0, "custom pdf finite and >= 0", v);
        for (MovementMode mode : all_movement_modes()) {
            const double t = theoretical_pdf(mode, v, 1.0, custom);
            require(std::isfinite(t) && t >= 0.0, "theoretical_pdf finite and >= 0", v);
        }
    }

    // Uniforms on [0, 1): the two ends, and fuzzed ones.
    std::vector<double> uniforms{0.0, std::nextafter(1.0, 0.0), 0.5};
    for (int i = 0; i < 8 && data.remaining_bytes() >= 8; ++i)
        uniforms.push_back(data.ConsumeFloatingPointInRange<double>(0.0, std::nextafter(1.0, 0.0)));
    for (double r : uniforms) {
        const double s = custom.sample_from_uniform(r);
        require(std::isfinite(s) && s >= 0.01, "sample finite and >= 0.01", r);
        if (from_editor) require(s <= points.back().speed + 1e-9, "sample within the drawn speeds", s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
        // Canvas points as an editor records them, on a canvas of any size.
        const int width = data.ConsumeIntegral<int>();
        const int height = data.ConsumeIntegral<int>();
        std::vector<CanvasPoint> recorded(data.ConsumeIntegralInRange<std::size_t>(0, 4000));
        for (CanvasPoint& p : recorded) {
            p.x = data.ConsumeIntegral<int>();
            p.y = data.ConsumeIntegral<int>();
        }
        const Conversion conversion = convert_canvas_points(recorded, width, height);
        if (conversion.outcome != ConversionOutcome::SAVED) {
            require(conversion.points.empty(), "a refusal stores no points", double(conversion.points.size()));
            require(!refusal_text(conversion.outcome).empty(), "a refusal has a message", 0);
            return 0;
        }
        const auto& points = conversion.points;
        require(points.size() >= 2, "at least two pairs", double(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            require(points[i].speed >= 0.0 && points[i].speed <= 10.0, "speed in [0, 10]", points[i].speed);
            require(points[i].height >= 0.0 && points[i].height <= 1.0, "height in [0, 1]", points[i].height);
            if (i > 0) require(points[i - 1].speed < points[i].speed, "speeds strictly growing", points[i].speed);
        }
        check_distribution(CustomDistribution(points), data, width <= 10000 && height <= 10000);
        break;
    }
    case 1: {
        // A stored curve of admissible pairs given directly: any speeds in [0, 10] (pairwise
        // different) and heights in [0, 1], in any order.
        std::vector<SpeedPoint> points;
        const std::size_t n = data.ConsumeIntegralInRange<std::size_t>(0, 64);
        for (std::size_t i = 0; i < n; ++i) {
            const double speed = data.ConsumeFloatingPointInRange<double>(0.0, 10.0);
            const double height = data.ConsumeFloatingPointInRange<double>(0.0, 1.0);
            bool repeated = false;
            for (const SpeedPoint& p : points) repeated = repeated || p.speed == speed;
            if (!repeated) points.push_back({speed, height});
        }
        if (points.size() == 1) points.clear();
        check_distribution(CustomDistribution(points), data, false);
        break;
    }
    default:
        // No drawing yet: every density at any speed.
        check_distribution(CustomDistribution(), data, false);
        break;
    }
    return 0;
}
