// The direction of one step: a displacement of a given length, uniformly random in direction.
#pragma once

#include "walk/random_source.h"

#include <span>

// The largest dimension a walk has.
inline constexpr int max_dimension = 8;

// Writes into `out` (`dimension` components, 1 <= dimension <= max_dimension) a displacement of
// length `length` in a uniformly random direction: a sign in 1D, an angle in 2D, a point of the
// sphere in 3D, a normalised normal vector in 8D. Other dimensions (and the zero normal vector of
// 8D) give the zero vector. Draws in the same order as the page's walk, so a seeded generator
// gives the same steps wherever it is used.
void generate_displacement(int dimension, double length, Rng& rng, std::span<double> out);
