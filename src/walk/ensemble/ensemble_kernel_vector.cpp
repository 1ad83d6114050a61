// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble kernel's vector path (see ensemble_kernel.h): compiled once for each instruction
// set Highway targets and chosen at run time for the processor. Every function here follows its
// scalar reference in ensemble_draws.h (a law's speed: its from_draws in speed_laws.h) operation by
// operation, on all lanes at once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "walk/ensemble/ensemble_kernel_vector.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include "walk/ensemble/ensemble_draws.h"
#include "walk/ensemble/ensemble_kernel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numbers>

HWY_BEFORE_NAMESPACE();
namespace ensemble_vector {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using DF = hn::ScalableTag<double>;
using DU = hn::RebindToUnsigned<DF>;
using DI = hn::RebindToSigned<DF>;
using DU32 = hn::Repartition<std::uint32_t, DF>;
using VF = hn::Vec<DF>;
using VU = hn::Vec<DU>;
using VI = hn::Vec<DI>;

constexpr std::size_t block = std::size_t(kernel_block_walkers);
// The most draws the vector part of a step takes: eight for the direction in 8D, four for a speed.
constexpr std::size_t max_draws = 12;

// The 64-bit products of the lanes' low 32-bit halves.
HWY_INLINE VU multiply_low_halves(VU a, VU b)
{
#if HWY_TARGET == HWY_SCALAR
    const DU du;
    return hn::Set(du, (hn::GetLane(a) & 0xFFFFFFFFull) * (hn::GetLane(b) & 0xFFFFFFFFull));
#else
    const DU32 du32;
    return hn::MulEven(hn::BitCast(du32, a), hn::BitCast(du32, b));
#endif
}

// The lanes' walkers, with what Philox's first round makes of them: that round multiplies the
// walker's low word, the same at every step, and the step, the same in every lane.
struct Walkers {
    VU high;       // the walker's index div 2^32
    VU first_hi0;  // high half of M0 times the walker's low word, XOR the round's key word 1
    VU first_lo0;  // that product (its low half is Philox's lo0)
};

HWY_INLINE Walkers walkers_at(const KernelInput& in, const std::uint64_t* low, const std::uint64_t* high,
                              std::size_t base)
{
    const DU du;
    const VU p0 = multiply_low_halves(hn::Load(du, low + base), hn::Set(du, ensemble_draws::philox_m0));
    return {hn::Load(du, high + base), hn::Xor(hn::ShiftRight<32>(p0), hn::Set(du, in.round_key1[0])), p0};
}

// Philox4x32-10 of the counters (walker low, walker high, step, block) on every lane. Each 64-bit
// lane carries one 32-bit word in its low half: MulEven multiplies the low halves into the full
// 64-bit product, whose high half is Philox's hi and whose low half its lo. The high halves of
// the lo words are never cleared between rounds: a lo word is only XORed into the next round's
// multiplicand, whose high half the next MulEven ignores. `step_product` is M1 times the step.
HWY_INLINE void philox(const KernelInput& in, const Walkers& w, std::uint64_t step_product, std::uint32_t block_index,
                       VU& draw0, VU& draw1)
{
    const DU du;
    const VU m0 = hn::Set(du, ensemble_draws::philox_m0), m1 = hn::Set(du, ensemble_draws::philox_m1);
    // Round 0: hi1 and lo1 come from the step alone, hi0 and lo0 from the walker alone.
    VU x0 = hn::Xor(w.high, hn::Set(du, (step_product >> 32) ^ in.round_key0[0]));
    VU x1 = hn::Set(du, step_product);
    VU x2 = hn::Xor(w.first_hi0, hn::Set(du, block_index));
    VU x3 = w.first_lo0;
    for (int r = 1; r < ensemble_draws::philox_rounds; ++r) {
        const VU p0 = multiply_low_halves(x0, m0);
        const VU p1 = multiply_low_halves(x2, m1);
        x0 = hn::Xor(hn::Xor(hn::ShiftRight<32>(p1), x1), hn::Set(du, in.round_key0[std::size_t(r)]));
        x2 = hn::Xor(hn::Xor(hn::ShiftRight<32>(p0), x3), hn::Set(du, in.round_key1[std::size_t(r)]));
        x1 = p1;
        x3 = p0;
    }
    const VU low_word = hn::Set(du, 0xFFFFFFFFull);
    draw0 = hn::Or(hn::And(x0, low_word), hn::ShiftLeft<32>(x1));
    draw1 = hn::Or(hn::And(x2, low_word), hn::ShiftLeft<32>(x3));
}

HWY_INLINE VF uniform(VU draw)
{
    const DF df;
    const DI di;
    return hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::ShiftRight<11>(draw))), hn::Set(df, 0x1.0p-53));
}

HWY_INLINE VF minus_log(VF x)
{
    const DF df;
    return hn::Sub(hn::Zero(df), hn::Log(df, x));
}

HWY_INLINE VF exponential(VU draw)
{
    const DF df;
    return minus_log(hn::Sub(hn::Set(df, 1.0), uniform(draw)));
}

