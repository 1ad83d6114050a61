// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one rule by which a logo or a photograph is fitted to a fixed width in whole pixels.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

// Fitted images larger than this are refused (a 1 x 10000 picture fitted to 300 px would be 3 Mpx tall).
inline constexpr qint64 MAX_FITTED_PIXELS = 16LL * 1000 * 1000;

// H = trunc(width / (image_width / image_height)), the ratio computed first; nothing when the image is
// empty, the width is not positive, or H comes out below 1 or too large.
std::optional<int> fitted_height(QSize image_size, int width);

// `image` resampled with Lanczos-3 to exactly width x fitted_height; a null image when it cannot be.
QImage fit_to_width(const QImage& image, int width);

// Looks up images/<file_name>, loads it and fits it to `width` logical pixels: an image label in
// `parent` holding its own pixmap, fitted at the screen's device pixel ratio (the pixmap is
// width x ratio device pixels wide); or, on any failure, a text label with `fallback_text` in
// `fallback_font`. Nothing is reported either way.
QLabel* make_fitted_image_label(QWidget* parent, const QString& file_name, int width, const QString& fallback_text,
                                const QFont& fallback_font);
