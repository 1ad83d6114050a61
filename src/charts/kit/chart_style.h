// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Rules shared by every chart (the simulation page's, their detached windows, the ensemble window's
// and the 3D view): a figure with its own resolution (point sizes of texts and lines are converted
// with it, not with the screen's 96 dpi), the charts' font, the title, axis labels, ticks, grid,
// the two margin layouts and the default margins.
#pragma once

#include "charts/kit/point_scale.h"

#include <qcustomplot.h>

#include <functional>
#include <optional>
#include <vector>

class Histogram;

// The charts' font family at `pt` points converted at `scale`'s resolution, as a pixel size.
QFont chart_font(const PointScale& scale, double pt, bool bold = false, bool italic = false);

// The figure: a QCustomPlot with a title row and a fixed resolution in dots per inch. It follows
// its widget's size; `after_resize` runs with the new size, before the replot that shows it.
//
// It follows the projector mode: chart code sets every font and pen at the normal look, and
// before each replot (and at once on set_display_scale) the figure draws the axes' tick and label
// fonts, the title, the legend and its entries and the text items display_scale().text times
// larger, the plottables' pens and scatter markers display_scale().line times wider. A value the
// chart code sets afresh is taken as the new normal one; the normal look comes back exactly.
class ChartFigure : public QCustomPlot, public PointScale {
    Q_OBJECT
public:
    explicit ChartFigure(double dpi, QWidget* parent = nullptr);

    void set_display_scale(DisplayScale scale) override;
    // The plottable's pen at the normal look (what the chart code set), whatever is drawn now.
    QPen normal_pen(const QCPAbstractPlottable& plottable) const;

    // The charts' font family at `pt` points, as a pixel size.
    QFont font_pt(double pt, bool bold = false, bool italic = false) const;

    QCPTextElement* title_element() const { return title_; }

    // Lays the axes out for the current ranges and size without drawing, so that axisRect() is
    // current (equal scale and legend placement need it).
    void lay_out() { updateLayout(); }
    // Sizes the figure also while it is hidden (a hidden widget's viewport would stay 640x480).
    void set_size(QSize size);

    std::function<void()> after_resize;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Brings every text and line to the current display scale.
    void apply_display_scale();

    QCPTextElement* title_;
    bool ever_scaled_ = false;  // nothing to restore while the figure was never drawn scaled
    int refits_ = 0;            // replots in a row asked for because tick labels collided
};

// The range of an empty chart.
inline const QCPRange empty_chart_range{0.0, 1.0};

// The data range widened by 5 % of its size on each side; a zero-width range is first widened to
// v ± max(0.05 |v|, 0.05). A side lying on `flush` (a bar chart's base line) keeps no margin.
QCPRange with_default_margins(QCPRange data, std::optional<double> flush = std::nullopt);
// The tight range of the data; a zero-width range is widened as above.
QCPRange tight_range(QCPRange data);

void set_title(ChartFigure& fig, const QString& text, double pt);
// Axis label texts at `pt` bold; empty texts hide the labels.
void set_axis_labels(ChartFigure& fig, const QString& x, const QString& y, double pt);
void set_tick_size(ChartFigure& fig, double pt);
void set_ticks_visible(ChartFigure& fig, bool visible);
// Grid lines at alpha 0.3, or none.
void set_grid(ChartFigure& fig, bool on);
// Legend font at `pt` and its place inside the plotting area.
void show_legend(ChartFigure& fig, double pt, Qt::Alignment where);

enum class ChartLayout {
    DEFAULT,  // the plotting library's own margins and paddings
    COMPACT,  // the margins just fit the title, labels and tick labels (statistics charts)
};
void set_layout(ChartFigure& fig, ChartLayout layout);

// Removes everything a redraw puts on the axes: plottables (but `keep`, which only leaves the
// legend), items, legend, labels, ranges, ticks and grid; the title text stays until set again.
void clear_chart(ChartFigure& fig, QCPAbstractPlottable* keep = nullptr);

// Histogram bars over the histogram's bins, one per bin (empty bins included) at the given
// heights: `face` at alpha 0.7 with black edges 0.5 pt wide.
QCPBars* add_histogram_bars(ChartFigure& fig, const Histogram& histogram, const std::vector<double>& heights,
                            QColor face);

// Point sizes of the page's charts that follow the screen tier.
// 14 / 12 / 10; also the base text size of the detached windows, whose ticks are 2 pt smaller.
double tick_label_pt();
inline double legend_pt() { return tick_label_pt() - 2.0; }
inline constexpr double chart_title_pt = 14.0;
inline constexpr double axis_label_pt = 12.0;