// step_direction_detail::unit_circle on every lane: cos and sin of 2π bits 2^-53.
HWY_INLINE void unit_circle(VU bits, VF& cos_out, VF& sin_out)
{
    const DF df;
    const DU du;
    const DI di;
    constexpr std::uint64_t octant_one = std::uint64_t(1) << 50;
    const VU octant = hn::ShiftRight<50>(bits);
    const VU within = hn::And(bits, hn::Set(du, octant_one - 1));
    const auto odd_u = hn::Eq(hn::And(octant, hn::Set(du, 1)), hn::Set(du, 1));
    const VU measured = hn::IfThenElse(odd_u, hn::Sub(hn::Set(du, octant_one), within), within);
    const VF phi =
        hn::Mul(hn::ConvertTo(df, hn::BitCast(di, measured)), hn::Set(df, 0x1.0p-50 * (std::numbers::pi / 4.0)));
    const VF z = hn::Mul(phi, phi);

    constexpr auto inverse_factorial = [](int n) {
        double f = 1.0;
        for (int k = 2; k <= n; ++k) f *= k;
        return 1.0 / f;
    };
    const auto c = [&](double value) { return hn::Set(df, value); };
    const auto horner = [&](VF acc, double next) { return hn::Add(c(next), hn::Mul(z, acc)); };
    VF sin_tail = c(inverse_factorial(17));
    for (double k : {-inverse_factorial(15), inverse_factorial(13), -inverse_factorial(11), inverse_factorial(9),
                     -inverse_factorial(7), inverse_factorial(5), -inverse_factorial(3)})
        sin_tail = horner(sin_tail, k);
    VF cos_tail = c(inverse_factorial(16));
    for (double k : {-inverse_factorial(14), inverse_factorial(12), -inverse_factorial(10), inverse_factorial(8),
                     -inverse_factorial(6), inverse_factorial(4)})
        cos_tail = horner(cos_tail, k);
    const VF s = hn::Add(phi, hn::Mul(hn::Mul(phi, z), sin_tail));
    const VF cc = hn::Add(c(1.0), hn::Mul(z, hn::Add(c(-inverse_factorial(2)), hn::Mul(z, cos_tail))));

    const auto odd = hn::RebindMask(df, odd_u);
    const VF signed_s = hn::IfThenElse(odd, hn::Neg(s), s);
    const VU m = hn::And(hn::ShiftRight<1>(hn::Add(octant, hn::Set(du, 1))), hn::Set(du, 3));
    const auto swap = hn::RebindMask(df, hn::Eq(hn::And(m, hn::Set(du, 1)), hn::Set(du, 1)));
    const auto negative = hn::RebindMask(df, hn::Eq(hn::And(m, hn::Set(du, 2)), hn::Set(du, 2)));
    const VF cos_v = hn::IfThenElse(swap, hn::Neg(signed_s), cc);
    const VF sin_v = hn::IfThenElse(swap, cc, signed_s);
    cos_out = hn::IfThenElse(negative, hn::Neg(cos_v), cos_v);
    sin_out = hn::IfThenElse(negative, hn::Neg(sin_v), sin_v);
}

HWY_INLINE void normal_pair(VU a, VU b, VF& n0, VF& n1)
{
    const DF df;
    const VF radius = hn::Sqrt(hn::Mul(hn::Set(df, 2.0), exponential(a)));
    VF c, s;
    unit_circle(hn::ShiftRight<11>(b), c, s);
    n0 = hn::Mul(radius, c);
    n1 = hn::Mul(radius, s);
}

// Where a law's vector speed reads its lanes: the draws d[j] onwards, and for a lane that needs
// the scalar reference, its walker (first_walker + lane) and step.
struct LawLanes {
    const KernelInput& in;
    const VU* d;
    std::uint32_t j;
    std::uint64_t first_walker;
    std::uint32_t step;
};

// The step speed of each law (its from_draws in speed_laws.h) on all lanes, one overload per law:
// a law without one does not compile.
HWY_INLINE VF speed(const speed_laws::Brownian1D&, const LawLanes& at)
{
    const DF df;
    return hn::Mul(hn::Set(df, at.in.sigma), exponential(at.d[at.j]));
}

HWY_INLINE VF speed(const speed_laws::Brownian1DD&, const LawLanes& at)
{
    const DF df;
    VF n0, n1;
    normal_pair(at.d[at.j], at.d[at.j + 1], n0, n1);
    return hn::Mul(hn::Set(df, at.in.sigma), hn::Abs(n0));
}

HWY_INLINE VF speed(const speed_laws::Brownian2D&, const LawLanes& at)
{
    const DF df;
    const VF one = hn::Set(df, 1.0);
    const VU* d = at.d;
    const std::uint32_t j = at.j;
    return hn::Mul(hn::Set(df, at.in.sigma),
                   minus_log(hn::Mul(hn::Sub(one, uniform(d[j])), hn::Sub(one, uniform(d[j + 1])))));
}

