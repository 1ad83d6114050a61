// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/analysis/fft.h"

#include "walk/analysis/two_threads.h"

#include <cmath>
#include <mutex>

namespace {

// Passes at or below this length run one after another on a block that stays in the L1 cache;
// above it the transform recurses depth first, so each longer pass streams through memory once.
constexpr std::size_t leaf_size = 1 << 11;

// One decimation-in-frequency pass over m values with the twiddles w of length m / 2.
void forward_pass(double* __restrict re, double* __restrict im, std::size_t m, const double* __restrict wr,
                  const double* __restrict wi)
{
    const std::size_t h = m / 2;
    double* __restrict re2 = re + h;
    double* __restrict im2 = im + h;
    for (std::size_t j = 0; j < h; ++j) {
        const double ar = re[j], ai = im[j], br = re2[j], bi = im2[j];
        re[j] = ar + br;
        im[j] = ai + bi;
        const double dr = ar - br, di = ai - bi;
        re2[j] = dr * wr[j] - di * wi[j];
        im2[j] = dr * wi[j] + di * wr[j];
    }
}

// The decimation-in-time pass that undoes it (up to the factor 2), with the conjugate twiddles.
void inverse_pass(double* __restrict re, double* __restrict im, std::size_t m, const double* __restrict wr,
                  const double* __restrict wi)
{
    const std::size_t h = m / 2;
    double* __restrict re2 = re + h;
    double* __restrict im2 = im + h;
    for (std::size_t j = 0; j < h; ++j) {
        const double br = re2[j] * wr[j] + im2[j] * wi[j], bi = im2[j] * wr[j] - re2[j] * wi[j];
        const double ar = re[j], ai = im[j];
        re[j] = ar + br;
        im[j] = ai + bi;
        re2[j] = ar - br;
        im2[j] = ai - bi;
    }
}

// The transform of two values, forward and inverse alike (a sum and a difference).
void two_point(double* re, double* im)
{
    const double ar = re[0], ai = im[0];
    re[0] = ar + re[1];
    im[0] = ai + im[1];
    re[1] = ar - re[1];
    im[1] = ai - im[1];
}

// The passes of length 4 and 2 together (twiddles 1 and -i), on every block of 4 of m values.
void forward_last_passes(double* re, double* im, std::size_t m)
{
    for (std::size_t k = 0; k + 4 <= m; k += 4) {
        double* r = re + k;
        double* i = im + k;
        const double s0r = r[0] + r[2], s0i = i[0] + i[2], s1r = r[1] + r[3], s1i = i[1] + i[3];
        const double d0r = r[0] - r[2], d0i = i[0] - i[2], d1r = i[1] - i[3], d1i = r[3] - r[1];
        r[0] = s0r + s1r;
        i[0] = s0i + s1i;
        r[1] = s0r - s1r;
        i[1] = s0i - s1i;
        r[2] = d0r + d1r;
        i[2] = d0i + d1i;
        r[3] = d0r - d1r;
        i[3] = d0i - d1i;
    }
    if (m == 2) two_point(re, im);
}

void inverse_first_passes(double* re, double* im, std::size_t m)
{
    for (std::size_t k = 0; k + 4 <= m; k += 4) {
        double* r = re + k;
        double* i = im + k;
        const double a0r = r[0] + r[1], a0i = i[0] + i[1], a1r = r[0] - r[1], a1i = i[0] - i[1];
        const double b0r = r[2] + r[3], b0i = i[2] + i[3];
        // (r[2] - r[3]) times +i, the conjugate of the forward pass's -i.
        const double b1r = i[3] - i[2], b1i = r[2] - r[3];
        r[0] = a0r + b0r;
        i[0] = a0i + b0i;
        r[2] = a0r - b0r;
        i[2] = a0i - b0i;
        r[1] = a1r + b1r;
        i[1] = a1i + b1i;
        r[3] = a1r - b1r;
        i[3] = a1i - b1i;
    }
    if (m == 2) two_point(re, im);
}

}  // namespace

