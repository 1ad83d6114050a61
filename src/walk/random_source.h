// The process-wide random source.
#pragma once

#include <random>

using Rng = std::mt19937_64;

// The one generator of the process, seeded once from std::random_device on first use. Every
// model function takes a generator by reference so that tests can pass a seeded one instead.
Rng& process_rng();

// A uniform variate on [0, 1), built from 53 random bits (never 1.0).
double uniform01(Rng& rng);
