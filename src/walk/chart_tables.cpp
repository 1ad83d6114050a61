#include "walk/chart_tables.h"

#include "walk/csv_writer.h"
#include "walk/walk.h"

#include <string>
#include <vector>

bool msd_fit_shown(const Walk& walk)
{
    return walk.msd_times().size() >= fit_first_record + 2 && walk.msd_fit().count() >= 2;
}

void write_trajectory_table(const Walk& walk, CsvWriter& csv)
{
    const int dimension = walk.dimension();
    std::vector<std::string> names{"step", "t"};
    if (dimension <= 3) {
        for (int k = 0; k < dimension; ++k) names.push_back(std::string(1, "xyz"[k]));
    } else {
        for (int k = 0; k < dimension; ++k) names.push_back(std::string(1, 'x').append(std::to_string(k)));
    }
    csv.header(names);
    const std::vector<double>& flat = walk.trajectory_flat();
    for (std::size_t i = 0; i < walk.record_count(); ++i) {
        csv.whole(std::int64_t(i) + 1);
        csv.number(double(i) * walk.dt());
        for (int k = 0; k < dimension; ++k) csv.number(flat[i * std::size_t(dimension) + std::size_t(k)]);
        csv.end_row();
    }
}

void write_msd_table(const Walk& walk, CsvWriter& csv)
{
    const bool fit = msd_fit_shown(walk);
    if (fit) csv.header({"t", "r2", "fit"});
    else csv.header({"t", "r2"});
    const std::vector<double>& times = walk.msd_times();
    const std::vector<double>& values = walk.msd_values();
    const double slope = walk.msd_fit().slope(), intercept = walk.msd_fit().intercept();
    for (std::size_t i = 0; i < times.size(); ++i) {
        csv.number(times[i]);
        csv.number(values[i]);
        if (fit) {
            if (i >= fit_first_record) csv.number(slope * times[i] + intercept);
            else csv.blank();
        }
        csv.end_row();
    }
}

void write_position_table(const Walk& walk, CsvWriter& csv)
{
    csv.header({"left", "right", "count"});
    const Histogram& histogram = walk.position_histogram();
    if (histogram.counted() == 0) return;
    for (int k = 0; k < histogram.bin_count(); ++k) {
        csv.number(histogram.edge(k));
        csv.number(histogram.edge(k + 1));
        csv.whole(std::int64_t(histogram.counts()[std::size_t(k)]));
        csv.end_row();
    }
}