Fft::Fft(std::size_t size) : size_(size), twiddle_re_(size), twiddle_im_(size)
{
    // e^{-2πi j/N} for j < N / 2 at index N / 2 + j: cos and sin of angles up to π/4 computed
    // directly, the rest by cos(π/2 - θ) = sin θ and cos(θ + π/2) = -sin θ, which are exact.
    const std::size_t n = size, eighth = n / 8, quarter = n / 4;
    const long double two_pi = 6.283185307179586476925286766559L;
    double* cr = twiddle_re_.data() + n / 2;
    double* ci = twiddle_im_.data() + n / 2;
    std::vector<double> c(eighth + 1), s(eighth + 1);
    for (std::size_t j = 0; j <= eighth; ++j) {
        const double angle = double(two_pi * (long double)j / (long double)n);
        c[j] = std::cos(angle);
        s[j] = std::sin(angle);
    }
    for (std::size_t j = 0; j < n / 2; ++j) {
        double cj = 0.0, sj = 0.0;
        if (j <= eighth) {
            cj = c[j];
            sj = s[j];
        } else if (j <= quarter) {
            cj = s[quarter - j];
            sj = c[quarter - j];
        } else if (j - quarter <= eighth) {
            cj = -s[j - quarter];
            sj = c[j - quarter];
        } else {
            cj = -c[quarter - (j - quarter)];
            sj = s[quarter - (j - quarter)];
        }
        cr[j] = cj;
        ci[j] = -sj;
    }
    // The shorter passes' tables: the same angles, every (N / m)-th entry.
    for (std::size_t m = n / 2; m >= 2; m /= 2)
        for (std::size_t j = 0; j < m / 2; ++j) {
            twiddle_re_[m / 2 + j] = cr[j * (n / m)];
            twiddle_im_[m / 2 + j] = ci[j * (n / m)];
        }
}

std::shared_ptr<const Fft> Fft::shared(std::size_t size)
{
    static std::mutex mutex;
    static std::shared_ptr<const Fft> last;
    std::lock_guard lock(mutex);
    if (!last || last->size() != size) last = std::make_shared<const Fft>(size);
    return last;
}

void Fft::forward(double* re, double* im) const { forward_recursive(re, im, size_); }

void Fft::forward_recursive(double* re, double* im, std::size_t m) const
{
    if (m > leaf_size) {
        forward_pass(re, im, m, &twiddle_re_[m / 2], &twiddle_im_[m / 2]);
        forward_recursive(re, im, m / 2);
        forward_recursive(re + m / 2, im + m / 2, m / 2);
        return;
    }
    for (std::size_t s = m; s >= 8; s /= 2)
        for (std::size_t k = 0; k < m; k += s)
            forward_pass(re + k, im + k, s, &twiddle_re_[s / 2], &twiddle_im_[s / 2]);
    forward_last_passes(re, im, m);
}

void Fft::inverse(double* re, double* im, bool two_threads) const
{
    const std::size_t m = size_;
    if (!two_threads || m <= leaf_size) {
        inverse_recursive(re, im, m);
        return;
    }
    run_halves(
        true, [&] { inverse_recursive(re, im, m / 2); }, [&] { inverse_recursive(re + m / 2, im + m / 2, m / 2); });
    // The last pass split in two halves of its butterflies, which are independent.
    const std::size_t h = m / 2;
    const double* wr = &twiddle_re_[h];
    const double* wi = &twiddle_im_[h];
    auto part = [&](std::size_t first, std::size_t last) {
        for (std::size_t j = first; j < last; ++j) {
            const double br = re[j + h] * wr[j] + im[j + h] * wi[j], bi = im[j + h] * wr[j] - re[j + h] * wi[j];
            const double ar = re[j], ai = im[j];
            re[j] = ar + br;
            im[j] = ai + bi;
            re[j + h] = ar - br;
            im[j + h] = ai - bi;
        }
    };
    over_halves(h, true, part);
}

void Fft::inverse_recursive(double* re, double* im, std::size_t m) const
{
    if (m > leaf_size) {
        inverse_recursive(re, im, m / 2);
        inverse_recursive(re + m / 2, im + m / 2, m / 2);
        inverse_pass(re, im, m, &twiddle_re_[m / 2], &twiddle_im_[m / 2]);
        return;
    }
    inverse_first_passes(re, im, m);
    for (std::size_t s = 8; s <= m; s *= 2)
        for (std::size_t k = 0; k < m; k += s)
            inverse_pass(re + k, im + k, s, &twiddle_re_[s / 2], &twiddle_im_[s / 2]);
}
