// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one way the model hands out a file's text: in pieces, to whoever writes them.
#pragma once

#include <functional>
#include <string_view>

// Takes the next piece of text, in order; returns false once it could not take it (the producer
// then stops and reports the failure).
using ByteSink = std::function<bool(std::string_view)>;