HWY_INLINE VF speed(const speed_laws::Brownian2DD&, const LawLanes& at)
{
    const DF df;
    return hn::Mul(hn::Set(df, at.in.sigma), hn::Sqrt(hn::Mul(hn::Set(df, 2.0), exponential(at.d[at.j]))));
}

HWY_INLINE VF speed(const speed_laws::Brownian3D&, const LawLanes& at)
{
    const DF df;
    const VF e = exponential(at.d[at.j]);
    VF n0, n1;
    normal_pair(at.d[at.j + 1], at.d[at.j + 2], n0, n1);
    return hn::Mul(hn::Set(df, at.in.sigma), hn::Sqrt(hn::Add(hn::Mul(hn::Set(df, 2.0), e), hn::Mul(n0, n0))));
}

HWY_INLINE VF speed(const speed_laws::Brownian8D&, const LawLanes& at)
{
    const DF df;
    const VF one = hn::Set(df, 1.0);
    const VU* d = at.d;
    const std::uint32_t j = at.j;
    const VF product = hn::Mul(hn::Mul(hn::Mul(hn::Sub(one, uniform(d[j])), hn::Sub(one, uniform(d[j + 1]))),
                                       hn::Sub(one, uniform(d[j + 2]))),
                               hn::Sub(one, uniform(d[j + 3])));
    return hn::Mul(hn::Set(df, at.in.sigma), hn::Sqrt(hn::Mul(hn::Set(df, 2.0), minus_log(product))));
}

// The rejection laws: normal(mean, sd) kept at or above the law's cut (`keep_above`) or at or below
// it, then floored or not. The two candidate pairs of the step's draws decide almost every lane; a
// lane that refused all four goes on in the law's scalar from_draws from draw j + 4.
template <bool keep_above, bool floored, class Law>
HWY_INLINE VF rejected_normal(const Law& law, const LawLanes& at)
{
    const DF df;
    const DI di;
    const VF mean = hn::Set(df, Law::mean), sd = hn::Set(df, Law::sd), cut = hn::Set(df, Law::cut);
    VF candidates[4];
    normal_pair(at.d[at.j], at.d[at.j + 1], candidates[0], candidates[1]);
    normal_pair(at.d[at.j + 2], at.d[at.j + 3], candidates[2], candidates[3]);
    // The first kept candidate: walk back from the last so that earlier ones win.
    VF result = hn::Zero(df);
    auto kept = hn::RebindMask(df, hn::FirstN(di, 0));
    for (int i = 3; i >= 0; --i) {
        const VF x = hn::Add(mean, hn::Mul(sd, candidates[i]));
        const auto ok = keep_above ? hn::Ge(x, cut) : hn::Le(x, cut);
        result = hn::IfThenElse(ok, x, result);
        kept = hn::Or(kept, ok);
    }
    if (floored) result = hn::Max(hn::Set(df, speed_floor), result);
    if (!hn::AllTrue(df, kept)) {
        alignas(64) double lanes[hn::MaxLanes(df)];
        alignas(64) double kept_lanes[hn::MaxLanes(df)];
        hn::Store(result, df, lanes);
        hn::Store(hn::VecFromMask(df, kept), df, kept_lanes);
        for (std::size_t i = 0; i < hn::Lanes(df); ++i) {
            std::uint64_t bits;
            std::memcpy(&bits, &kept_lanes[i], sizeof bits);
            if (bits != 0) continue;
            ensemble_draws::StepDraws draws(at.in.seed, at.first_walker + i, at.step);
            lanes[i] = law.from_draws(at.in.sigma, draws, at.j + 4);
        }
        result = hn::Load(df, lanes);
    }
    return result;
}

HWY_INLINE VF speed(const speed_laws::Cheetah& law, const LawLanes& at)
{
    return rejected_normal</*keep_above=*/true, /*floored=*/false>(law, at);
}

HWY_INLINE VF speed(const speed_laws::CrawlingFly& law, const LawLanes& at)
{
    return rejected_normal</*keep_above=*/false, /*floored=*/true>(law, at);
}

HWY_INLINE VF speed(const speed_laws::Fly&, const LawLanes& at)
{
    using Law = speed_laws::Fly;
    const DF df;
    const VF u = uniform(at.d[at.j]);
    const VF e = exponential(at.d[at.j + 1]);
    VF c, s;
    unit_circle(hn::ShiftRight<11>(at.d[at.j + 2]), c, s);
    const VF near = hn::Add(hn::Mul(hn::Set(df, Law::hop_mean), e), hn::Set(df, Law::hop_shift));
    const VF n = hn::Mul(hn::Sqrt(hn::Mul(hn::Set(df, 2.0), e)), c);
    const VF far = hn::Max(hn::Set(df, speed_floor),
                           hn::Abs(hn::Add(hn::Set(df, Law::dash_mean), hn::Mul(hn::Set(df, Law::dash_sd), n))));
    return hn::IfThenElse(hn::Lt(u, hn::Set(df, Law::hop_weight)), near, far);
}

