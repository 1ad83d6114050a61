// The charts' data as CSV tables, written from the walk's records (what the charts show).
#pragma once

class CsvWriter;
class Walk;

// Whether the squared-displacement chart shows its fit: from the 22nd record on, since the fit
// takes the records from the 21st.
bool msd_fit_shown(const Walk& walk);

// The trajectory: "step,t" and every coordinate ("x"; "x,y"; "x,y,z"; "x0" to "x7"), one row per
// record: the step's number (from 1), its time i x the current dt for record i (as the chart and
// the history file place it) and the position.
void write_trajectory_table(const Walk& walk, CsvWriter& csv);

// The squared displacement: "t,r2", and "fit" while the chart shows its fit, one row per record:
// the record's time and squared distance, and the fitted line's value at the records it covers
// (from the 21st; blank before).
void write_msd_table(const Walk& walk, CsvWriter& csv);

// The coordinate histogram: "left,right,count", one row per bin (empty bins included) once a
// value has been counted; the header alone before.
void write_position_table(const Walk& walk, CsvWriter& csv);
