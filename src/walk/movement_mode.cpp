/*
 * Keeps the fixed properties of the movement modes in one compile-time table and answers queries
 * from it. Lookups by mode index the table directly, which is why its row order is checked during
 * compilation, while lookup by name searches it. The export rule is read from the same row and
 * combined with the dimension given by the caller.
 */
#include "walk/movement_mode.h"

#include <algorithm>

namespace {

using M = MovementMode;
using S = SpeedSource;
using G = FurtherGroup;
using E = ExportRule;
using C = SpeedChartKind;

// One row per mode, in declaration order (checked below).
constexpr std::array<ModeTraits, movement_mode_count> traits_table{{
    {M::CHEETAH, "Гепард", 2, S::OWN_SAMPLER, false, true, G::NONE, E::ALLOWED,
     "Гепард", C::HISTOGRAM_WITH_DENSITY},
    {M::FLY, "Поисковая стратегия", 2, S::OWN_SAMPLER, false, true, G::NONE, E::ALLOWED,
     "Поисковая стратегия", C::HISTOGRAM_WITH_DENSITY},
    {M::CRAWLING_FLY, "Ползающая муха", 2, S::OWN_SAMPLER, false, true, G::NONE, E::ALLOWED,
     "Ползающая муха", C::HISTOGRAM_WITH_DENSITY},
    {M::MOUSE, "Мышь", 2, S::OWN_SAMPLER, false, true, G::NONE, E::ALLOWED,
     "Мышь", C::HISTOGRAM_WITH_DENSITY},
    {M::BROWNIAN_1D, "Броуновская частица 1D (сухое трение)", 1, S::OWN_SAMPLER, false, false,
     G::NONE, E::NOT_ALLOWED, "", C::HISTOGRAM_WITH_DENSITY},
    {M::BROWNIAN_2D, "Броуновская частица 2D (сухое трение)", 2, S::OWN_SAMPLER, false, true,
     G::NONE, E::ALLOWED, "Броуновская частица с сухим трением 2D", C::HISTOGRAM_WITH_DENSITY},
    {M::BROWNIAN_3D, "Броуновская частица 3D", 3, S::OWN_SAMPLER, true, true, G::NONE,
     E::NOT_ALLOWED, "", C::HISTOGRAM_WITH_DENSITY},
    {M::BROWNIAN_8D, "Броуновская частица 8D", 8, S::OWN_SAMPLER, false, false, G::PROJECTION,
     E::NOT_ALLOWED, "", C::HISTOGRAM_WITH_DENSITY},
    {M::BROWNIAN_1DD, "Броуновская частица 1D (вязкое трение)", 1, S::OWN_SAMPLER, false, false,
     G::NONE, E::NOT_ALLOWED, "", C::HISTOGRAM_WITH_DENSITY},
    {M::BROWNIAN_2DD, "Броуновская частица 2D (вязкое трение)", 2, S::OWN_SAMPLER, false, true,
     G::NONE, E::ALLOWED, "Броуновская частица с вязким трением 2D", C::HISTOGRAM_WITH_DENSITY},
    {M::CUSTOM, "Пользовательский", 0, S::DRAWN_DISTRIBUTION, false, false, G::CUSTOM,
     E::ONLY_IN_2D, "", C::DRAWN_DENSITY},
    {M::GUESSING_EASY, "Угадай распределение (легкий)", 2, S::HIDDEN_MODE, false, true, G::GAME,
     E::ALLOWED, "", C::HISTOGRAM_ONLY},
    {M::GUESSING_HARD, "Угадай распределение (сложный)", 2, S::HIDDEN_MODE, false, true, G::GAME,
     E::NOT_ALLOWED, "", C::MESSAGE_ONLY},
}};

// Compares each row's mode, as an integer, with its index. Swapping the CHEETAH and FLY rows, say,
// would make the very first comparison fail and stop the build.
constexpr bool table_in_declaration_order()
{
    for (int i = 0; i < movement_mode_count; ++i)
        if (int(traits_table[std::size_t(i)].mode) != i) return false;
    return true;
}
static_assert(table_in_declaration_order(), "traits_table rows must follow the enum's order");

// Casting 0 to movement_mode_count - 1 covers the modes only while the enumerators run from 0
// without gaps, which the row check above also relies on.
constexpr std::array<MovementMode, movement_mode_count> make_all_modes()
{
    std::array<MovementMode, movement_mode_count> modes{};
    for (int i = 0; i < movement_mode_count; ++i) modes[std::size_t(i)] = MovementMode(i);
    return modes;
}

}  // namespace

const std::array<MovementMode, movement_mode_count>& all_movement_modes()
{
    // Static storage keeps the returned reference valid after the call.
    static constexpr auto modes = make_all_modes();
    return modes;
}

// There is no bounds check, so `mode` must be a declared enumerator; an integer from outside has
// to be validated before it is cast and passed here.
const ModeTraits& traits(MovementMode mode) { return traits_table[std::size_t(mode)]; }

std::string_view display_name(MovementMode mode) { return traits(mode).display_name; }

// The comparison is exact, so a changed display name in the table is no longer found under its old
// spelling. Unknown names give nullopt, and if two rows shared a name the earlier one would win.
std::optional<MovementMode> mode_from_display_name(std::string_view name)
{
    const auto row = std::find_if(traits_table.begin(), traits_table.end(),
                                  [name](const ModeTraits& t) { return t.display_name == name; });
    if (row == traits_table.end()) return std::nullopt;
    return row->mode;
}

// The pool holds exactly the modes whose table row has a non-empty second name string. The array
// size is part of the return type, so adding a mode here means changing the declaration too.
const std::array<MovementMode, 6>& option_pool()
{
    static constexpr std::array<MovementMode, 6> pool{M::BROWNIAN_2D, M::BROWNIAN_2DD, M::CHEETAH,
                                                      M::FLY,         M::MOUSE,        M::CRAWLING_FLY};
    return pool;
}

// The dimension matters only for ONLY_IN_2D, the rule of CUSTOM: it may be exported with dimension
// 2 but not with 3. BROWNIAN_2D is allowed whatever dimension is passed.
bool export_allowed(MovementMode mode, int dimension)
{
    switch (traits(mode).export_rule) {
    case ExportRule::ALLOWED: return true;
    case ExportRule::NOT_ALLOWED: return false;
    case ExportRule::ONLY_IN_2D: return dimension == 2;
    }
    // Reached only if the rule holds none of the listed values; refusing is the default.
    return false;
}