HWY_INLINE VF speed(const speed_laws::Mouse&, const LawLanes& at)
{
    using Law = speed_laws::Mouse;
    const DF df;
    const VF u = uniform(at.d[at.j]);
    VF n0, n1;
    normal_pair(at.d[at.j + 1], at.d[at.j + 2], n0, n1);
    const auto slow = hn::Lt(u, hn::Set(df, Law::slow_weight));
    const VF mean = hn::IfThenElse(slow, hn::Set(df, Law::slow_mean), hn::Set(df, Law::fast_mean));
    const VF sd = hn::IfThenElse(slow, hn::Set(df, Law::slow_sd), hn::Set(df, Law::fast_sd));
    return hn::Max(hn::Set(df, speed_floor), hn::Abs(hn::Add(mean, hn::Mul(sd, n0))));
}

// CustomDistribution::sample_from_uniform, from the run's copy of the drawing (KernelInput).
HWY_INLINE VF speed(const speed_laws::Drawn&, const LawLanes& at)
{
    const DF df;
    const DI di;
    const KernelInput& in = at.in;
    const VF floor = hn::Set(df, speed_floor);
    const std::size_t n = in.speeds.size();
    if (n == 0) return exponential(at.d[at.j]);
    if (n == 1) return hn::Set(df, std::max(in.speeds[0], speed_floor));
    // m = the number of C_i below r (a branch-free binary search over the padded areas, whose +inf
    // never lies below r), then the segment k = clamp(m - 1, 0, n - 2) and the speed linear in the
    // area within it.
    const VF r = uniform(at.d[at.j]);
    const double* areas = in.search_cumulative.data();
    VI m = hn::Zero(di);
    for (std::size_t half = in.search_cumulative.size() / 2; half >= 1; half /= 2) {
        const VF probe = hn::GatherIndex(df, areas, hn::Add(m, hn::Set(di, std::int64_t(half) - 1)));
        m = hn::IfThenElse(hn::RebindMask(di, hn::Lt(probe, r)), hn::Add(m, hn::Set(di, std::int64_t(half))), m);
    }
    const VI k = hn::Min(hn::Max(hn::Sub(m, hn::Set(di, 1)), hn::Zero(di)), hn::Set(di, std::int64_t(n) - 2));
    const VI k1 = hn::Add(k, hn::Set(di, 1));
    const VF c0 = hn::GatherIndex(df, areas, k), c1 = hn::GatherIndex(df, areas, k1);
    const VF s0 = hn::GatherIndex(df, in.speeds.data(), k), s1 = hn::GatherIndex(df, in.speeds.data(), k1);
    const VF t = hn::IfThenElseZero(hn::Gt(c1, c0), hn::Div(hn::Sub(r, c0), hn::Sub(c1, c0)));
    return hn::Max(hn::Add(s0, hn::Mul(t, hn::Sub(s1, s0))), floor);
}

HWY_INLINE VF speed(const speed_laws::NoLaw&, const LawLanes&)
{
    const DF df;
    return hn::Set(df, 1.0);
}

// The speeds of one step of `law` on all lanes, from the draws stored lane by lane.
template <class Law>
HWY_NOINLINE void law_speeds(const Law& law, const KernelInput& in, const std::uint64_t (*draws)[block],
                             std::uint32_t j, std::size_t vectors, std::uint64_t first, std::uint32_t step,
                             double* speeds)
{
    const DF df;
    const DU du;
    const std::size_t lanes = hn::Lanes(df);
    constexpr std::uint32_t used = Law::draws_per_step;
    for (std::size_t v = 0; v < vectors; ++v) {
        const std::size_t base = v * lanes;
        VU d[max_draws];
        for (std::uint32_t i = 0; i < used; ++i) d[j + i] = hn::Load(du, draws[j + i] + base);
        hn::Store(speed(law, LawLanes{in, d, j, first + base, step}), df, speeds + base);
    }
}

// The law is chosen once per step and block, outside the lanes' loop.
HWY_INLINE void step_speeds(const KernelInput& in, const std::uint64_t (*draws)[block], std::uint32_t j,
                            std::size_t vectors, std::uint64_t first, std::uint32_t step, double* speeds)
{
    speed_laws::with_law(in.mode, *in.custom,
                         [&](const auto& law) { law_speeds(law, in, draws, j, vectors, first, step, speeds); });
}

