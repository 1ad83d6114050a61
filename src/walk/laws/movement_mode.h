// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Movement modes and the one table of their traits.
#pragma once

#include <array>
#include <optional>
#include <string_view>

// Declaration order is the order of the mode drop-down.
enum class MovementMode {
    CHEETAH,
    FLY,
    CRAWLING_FLY,
    MOUSE,
    BROWNIAN_1D,
    BROWNIAN_2D,
    BROWNIAN_3D,
    BROWNIAN_8D,
    BROWNIAN_1DD,
    BROWNIAN_2DD,
    CUSTOM,
    GUESSING_EASY,
    GUESSING_HARD,
};

inline constexpr int movement_mode_count = 13;

// Where a step's speed comes from.
enum class SpeedSource { OWN_SAMPLER, DRAWN_DISTRIBUTION, HIDDEN_MODE };

// The mode group shown besides (or instead of) the coordinate-axis group.
enum class FurtherGroup { NONE, PROJECTION, CUSTOM, GAME };

// Whether the history may be exported.
enum class ExportRule { ALLOWED, NOT_ALLOWED, ONLY_IN_2D };

// How the speed chart treats the mode.
enum class SpeedChartKind { HISTOGRAM_WITH_DENSITY, DRAWN_DENSITY, HISTOGRAM_ONLY, MESSAGE_ONLY };

// Whether the ensemble window may be opened: never in the guessing modes (its law would give the
// hidden mode away), in CUSTOM only once a distribution is drawn.
enum class EnsembleRule { ALLOWED, NEEDS_DRAWING, NOT_ALLOWED };

struct ModeTraits {
    MovementMode mode;
    std::string_view display_name;  // UTF-8, unique among the modes
    int dimension;                  // 1, 2, 3 or 8; 0 means "left as it was" (CUSTOM)
    SpeedSource speed_source;
    bool axes_3d;                // trajectory drawn on 3D axes
    bool coordinate_axis_group;  // the coordinate-axis group is shown
    FurtherGroup further_group;
    ExportRule export_rule;
    SpeedChartKind speed_chart;
    EnsembleRule ensemble_rule;
    std::string_view option_text;  // text on a guessing option button; empty: not in the pool
};

// All thirteen modes in declaration order.
const std::array<MovementMode, movement_mode_count>& all_movement_modes();

// The traits row of a mode.
const ModeTraits& traits(MovementMode mode);

std::string_view display_name(MovementMode mode);

// The member whose display name is `name`, if any.
std::optional<MovementMode> mode_from_display_name(std::string_view name);

// The guessing game's option pool, in its order: BROWNIAN_2D, BROWNIAN_2DD, CHEETAH, FLY, MOUSE,
// CRAWLING_FLY.
const std::array<MovementMode, 6>& option_pool();

// Whether the export button is enabled for `mode` while the walk has `dimension` coordinates.
bool export_allowed(MovementMode mode, int dimension);

// Whether the ensemble window may be opened for `mode` (`has_drawing`: a distribution is drawn).
bool ensemble_allowed(MovementMode mode, bool has_drawing);

// Whether a walk in `mode` takes its speeds from a hidden mode (the guessing game).
bool is_guessing(MovementMode mode);
