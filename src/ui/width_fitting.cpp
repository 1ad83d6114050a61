// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/width_fitting.h"

#include "ui/image_loading.h"
#include "ui/lanczos_resampler.h"
#include "ui/resource_path.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

std::optional<int> fitted_height(QSize image_size, int width)
{
    if (width <= 0 || image_size.width() <= 0 || image_size.height() <= 0) return std::nullopt;
    const double aspect_ratio = double(image_size.width()) / double(image_size.height());
    const double height = double(width) / aspect_ratio;
    if (!(height >= 1.0) || height * width > double(MAX_FITTED_PIXELS)) return std::nullopt;
    return int(height);
}

QImage fit_to_width(const QImage& image, int width)
{
    const std::optional<int> height = fitted_height(image.size(), width);
    if (image.isNull() || !height) return {};
    return lanczos3_resize(image, width, *height);
}

QLabel* make_fitted_image_label(QWidget* parent, const QString& file_name, int width, const QString& fallback_text,
                                const QFont& fallback_font)
{
    auto* label = new QLabel(parent);
    // Fitted to the screen's device pixels (twice the width on a screen scaled x2) and shown at
    // `width` logical pixels: a picture stretched by the screen would go soft.
    const double ratio = label->devicePixelRatioF();
    QImage fitted = fit_to_width(load_image_from_path(get_resource_path({QStringLiteral("images"), file_name})),
                                 int(std::lround(width * ratio)));
    fitted.setDevicePixelRatio(ratio);
    const QPixmap pixmap = fitted.isNull() ? QPixmap() : QPixmap::fromImage(fitted);
    label->setAlignment(Qt::AlignCenter);
    if (!pixmap.isNull()) {
        label->setPixmap(pixmap);
        return label;
    }
    label->setText(fallback_text);
    label->setFont(fallback_font);
    return label;
}