// ensemble_draws::direction_from on every lane.
template <int D>
HWY_INLINE void direction(const VU* d, VF length, VF* out)
{
    const DF df;
    const DU du;
    if constexpr (D == 1) {
        // length >= 0, so setting its sign bit is the scalar path's -length.
        out[0] = hn::BitCast(df, hn::Or(hn::BitCast(du, length), hn::And(d[0], hn::Set(du, std::uint64_t(1) << 63))));
    } else if constexpr (D == 2) {
        VF c, s;
        unit_circle(hn::ShiftRight<11>(d[0]), c, s);
        out[0] = hn::Mul(length, c);
        out[1] = hn::Mul(length, s);
    } else if constexpr (D == 3) {
        VF c, s;
        unit_circle(hn::ShiftRight<11>(d[0]), c, s);
        const VF one = hn::Set(df, 1.0);
        const VF height = hn::Sub(hn::Mul(hn::Set(df, 2.0), uniform(d[1])), one);
        const VF across = hn::Sqrt(hn::Mul(hn::Sub(one, height), hn::Add(one, height)));
        const VF scaled = hn::Mul(length, across);
        out[0] = hn::Mul(scaled, c);
        out[1] = hn::Mul(scaled, s);
        out[2] = hn::Mul(length, height);
    } else if constexpr (D == 8) {
        VF norm2 = hn::Zero(df);
        for (int k = 0; k < 8; k += 2) {
            normal_pair(d[k], d[k + 1], out[k], out[k + 1]);
            norm2 = hn::Add(norm2, hn::Mul(out[k], out[k]));
            norm2 = hn::Add(norm2, hn::Mul(out[k + 1], out[k + 1]));
        }
        const VF norm = hn::Sqrt(norm2);
        const auto positive = hn::Gt(norm, hn::Zero(df));
        for (int k = 0; k < 8; ++k) out[k] = hn::IfThenElseZero(positive, hn::Mul(hn::Div(out[k], norm), length));
    }
}

// Four histograms of a step, lane i counting into number i mod 4, so that consecutive lanes
// falling into one bin do not wait for each other's increment; bin 50 takes what lies outside.
constexpr std::size_t bins_stride = 64;

// A step's sums over the lanes: r², r⁴, x, x², x³, x⁴ of the active lanes.
struct StepAccumulators {
    VF r2, r4, x1, x2, x3, x4;

    StepAccumulators()
    {
        const DF df;
        r2 = r4 = x1 = x2 = x3 = x4 = hn::Zero(df);
    }

    template <class Mask>
    HWY_INLINE void add(Mask active, VF r2_lanes, VF x_lanes)
    {
        const VF r = hn::IfThenElseZero(active, r2_lanes);
        const VF x = hn::IfThenElseZero(active, x_lanes);
        const VF xx = hn::Mul(x, x);
        r2 = hn::Add(r2, r);
        r4 = hn::Add(r4, hn::Mul(r, r));
        x1 = hn::Add(x1, x);
        x2 = hn::Add(x2, xx);
        x3 = hn::Add(x3, hn::Mul(xx, x));
        x4 = hn::Add(x4, hn::Mul(xx, xx));
    }
};

// What both block kernels set up and do alike: the block's walkers and their kept paths, the
// arrays a step fills lane by lane, the law's Philox draws of a step, the bins, the step's records
// and the walkers' ends. `law_draws` is how many draws of the law's a step takes after the
// direction's.
template <int D>
struct Block {
    const KernelInput& in;
    EnsembleStatistics& part;
    const std::uint64_t first;
    const std::size_t count;  // walkers first .. first + count - 1, count <= block
    const std::size_t lanes;
    const std::size_t vectors;  // vectors of lanes that cover the count
    std::size_t kept = 0;       // the leading walkers whose paths the statistics keep
    const std::uint32_t speed_first = ensemble_draws::direction_draws(D);
    std::uint32_t philox_blocks;
    alignas(64) double position[D][block] = {};
    alignas(64) double slope[block] = {};
    alignas(64) std::uint64_t walker_low[block], walker_high[block];
    alignas(64) std::int64_t bins[block];
    alignas(64) std::uint64_t draws[max_draws][block];
    alignas(64) double speeds[block];
    alignas(64) std::uint32_t local_counts[4 * bins_stride] = {};

    Block(const KernelInput& input, std::uint64_t first_walker, std::uint64_t walkers, EnsembleStatistics& statistics,
          std::uint32_t law_draws)
        : in(input),
          part(statistics),
          first(first_walker),
          count(std::size_t(walkers)),
          lanes(hn::Lanes(DF())),
          vectors((count + lanes - 1) / lanes),
          philox_blocks((speed_first + law_draws + 1) / 2)
    {
        for (std::size_t i = 0; i < block; ++i) {
            const std::uint64_t walker = first + i;
            walker_low[i] = std::uint32_t(walker);
            walker_high[i] = walker >> 32;
        }
        if (first < std::uint64_t(EnsembleStatistics::kept_paths))
            kept = std::min<std::size_t>(count, std::size_t(EnsembleStatistics::kept_paths - first));
        for (std::size_t i = 0; i < kept; ++i) part.path_storage(first + i).assign(std::size_t(in.steps) * D, 0.0);
    }

    // The law's draws of step k (`step_product` is M1 times k) for all lanes, stored lane by lane;
    // more(walkers, base) then takes what else the step draws for the vector at `base`.
    template <class More>
    HWY_INLINE void draw_step(std::uint64_t step_product, More more)
    {
        const DU du;
        // Locals, not members: the stores below could otherwise be taken to change them.
        const std::size_t n = vectors, step = lanes;
        const std::uint32_t blocks = philox_blocks;
        const KernelInput& input = in;
        for (std::size_t v = 0; v < n; ++v) {
            const std::size_t base = v * step;
            const Walkers w = walkers_at(input, walker_low, walker_high, base);
            for (std::uint32_t b = 0; b < blocks; ++b) {
                VU draw0, draw1;
                philox(input, w, step_product, b, draw0, draw1);
                hn::Store(draw0, du, draws[2 * b] + base);
                hn::Store(draw1, du, draws[2 * b + 1] + base);
            }
            more(w, base);
        }
    }

