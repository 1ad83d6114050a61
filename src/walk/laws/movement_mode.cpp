// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/laws/movement_mode.h"

#include <algorithm>

namespace {

using M = MovementMode;
using S = SpeedSource;
using G = FurtherGroup;
using E = ExportRule;
using C = SpeedChartKind;
using N = EnsembleRule;

// One row per mode, in declaration order (checked below), laid out as a table by hand.
// clang-format off
constexpr std::array<ModeTraits, movement_mode_count> traits_table{{
    {.mode = M::CHEETAH, .display_name = "Гепард", .dimension = 2,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = true,
     .further_group = G::NONE, .export_rule = E::ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = "Гепард"},
    {.mode = M::FLY, .display_name = "Поисковая стратегия", .dimension = 2,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = true,
     .further_group = G::NONE, .export_rule = E::ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = "Поисковая стратегия"},
    {.mode = M::CRAWLING_FLY, .display_name = "Ползающая муха", .dimension = 2,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = true,
     .further_group = G::NONE, .export_rule = E::ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = "Ползающая муха"},
    {.mode = M::MOUSE, .display_name = "Мышь", .dimension = 2,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = true,
     .further_group = G::NONE, .export_rule = E::ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = "Мышь"},
    {.mode = M::BROWNIAN_1D, .display_name = "Броуновская частица 1D (сухое трение)", .dimension = 1,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = false,
     .further_group = G::NONE, .export_rule = E::NOT_ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = ""},
    {.mode = M::BROWNIAN_2D, .display_name = "Броуновская частица 2D (сухое трение)", .dimension = 2,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = true,
     .further_group = G::NONE, .export_rule = E::ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = "Броуновская частица с сухим трением 2D"},
    {.mode = M::BROWNIAN_3D, .display_name = "Броуновская частица 3D", .dimension = 3,
     .speed_source = S::OWN_SAMPLER, .axes_3d = true, .coordinate_axis_group = true,
     .further_group = G::NONE, .export_rule = E::NOT_ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = ""},
    {.mode = M::BROWNIAN_8D, .display_name = "Броуновская частица 8D", .dimension = 8,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = false,
     .further_group = G::PROJECTION, .export_rule = E::NOT_ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = ""},
    {.mode = M::BROWNIAN_1DD, .display_name = "Броуновская частица 1D (вязкое трение)", .dimension = 1,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = false,
     .further_group = G::NONE, .export_rule = E::NOT_ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = ""},
    {.mode = M::BROWNIAN_2DD, .display_name = "Броуновская частица 2D (вязкое трение)", .dimension = 2,
     .speed_source = S::OWN_SAMPLER, .axes_3d = false, .coordinate_axis_group = true,
     .further_group = G::NONE, .export_rule = E::ALLOWED, .speed_chart = C::HISTOGRAM_WITH_DENSITY,
     .ensemble_rule = N::ALLOWED, .option_text = "Броуновская частица с вязким трением 2D"},
    {.mode = M::CUSTOM, .display_name = "Пользовательский", .dimension = 0,
     .speed_source = S::DRAWN_DISTRIBUTION, .axes_3d = false, .coordinate_axis_group = false,
     .further_group = G::CUSTOM, .export_rule = E::ONLY_IN_2D, .speed_chart = C::DRAWN_DENSITY,
     .ensemble_rule = N::NEEDS_DRAWING, .option_text = ""},
    {.mode = M::GUESSING_EASY, .display_name = "Угадай распределение (легкий)", .dimension = 2,
     .speed_source = S::HIDDEN_MODE, .axes_3d = false, .coordinate_axis_group = true,
     .further_group = G::GAME, .export_rule = E::ALLOWED, .speed_chart = C::HISTOGRAM_ONLY,
     .ensemble_rule = N::NOT_ALLOWED, .option_text = ""},
    {.mode = M::GUESSING_HARD, .display_name = "Угадай распределение (сложный)", .dimension = 2,
     .speed_source = S::HIDDEN_MODE, .axes_3d = false, .coordinate_axis_group = true,
     .further_group = G::GAME, .export_rule = E::NOT_ALLOWED, .speed_chart = C::MESSAGE_ONLY,
     .ensemble_rule = N::NOT_ALLOWED, .option_text = ""},
}};
// clang-format on

constexpr bool table_in_declaration_order()
{
    // Each row's enum value must equal its index. This also proves that the modes are numbered
    // from 0 without gaps, since row 0 must hold value 0, row 1 value 1 and so on. Swapping the
    // CHEETAH and FLY rows would make the check false at row 0.
    for (int i = 0; i < movement_mode_count; ++i)
        if (int(traits_table[std::size_t(i)].mode) != i) return false;
    return true;
}
// traits() indexes the table by enum value without looking at the row's `mode`, so a misplaced row
// would silently give one mode the dimension, names and rules of another. Checking here turns that
// mistake into a build error.
static_assert(table_in_declaration_order(), "traits_table rows must follow the enum's order");

constexpr std::array<MovementMode, movement_mode_count> make_all_modes()
{
    std::array<MovementMode, movement_mode_count> modes{};
    // Casting the index back is valid because the assertion above has shown that the values run
    // from 0 to movement_mode_count - 1.
    for (int i = 0; i < movement_mode_count; ++i) modes[std::size_t(i)] = MovementMode(i);
    return modes;
}

}  // namespace

