// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The model's texts (UTF-8 in std::string_view, not necessarily NUL-terminated) as QString.
#pragma once

#include <QString>

#include <string_view>

inline QString to_qstring(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