    HWY_INLINE void draw_step(std::uint64_t step_product)
    {
        draw_step(step_product, [](const Walkers&, std::size_t) {});
    }

    // The direction's draws of the vector at `base`.
    HWY_INLINE void direction_draws_at(std::size_t base, VU* d) const
    {
        const DU du;
        for (std::uint32_t i = 0; i < ensemble_draws::direction_draws(D); ++i) d[i] = hn::Load(du, draws[i] + base);
    }

    // The histogram bin of x (already measured from the histogram's centre) on the active lanes,
    // bin 50 for the rest and for what lies outside.
    template <class Mask>
    HWY_INLINE void store_bins(std::size_t base, Mask active, VF x, VF inverse_width)
    {
        const DF df;
        const DI di;
        const VF outside = hn::Set(df, double(EnsembleStatistics::histogram_bins));
        const VF bin = hn::Add(hn::Mul(x, inverse_width), hn::Set(df, EnsembleStatistics::histogram_bins / 2.0));
        const auto inside = hn::And(active, hn::And(hn::Ge(bin, hn::Zero(df)), hn::Lt(bin, outside)));
        hn::Store(hn::ConvertTo(di, hn::IfThenElse(inside, bin, outside)), di, bins + base);
    }

    // The end of step k: the lanes' sums added to the step's, the four histograms of the lanes'
    // bins added to its row and emptied, and the kept walkers' positions stored.
    HWY_INLINE void record_step(int k, const StepAccumulators& acc)
    {
        const DF df;
        StepSums& s = part.step_sums()[k];
        s.r2 += hn::GetLane(hn::SumOfLanes(df, acc.r2));
        s.r4 += hn::GetLane(hn::SumOfLanes(df, acc.r4));
        s.x1 += hn::GetLane(hn::SumOfLanes(df, acc.x1));
        s.x2 += hn::GetLane(hn::SumOfLanes(df, acc.x2));
        s.x3 += hn::GetLane(hn::SumOfLanes(df, acc.x3));
        s.x4 += hn::GetLane(hn::SumOfLanes(df, acc.x4));
        const std::size_t filled = vectors * lanes;
        for (std::size_t i = 0; i < filled; ++i) ++local_counts[(i % 4) * bins_stride + std::size_t(bins[i])];
        std::uint32_t* row = part.histogram_counts() + std::size_t(k) * EnsembleStatistics::histogram_bins;
        for (std::size_t b = 0; b < std::size_t(EnsembleStatistics::histogram_bins); ++b)
            row[b] += local_counts[b] + local_counts[bins_stride + b] + local_counts[2 * bins_stride + b] +
                      local_counts[3 * bins_stride + b];
        std::fill(local_counts, local_counts + 4 * bins_stride, 0u);
        for (std::size_t i = 0, paths = kept; i < paths; ++i) {
            std::vector<double>& path = part.path_storage(first + i);
            for (int c = 0; c < D; ++c) path[std::size_t(k) * D + std::size_t(c)] = position[c][i];
        }
    }

    // Every walker of the block done: its slope sum to the statistics.
    bool finish()
    {
        for (std::size_t i = 0; i < count; ++i) part.end_walker(slope[i]);
        return true;
    }
};

template <int D>
bool run_block(const KernelInput& in, std::uint64_t first, std::uint64_t count, EnsembleStatistics& part,
               const std::atomic<bool>& stop)
{
    const DF df;
    Block<D> b(in, first, count, part, ensemble_draws::law_draws(in.mode));
    const std::size_t lanes = b.lanes, vectors = b.vectors;
    const VF dt = hn::Set(df, in.dt);
    const double* inverse_widths = part.inverse_widths();
    const double* slope_weights = part.slope_weights();

    for (int k = 0; k < in.steps; ++k) {
        if (k % 64 == 0 && stop.load(std::memory_order_relaxed)) return false;
        const VF inverse_width = hn::Set(df, inverse_widths[k]);
        const VF slope_weight = hn::Set(df, slope_weights[k]);
        b.draw_step(std::uint64_t(ensemble_draws::philox_m1) * std::uint32_t(k));
        step_speeds(in, b.draws, b.speed_first, vectors, first, std::uint32_t(k), b.speeds);
        StepAccumulators acc;
        for (std::size_t v = 0; v < vectors; ++v) {
            const std::size_t base = v * lanes;
            VU d[ensemble_draws::direction_draws(D)];
            b.direction_draws_at(base, d);
            VF step[D];
            direction<D>(d, hn::Mul(hn::Load(df, b.speeds + base), dt), step);

            VF r2 = hn::Zero(df);
            for (int i = 0; i < D; ++i) {
                const VF p = hn::Add(hn::Load(df, b.position[i] + base), step[i]);
                hn::Store(p, df, b.position[i] + base);
                r2 = hn::Add(r2, hn::Mul(p, p));
            }
            const VF x = hn::Load(df, b.position[0] + base);
            hn::Store(hn::Add(hn::Load(df, b.slope + base), hn::Mul(slope_weight, r2)), df, b.slope + base);

            const auto active = hn::FirstN(df, std::size_t(count) - base);
            acc.add(active, r2, x);
            b.store_bins(base, active, hn::IfThenElseZero(active, x), inverse_width);
        }
        b.record_step(k, acc);
    }
    return b.finish();
}