// The modes in declaration order, the same as the table's rows. The array is built at compile time
// and has static storage, so the reference stays valid for the whole run.
const std::array<MovementMode, movement_mode_count>& all_movement_modes()
{
    static constexpr auto modes = make_all_modes();
    return modes;
}

// The enum value is the row number, so the lookup needs no search. `mode` must be a declared
// enumerator: the index is not checked, and a number from elsewhere has to be validated before it
// is cast to the enum.
const ModeTraits& traits(MovementMode mode) { return traits_table[std::size_t(mode)]; }

std::string_view display_name(MovementMode mode) { return traits(mode).display_name; }

// The inverse of display_name(), found by a linear scan. The comparison is exact, byte for byte,
// so a difference in case or spacing gives nothing, as does an empty name. The names in the table
// are all different, so the first match is the only one. option_text is not searched: "Броуновская
// частица 2D (сухое трение)" gives BROWNIAN_2D, but its option text "Броуновская частица с сухим
// трением 2D" gives nothing. Rewording a display name also stops text saved with the old one from
// being recognised.
std::optional<MovementMode> mode_from_display_name(std::string_view name)
{
    const auto row = std::find_if(traits_table.begin(), traits_table.end(),
                                  [name](const ModeTraits& t) { return t.display_name == name; });
    if (row == traits_table.end()) return std::nullopt;
    return row->mode;
}

// The modes a game can hide or offer. They are exactly the rows with a non-empty option_text,
// which computer_lines() prints, so a mode added here needs that text too. All six are
// two-dimensional, like the guessing modes that play them. GuessingGame::start() needs at least
// guess_option_count different entries, or its drawing loop would not end.
const std::array<MovementMode, 6>& option_pool()
{
    // A random index picks from this list, so reordering it changes which game a given generator
    // state produces, and a repeated entry would be drawn more often.
    static constexpr std::array<MovementMode, 6> pool{M::BROWNIAN_2D, M::BROWNIAN_2DD, M::CHEETAH,
                                                      M::FLY,         M::MOUSE,        M::CRAWLING_FLY};
    return pool;
}

// `dimension` matters only under ONLY_IN_2D, the rule of CUSTOM, whose table dimension is 0 and so
// cannot settle the question. CUSTOM with 2 is allowed and with 3 refused, while BROWNIAN_1D is
// refused whatever is passed.
bool export_allowed(MovementMode mode, int dimension)
{
    switch (traits(mode).export_rule) {
    case ExportRule::ALLOWED: return true;
    case ExportRule::NOT_ALLOWED: return false;
    case ExportRule::ONLY_IN_2D: return dimension == 2;
    }
    // Reached only if the rule holds none of the three values; the answer is then a refusal.
    return false;
}

// `has_drawing` counts only for CUSTOM, the one row with NEEDS_DRAWING. The two guessing modes are
// refused even with a drawing, and the others are accepted without one.
bool ensemble_allowed(MovementMode mode, bool has_drawing)
{
    switch (traits(mode).ensemble_rule) {
    case EnsembleRule::ALLOWED: return true;
    case EnsembleRule::NEEDS_DRAWING: return has_drawing;
    case EnsembleRule::NOT_ALLOWED: return false;
    }
    return false;
}

// Asks where the speeds come from instead of naming modes. GUESSING_EASY and GUESSING_HARD are the
// rows that qualify, and a new row with HIDDEN_MODE would count as guessing without a change here.
bool is_guessing(MovementMode mode) { return traits(mode).speed_source == SpeedSource::HIDDEN_MODE; }
