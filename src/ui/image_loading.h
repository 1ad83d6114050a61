// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading a shipped picture: the whole file is read into memory and decoded from there, so no file
// stays open while the image lives.
#pragma once

#include <QImage>
#include <QString>

// Files larger than this are not read at all: no logo or photograph comes near it.
inline constexpr qint64 max_image_file_bytes = 64LL * 1024 * 1024;
// Images declaring more pixels than this are refused before any pixel memory is allocated
// (a 20000 x 20000 header would otherwise ask for 1.6 GB).
inline constexpr qint64 max_image_pixels = 40LL * 1000 * 1000;

// The decoded image (PNG, JPEG, PPM and whatever else Qt's readers know), or a null QImage when the
// file is missing, unreadable, too large, declares an absurd size, or is not a decodable image.
// Never throws and reports nothing.
QImage load_image_from_path(const QString& path);
