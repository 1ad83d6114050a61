// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A radix-2 complex FFT of a power-of-two size on split arrays (real parts and imaginary parts
// apart, so the butterflies run two lanes at a time), double precision, unnormalised.
//
// forward takes the values in natural order and leaves X(k) = Σ_j x_j e^{-2πi jk/N} at the
// bit-reversed position of k; inverse takes that order back to natural order and gives
// Σ_k X(k) e^{+2πi jk/N}, so inverse(forward(x)) = N x. Whatever is done between the two must
// not care about the order (products, sums of squares of the same position).
//
// Twiddles: e^{-2πi j/N} from std::cos / std::sin of angles reduced to the first octant (the
// rest by the exact symmetries), each within an ulp or so; no recurrence, whose error would grow
// with N. The table is shared by all transforms of one size.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class Fft {
public:
    // size: a power of two, at least 2.
    explicit Fft(std::size_t size);

    // The transform of this size, built once and kept while it is the last size asked for.
    static std::shared_ptr<const Fft> shared(std::size_t size);

    std::size_t size() const { return size_; }

    // In place on re[0, size) and im[0, size).
    void forward(double* re, double* im) const;
    // In place; on two threads splits the two halves between them (the same bits as one thread).
    void inverse(double* re, double* im, bool two_threads = false) const;

private:
    std::size_t size_;
    // The twiddles of a butterfly pass over m values, e^{-2πi j/m} for j < m / 2, stored from
    // index m / 2: one contiguous table per pass length.
    std::vector<double> twiddle_re_, twiddle_im_;

    void forward_recursive(double* re, double* im, std::size_t m) const;
    void inverse_recursive(double* re, double* im, std::size_t m) const;
};