// exp(E x) on every lane with E = exponential(draw): ensemble_draws' levy_speed_of and
// waiting_time_of without their factor.
HWY_INLINE VF exp_of_exponential(VU draw, double factor)
{
    const DF df;
    return hn::Exp(df, hn::Mul(exponential(draw), hn::Set(df, factor)));
}

// ensemble_draws::fold_into_box on every lane.
HWY_INLINE VF fold_into_box(VF x, double wall)
{
    const DF df;
    const VF l = hn::Set(df, wall), four = hn::Set(df, 4.0 * wall);
    const VF shifted = hn::Add(x, l);
    const VF y = hn::Sub(shifted, hn::Mul(four, hn::Floor(hn::Div(shifted, four))));
    const VF folded =
        hn::IfThenElse(hn::Lt(y, hn::Set(df, 2.0 * wall)), hn::Sub(y, l), hn::Sub(hn::Set(df, 3.0 * wall), y));
    const VF clamped = hn::Min(hn::Max(folded, hn::Neg(l)), l);
    return hn::IfThenElse(hn::Gt(hn::Abs(x), l), clamped, x);
}

// run_block under the laboratory conditions: the scalar run_conditioned_walker on all lanes, its
// per-walker choices as masks (see ensemble_kernel.h for the order).
template <int D>
bool run_conditioned_block(const KernelInput& in, std::uint64_t first, std::uint64_t count, EnsembleStatistics& part,
                           const std::atomic<bool>& stop)
{
    const DF df;
    const DU du;
    const DI di;
    const ensemble_draws::ConditionConstants& c = in.conditions;
    // A Lévy flight takes only the direction's draws of the law.
    Block<D> b(in, first, count, part, c.levy ? 0 : ensemble_draws::law_draws(in.mode));
    const std::size_t lanes = b.lanes, vectors = b.vectors;
    alignas(64) double unit[D][block] = {};
    alignas(64) double next_step_time[block] = {};
    alignas(64) double r2_lanes[block] = {};
    alignas(64) std::uint64_t alive[block];
    alignas(64) std::uint64_t own_draws[2][block];
    alignas(64) std::uint64_t trap_draws[block];
    for (std::size_t i = 0; i < block; ++i) {
        alive[i] = ~std::uint64_t(0);
        if (c.traps && i < count) {
            // With ageing a walker's renewals before t_a may take long: a stop is seen between walkers.
            if (stop.load(std::memory_order_relaxed)) return false;
            next_step_time[i] = ensemble_draws::first_step_time(c, in.seed, first + i, in.dt);
        }
    }

    const bool own_block = c.levy || c.persistence;
    const VF dt = hn::Set(df, in.dt);
    std::uint64_t* absorbed = part.absorbed_counts();
    const double* centres = part.histogram_centres();
    const double* inverse_widths = part.inverse_widths();
    const double* slope_weights = part.slope_weights();

    for (int k = 0; k < in.steps; ++k) {
        if (k % 64 == 0 && stop.load(std::memory_order_relaxed)) return false;
        const VF inverse_width = hn::Set(df, inverse_widths[k]);
        const VF histogram_centre = hn::Set(df, centres[k]);
        const VF slope_weight = hn::Set(df, slope_weights[k]);
        const VF record_time = hn::Set(df, c.ageing + double(k + 1) * in.dt);
        const bool keep_allowed = k > 0;
        const int quantile_slot = part.quantile_slot(k);
        const std::uint64_t step_product = std::uint64_t(ensemble_draws::philox_m1) * std::uint32_t(k);
        std::uint64_t absorbed_here = 0;
        b.draw_step(step_product, [&](const Walkers& w, std::size_t base) {
            if (own_block) {
                VU draw0, draw1;
                philox(in, w, step_product, ensemble_draws::condition_block, draw0, draw1);
                hn::Store(draw0, du, own_draws[0] + base);
                hn::Store(draw1, du, own_draws[1] + base);
            }
            if (c.traps) {
                VU draw0, draw1;
                philox(in, w, step_product, ensemble_draws::trap_block, draw0, draw1);
                hn::Store(draw0, du, trap_draws + base);
            }
        });
        if (c.levy) {
            for (std::size_t v = 0; v < vectors; ++v) {
                const std::size_t base = v * lanes;
                const VF speed = hn::Mul(hn::Set(df, c.levy_speed),
                                         exp_of_exponential(hn::Load(du, own_draws[0] + base), c.inverse_levy));
                hn::Store(speed, df, b.speeds + base);
            }
        } else {
            step_speeds(in, b.draws, b.speed_first, vectors, first, std::uint32_t(k), b.speeds);
        }
        StepAccumulators acc;
        for (std::size_t v = 0; v < vectors; ++v) {
            const std::size_t base = v * lanes;
            VU d[ensemble_draws::direction_draws(D)];
            b.direction_draws_at(base, d);
            const VF length = hn::Mul(hn::Load(df, b.speeds + base), dt);
            VF step[D];
            if (c.persistence) {
                VF fresh[D];
                direction<D>(d, hn::Set(df, 1.0), fresh);
                const auto keep = hn::And(hn::Lt(uniform(hn::Load(du, own_draws[1] + base)), hn::Set(df, c.keep)),
                                          hn::RebindMask(df, hn::FirstN(di, keep_allowed ? lanes : 0)));
                for (int i = 0; i < D; ++i) {
                    const VF u = hn::IfThenElse(keep, hn::Load(df, unit[i] + base), fresh[i]);
                    hn::Store(u, df, unit[i] + base);
                    step[i] = hn::Mul(u, length);
                }
            } else {
                direction<D>(d, length, step);
            }
            if (c.drift) step[0] = hn::Add(step[0], hn::Set(df, c.drift_step));
            auto moves = hn::MaskFromVec(hn::BitCast(df, hn::Load(du, alive + base)));
            if (c.traps) {
                const VF next = hn::Load(df, next_step_time + base);
                const auto jump = hn::Le(next, record_time);
                const VF wait = hn::Mul(dt, exp_of_exponential(hn::Load(du, trap_draws + base), c.inverse_trap));
                hn::Store(hn::IfThenElse(jump, hn::Add(next, wait), next), df, next_step_time + base);
                moves = hn::And(moves, jump);
            }
            VF r2 = hn::Zero(df);
            for (int i = 0; i < D; ++i) {
                VF p = hn::Add(hn::Load(df, b.position[i] + base), hn::IfThenElseZero(moves, step[i]));
                if (c.walls) p = fold_into_box(p, c.wall);
                hn::Store(p, df, b.position[i] + base);
                r2 = hn::Add(r2, hn::Mul(p, p));
            }
            const auto active = hn::FirstN(df, std::size_t(count) - base);
            if (c.sphere) {
                const auto was_alive = hn::MaskFromVec(hn::BitCast(df, hn::Load(du, alive + base)));
                const auto reached = hn::And(hn::And(was_alive, active), hn::Ge(r2, hn::Set(df, c.radius2)));
                absorbed_here += hn::CountTrue(df, reached);
                hn::Store(hn::BitCast(du, hn::VecFromMask(df, hn::AndNot(reached, was_alive))), du, alive + base);
            }
            if (quantile_slot >= 0) hn::Store(r2, df, r2_lanes + base);
            const VF x = hn::Load(df, b.position[0] + base);
            hn::Store(hn::Add(hn::Load(df, b.slope + base), hn::Mul(slope_weight, r2)), df, b.slope + base);

            acc.add(active, r2, x);
            b.store_bins(base, active, hn::Sub(hn::IfThenElseZero(active, x), histogram_centre), inverse_width);
        }
        if (c.sphere) absorbed[k] += absorbed_here;
        if (quantile_slot >= 0)
            for (std::size_t i = 0; i < std::size_t(count); ++i) part.add_distance(quantile_slot, r2_lanes[i]);
        b.record_step(k, acc);
    }
    return b.finish();
}

