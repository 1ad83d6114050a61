// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/area_scale.h"

#include <algorithm>
#include <cmath>

namespace {

// One output pixel along an axis: the source pixels first .. first + count - 1 its footprint
// covers, with weights in 1/256 from weights[offset] on.
struct Footprint {
    int first = 0, count = 0;
    std::size_t offset = 0;
};

// Footprints of output pixels out_first .. out_first + out_count - 1 over source pixels
// src_first .. src_last. The weights are the overlaps divided by the footprint's length, rounded
// so that their running sum is exact: a footprint inside the source sums to 256.
void footprints(int out_first, int out_count, double origin, double scale, int src_first, int src_last,
                std::vector<Footprint>& fp, std::vector<std::uint16_t>& weights)
{
    fp.assign(std::size_t(std::max(out_count, 0)), {});
    weights.clear();
    for (int i = 0; i < out_count; ++i) {
        const double a = (double(out_first + i) - origin) / scale, b = (double(out_first + i + 1) - origin) / scale;
        const int lo = std::max(src_first, int(std::floor(a))), hi = std::min(src_last, int(std::ceil(b)) - 1);
        Footprint& f = fp[std::size_t(i)];
        f.offset = weights.size();
        if (lo > hi) continue;
        f.first = lo;
        f.count = hi - lo + 1;
        double covered = 0;
        long given = 0;
        for (int u = lo; u <= hi; ++u) {
            covered += std::min(b, double(u + 1)) - std::max(a, double(u));
            const long upto = std::lround(256.0 * covered / (b - a));
            weights.push_back(std::uint16_t(std::clamp(upto - given, 0L, 256L)));
            given = upto;
        }
    }
}

}  // namespace

void scale_alpha(const QImage& image, QRect source, QPointF origin, QPointF scale, QRect box,
                 std::vector<std::uint8_t>& out)
{
    out.assign(std::size_t(std::max(0, box.width())) * std::size_t(std::max(0, box.height())), 0);
    source &= image.rect();
    if (box.isEmpty() || source.isEmpty() || !(scale.x() > 0) || !(scale.y() > 0)) return;
    std::vector<Footprint> fx, fy;
    std::vector<std::uint16_t> wx, wy;
    footprints(box.left(), box.width(), origin.x(), scale.x(), source.left(), source.right(), fx, wx);
    footprints(box.top(), box.height(), origin.y(), scale.y(), source.top(), source.bottom(), fy, wy);

    // Rows first: each source row the output reaches, averaged across the footprints of the
    // columns (alpha times 256 fits 16 bits); then the columns of those rows.
    const int rows = source.height();
    const int width = box.width();
    std::vector<std::uint16_t> across(std::size_t(rows) * std::size_t(width), 0);
    std::vector<char> row_used(std::size_t(rows), 0);
    for (const Footprint& f : fy)
        for (int k = 0; k < f.count; ++k) row_used[std::size_t(f.first + k - source.top())] = 1;
    for (int r = 0; r < rows; ++r) {
        if (!row_used[std::size_t(r)]) continue;
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(source.top() + r));
        std::uint16_t* dst = across.data() + std::size_t(r) * std::size_t(width);
        for (int i = 0; i < width; ++i) {
            const Footprint& f = fx[std::size_t(i)];
            std::uint32_t sum = 0;
            for (int k = 0; k < f.count; ++k) sum += wx[f.offset + std::size_t(k)] * (line[f.first + k] >> 24);
            dst[i] = std::uint16_t(sum);
        }
    }
    std::vector<std::uint32_t> sum(static_cast<std::size_t>(width));
    for (int j = 0; j < box.height(); ++j) {
        const Footprint& f = fy[std::size_t(j)];
        if (f.count == 0) continue;
        std::fill(sum.begin(), sum.end(), 0u);
        for (int k = 0; k < f.count; ++k) {
            const std::uint32_t w = wy[f.offset + std::size_t(k)];
            const std::uint16_t* src = across.data() + std::size_t(f.first + k - source.top()) * std::size_t(width);
            for (int i = 0; i < width; ++i) sum[std::size_t(i)] += w * src[i];
        }
        std::uint8_t* dst = out.data() + std::size_t(j) * std::size_t(width);
        for (int i = 0; i < width; ++i)
            dst[i] = std::uint8_t(std::min<std::uint32_t>(255, (sum[std::size_t(i)] + 32768) >> 16));
    }
}
