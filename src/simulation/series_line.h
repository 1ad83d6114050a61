// A time series (the 1D trajectory, the squared displacement) as a QCustomPlot plottable whose
// redraw costs O(pixels), not O(records).
//
// It keeps its own append-only copy of the values in a MinMaxPyramid. Where there are more records
// than twice the plotting area's width, each pixel column is drawn as the line from the previous
// column's last point to its first point and a vertical stroke over the column's minimum and
// maximum: at pixel resolution the same picture as the line through all records. The line is
// drawn with a ThickLineRaster, so wide and translucent pens cost the same as thin ones.
#pragma once

#include "minmax_pyramid.h"
#include "thick_line_raster.h"

#include <qcustomplot.h>

#include <vector>

class SeriesLine : public QCPAbstractPlottable {
    Q_OBJECT
public:
    SeriesLine(QCPAxis* key_axis, QCPAxis* value_axis);

    // Record k at time k * dt (the current time step re-times every record).
    void sync_uniform(const std::vector<double>& values, double dt);
    // Records at the given non-decreasing times.
    void sync_timed(const std::vector<double>& times, const std::vector<double>& values);
    void clear_data();
    // A deep copy of another line's records (a snapshot that shares nothing).
    void copy_data_from(const SeriesLine& other);

    std::size_t size() const { return values_.size(); }
    double time(std::size_t k) const { return times_.empty() ? double(k) * dt_ : times_[k]; }
    double value(std::size_t k) const { return values_.value(k); }
    // {min, max} of all values; size() > 0.
    std::pair<double, double> value_extremes() const { return values_.extremes(0, size() - 1); }

    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }
    QCPRange getKeyRange(bool& found, QCP::SignDomain domain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& found, QCP::SignDomain domain = QCP::sdBoth,
                           const QCPRange& in_key_range = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    bool keeps_prefix(const std::vector<double>* times, const std::vector<double>& values) const;
    // The first record from `from` on whose time is at least t: arithmetic for uniform times,
    // else a galloping search from `from`, which stays near memory already read as columns advance.
    std::size_t first_at_or_after(double t, std::size_t from) const;

    MinMaxPyramid values_;
    std::vector<double> times_;  // empty: uniform times k * dt_
    double dt_ = 1.0;
    ThickLineRaster raster_;
    std::vector<QPointF> scratch_;
};
