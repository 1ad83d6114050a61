// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A separable Lanczos-3 resampler of our own (Qt has none): pixel-centre convention, the kernel
// stretched by the reduction factor when shrinking, border pixels repeated past the edges.
#pragma once

#include <QImage>

// `source` resampled to exactly width x height pixels. Colour and alpha are filtered premultiplied, so
// transparent pixels do not bleed their colour into the edges. The result is
// Format_RGBA8888_Premultiplied; a null image when the source is null or a target side is not positive.
QImage lanczos3_resize(const QImage& source, int width, int height);
