/*
 * Writes one CSV row per step from the ensemble's estimators; the cells must follow the order of
 * the header names, which nothing checks.
 */
#include "walk/ensemble_tables.h"

#include "walk/csv_writer.h"
#include "walk/ensemble_statistics.h"

void write_ensemble_table(const EnsembleStatistics& statistics, CsvWriter& csv)
{
    csv.header({"t", "mean_r2", "standard_error", "expected_r2"});
    for (int k = 0; k < statistics.steps(); ++k) {
        csv.number(statistics.time(k));
        csv.number(statistics.mean_r2(k));
        csv.number(statistics.standard_error_r2(k));
        csv.number(statistics.expected_r2(k));
        csv.end_row();
    }
}
