// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/image_loading.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {
// Megabytes that Qt's readers may allocate for one image: the pixel limit at 4 bytes a pixel.
constexpr int allocation_limit_mb = int(max_image_pixels * 4 / (1024 * 1024)) + 1;
}  // namespace

QImage load_image_from_path(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > max_image_file_bytes) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty()) return {};

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocation_limit_mb);
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > max_image_pixels) return {};
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
    return image;
}
