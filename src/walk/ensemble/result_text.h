// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's result box as lines of text (UTF-8), built from the run's theory and its
// statistics for every run, free or under laboratory conditions: the headline (measured with its
// 95 % interval, and the theory's value), the student's prediction beside them, and what the
// conditions add (the walkers still walking inside the sphere, the exit time without the sphere's
// correction, the Péclet number under drift). Numbers are written as the user reads them
// everywhere (number_format.h): the free walk's with 4 decimals, the conditions' with 4
// significant digits.
#pragma once

#include <optional>
#include <string>
#include <vector>

class EnsembleStatistics;
class EnsembleTheory;

// How the box stands besides the run.
struct ResultView {
    // The student's prediction of the headline, taken when the run started; none without one.
    std::optional<double> prediction;
    // While hidden the box holds the prediction and the walkers done only: nothing of the theory
    // nor of the measurement (`prediction` is then set).
    bool answer_hidden = false;
    // On logarithmic axes the free walk's box adds the log-log exponent α.
    bool log_axes = false;
};

// The box's lines, top to bottom. `theory` is of the run's settings, `statistics` of that run.
std::vector<std::string> ensemble_result_lines(const EnsembleTheory& theory, const EnsembleStatistics& statistics,
                                               const ResultView& view);

// The lines joined with '\n', as the box shows them.
std::string ensemble_result_text(const EnsembleTheory& theory, const EnsembleStatistics& statistics,
                                 const ResultView& view);
