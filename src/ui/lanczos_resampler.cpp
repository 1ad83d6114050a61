// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/lanczos_resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
// Resizes an image in two one-dimensional passes, widths first and heights second. make_taps works
// out, for each output column and each output row, which source samples contribute and with what
// weight. lanczos3_resize applies the column taps to every source row, keeps the sums as floats,
// then applies the row taps to those sums and rounds to bytes only at the end. Tap indices may lie
// outside the image; the passes clamp them when reading.
constexpr int channels = 4;
constexpr double lobes = 3.0;

double sinc(double x)
{
    // The limit of sin(x)/x at zero; the division below would give NaN.
    if (x == 0.0) return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos3(double x) { return std::abs(x) < lobes ? sinc(x) * sinc(x / lobes) : 0.0; }

// The source samples feeding one output sample: indices first, first+1, ... with normalised weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> make_taps(int in_size, int out_size)
{
    const double scale = double(out_size) / in_size;
    // Shrinking 100 samples to 50 gives scale 0.5, stretch 2 and support 6, so every source sample
    // still counts; enlarging keeps stretch at 1.
    const double stretch = std::max(1.0, 1.0 / scale);
    const double support = lobes * stretch;
    std::vector<Taps> taps(out_size);
    for (int o = 0; o < out_size; ++o) {
        // Maps the output pixel's centre to source coordinates: at scale 0.5, output 0 lies at
        // 0.5, midway between source pixels 0 and 1.
        const double centre = (o + 0.5) / scale - 0.5;
        // Samples exactly at the support have zero weight and are left out: centre 0.5 with
        // support 6 gives -5 to 6, twelve taps.
        const int lo = int(std::floor(centre - support)) + 1;
        const int hi = int(std::ceil(centre + support)) - 1;
        Taps& t = taps[o];
        t.first = lo;
        double sum = 0.0;
        for (int i = lo; i <= hi; ++i) {
            const double w = lanczos3((i - centre) / stretch);
            t.weights.push_back(float(w));
            sum += w;
        }
        // Sampled weights rarely add up to exactly 1; dividing by their sum keeps a flat area at
        // its own value.
        for (float& w : t.weights) w = float(w / sum);
    }
    return taps;
}
}  // namespace

QImage lanczos3_resize(const QImage& source, int width, int height)
{
    if (source.isNull() || width <= 0 || height <= 0) return {};
    const QImage src = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int sw = src.width(), sh = src.height();
    const auto tx = make_taps(sw, width), ty = make_taps(sh, height);

    // Horizontal pass into floats, so the vertical pass does not round twice.
    std::vector<float> tmp(size_t(width) * sh * channels);
    for (int y = 0; y < sh; ++y) {
        const uchar* row = src.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            float acc[channels] = {};
            for (size_t k = 0; k < tx[x].weights.size(); ++k) {
                // Clamping repeats the border pixel: with first = -5, taps 0 to 5 all read column
                // 0.
                const uchar* p = row + channels * std::clamp(tx[x].first + int(k), 0, sw - 1);
                for (int c = 0; c < channels; ++c) acc[c] += tx[x].weights[k] * p[c];
            }
            std::copy(acc, acc + channels, &tmp[(size_t(y) * width + x) * channels]);
        }
    }

    QImage out(width, height, QImage::Format_RGBA8888_Premultiplied);
    // QImage is null when its pixel memory cannot be allocated.
    if (out.isNull()) return {};
    for (int y = 0; y < height; ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            float acc[channels] = {};
            for (size_t k = 0; k < ty[y].weights.size(); ++k) {
                const size_t sy = size_t(std::clamp(ty[y].first + int(k), 0, sh - 1));
                const float* p = &tmp[(sy * width + x) * channels];
                for (int c = 0; c < channels; ++c) acc[c] += ty[y].weights[k] * p[c];
            }
            // The kernel's negative lobes can overshoot: keep alpha in 0..255 and colour within alpha,
            // as premultiplied pixels must be.
            const long alpha = std::clamp(std::lround(acc[3]), 0L, 255L);
            for (int c = 0; c < 3; ++c) row[channels * x + c] = uchar(std::clamp(std::lround(acc[c]), 0L, alpha));
            row[channels * x + 3] = uchar(alpha);
        }
    }
    return out;
}
