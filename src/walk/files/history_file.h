// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The history file of a walk: the text the export writes.
#pragma once

#include "walk/files/byte_sink.h"

#include <cstddef>
#include <string>
#include <string_view>

class Walk;

// Header (six "#" lines: title, mode's display name, current dt in its shortest round-trip form
// with at least one decimal, record count, column names, rule) and one line per recorded position:
// time, x, y separated by tabs, each fixed-point with six correctly rounded decimals ("-0.000000"
// keeps its sign). A missing y is written as 0. The time of record i is i x the current dt, so the
// times agree with the dt written in the header. Lines end with the platform's line ending.
// UTF-8, no byte-order mark.
std::string history_file_text(const Walk& walk);

// The largest piece write_history_file hands over at once.
inline constexpr std::size_t history_piece_bytes = 64 * 1024;

// The same bytes as history_file_text, handed to `sink` in order in pieces of at most
// history_piece_bytes, so that a long walk's file is never held in memory whole. Stops at the
// first piece `sink` refuses and returns false; true once every piece was taken.
bool write_history_file(const Walk& walk, const ByteSink& sink);
