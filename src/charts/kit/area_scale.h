// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Area-averaged scaling of an ARGB32 image's alpha channel, without a painter: Qt's raster engine
// hands large scaled draws to its thread pool, and a frame that waits for another processor's
// thread can miss its deadline on a busy or virtual machine.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <vector>

// Source pixel (u, v), the square [u, u + 1) x [v, v + 1), lands on
// [origin.x + u * scale.x, origin.x + (u + 1) * scale.x) x (the same in y) of the output (scales
// > 0, all in output pixels). Output pixel (X, Y) of `box` gets the mean alpha of the source over
// its footprint, pixels outside `source` counting as transparent: a shrunken line stays whole
// (fainter), not dotted. `out` receives box.width() * box.height() alphas, row by row. The cost is
// O(source pixels + output pixels); `source` must lie within `image`, which is ARGB32 or
// ARGB32_Premultiplied.
void scale_alpha(const QImage& image, QRect source, QPointF origin, QPointF scale, QRect box,
                 std::vector<std::uint8_t>& out);