bool run(const KernelInput& in, std::uint64_t first, std::uint64_t count, EnsembleStatistics& part,
         const std::atomic<bool>& stop)
{
    if (in.conditioned) {
        switch (in.dimension) {
        case 1: return run_conditioned_block<1>(in, first, count, part, stop);
        case 2: return run_conditioned_block<2>(in, first, count, part, stop);
        case 3: return run_conditioned_block<3>(in, first, count, part, stop);
        case 8: return run_conditioned_block<8>(in, first, count, part, stop);
        default: return ensemble_kernel_detail::run_scalar(in, first, count, part, stop);
        }
    }
    switch (in.dimension) {
    case 1: return run_block<1>(in, first, count, part, stop);
    case 2: return run_block<2>(in, first, count, part, stop);
    case 3: return run_block<3>(in, first, count, part, stop);
    case 8: return run_block<8>(in, first, count, part, stop);
    // A dimension without a direction rule does not move: nothing to compute in lanes.
    default: return ensemble_kernel_detail::run_scalar(in, first, count, part, stop);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace ensemble_vector
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ensemble_vector {
HWY_EXPORT(run);
}  // namespace ensemble_vector

bool ensemble_kernel_detail::run_vector(const KernelInput& input, std::uint64_t first, std::uint64_t count,
                                        EnsembleStatistics& part, const std::atomic<bool>& stop)
{
    return HWY_DYNAMIC_DISPATCH(ensemble_vector::run)(input, first, count, part, stop);
}

const char* vector_kernel_target()
{
    std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    return hwy::TargetName(targets & -targets);
}
#endif
