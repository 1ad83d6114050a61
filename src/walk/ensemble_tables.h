// The ensemble's squared displacement as a CSV table.
#pragma once

class CsvWriter;
class EnsembleStatistics;

// "t,mean_r2,standard_error,expected_r2": one row per step, its time (before the step), the mean
// squared distance over the walkers done, its standard error and the exact expectation.
void write_ensemble_table(const EnsembleStatistics& statistics, CsvWriter& csv);
