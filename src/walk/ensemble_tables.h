// The ensemble's squared displacement as a CSV table.
#pragma once

#include <string>

class CsvWriter;
class EnsembleStatistics;
struct EnsembleSettings;

// The settings of a run as one line for a table's "# …" comment, enough to compute the same
// ensemble again: the mode, dimension, dt, sigma, walkers, steps and seed, and for a drawn
// distribution its points (speed:height, shortest round-trip form).
std::string ensemble_settings_text(const EnsembleSettings& settings);

// "t [с],mean_r2 [ед.²],standard_error [ед.²],expected_r2 [ед.²]": one row per step, its time
// (before the step; with dt's decimals), the mean squared distance over the walkers done, its
// standard error and the exact expectation.
void write_ensemble_table(const EnsembleStatistics& statistics, CsvWriter& csv);

// The displacement chart at step k (0-based, below statistics.steps()): "left [ед.],right [ед.],
// count,density [1/ед.],normal [1/ед.]", one row per bin of the first coordinate's histogram: its
// edges, its walkers, their share per unit length, and the normal density of variance ⟨r²⟩ ÷ d at
// the bin's centre. Only the header while no walker is done.
void write_displacement_table(const EnsembleStatistics& statistics, int k, CsvWriter& csv);

// The kept paths' plotted plane: "walker,step,t [с],x [ед.]" and ",y [ед.]" beyond one dimension; one row per
// walker (from 1) and step (from 1), at the step's time as the paths chart places it.
void write_paths_table(const EnsembleStatistics& statistics, CsvWriter& csv);
