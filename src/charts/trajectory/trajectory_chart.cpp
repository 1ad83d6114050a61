// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/trajectory/trajectory_chart.h"

#include "charts/kit/chart_style.h"
#include "charts/trajectory/path_plot.h"
#include "ui/screen.h"
#include "charts/kit/series_line.h"
#include "charts/trajectory/space_view.h"
#include "walk/particle/walk.h"

#include <QStackedLayout>

#include <algorithm>

namespace {

QColor blue_at(double alpha)
{
    QColor c(0, 0, 255);
    c.setAlphaF(alpha);
    return c;
}

// Exact comparison of doubles is enough: while the extents stay the same, the window is computed
// from the same numbers and comes out identical.
bool same(const PlaneWindow& a, const PlaneWindow& b) { return a.x == b.x && a.y == b.y; }

// Goes through QCPRange because with_default_margins() takes and returns that type.
Interval margins_of(Interval extent)
{
    const QCPRange r = with_default_margins(QCPRange(extent.lo, extent.hi));
    return {r.lower, r.upper};
}

}  // namespace

TrajectoryChart::TrajectoryChart(QWidget* parent) : QWidget(parent)
{
    const double dpi = by_tier(120.0, 100.0, 80.0);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    fig_ = new ChartFigure(dpi, this);
    space_ = new SpaceView(dpi, this);
    stack_->addWidget(fig_);
    stack_->addWidget(space_);
    set_layout(*fig_, ChartLayout::DEFAULT);

    // The plot behind the axes registers each plottable built on them and owns it, so nothing here
    // deletes these three. They start hidden until the first redraw chooses which to show.
    series_ = new SeriesLine(fig_->xAxis, fig_->yAxis);
    series_->setPen(QPen(blue_at(0.7), fig_->px(2.0)));
    path_ = new PathPlot(fig_->xAxis, fig_->yAxis);
    path_->setPen(QPen(blue_at(0.5), fig_->px(2.0)));
    end_marker_ = new QCPGraph(fig_->xAxis, fig_->yAxis);
    end_marker_->setLineStyle(QCPGraph::lsNone);
    end_marker_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::red, Qt::red, fig_->px(6.0)));
    end_marker_->setPen(QPen(Qt::red));
    for (QCPAbstractPlottable* p :
         {static_cast<QCPAbstractPlottable*>(series_), static_cast<QCPAbstractPlottable*>(path_),
          static_cast<QCPAbstractPlottable*>(end_marker_)}) {
        p->removeFromLegend();
        p->setVisible(false);
    }
    // A resize changes the plotting area's proportions, so the equal-scale ranges have to be found
    // again; the cache misses because the viewport size is part of its key.
    fig_->after_resize = [this] { apply_window(); };
}

void TrajectoryChart::read_records_in_place()
{
    path_->read_records_in_place();
    series_->read_records_in_place();
}

bool TrajectoryChart::shows_space_view() const { return stack_->currentWidget() == space_; }

// The mode's traits send the walk to the space view, where the function ends and leaves the plane
// figure as it was. Otherwise dimension 1 uses series_, and other dimensions use path_ with
// end_marker_. The unused plottables are cleared or hidden so that an earlier mode's line does not
// stay on the axes.
void TrajectoryChart::update_trajectory_plot(const Walk& walk, int x_axis_var, int y_axis_var)
{
    if (traits(walk.mode()).axes_3d) {
        stack_->setCurrentWidget(space_);
        space_->update_view(walk);
        return;
    }
    stack_->setCurrentWidget(fig_);

    const int dimension = walk.dimension();
    const std::size_t n = walk.record_count();
    set_title(*fig_, QStringLiteral("Траектория частицы"), chart_title_pt);
    set_tick_size(*fig_, tick_label_pt());
    set_grid(*fig_, true);

    if (dimension == 1) {
        path_->clear_data();
        path_->setVisible(false);
        end_marker_->setVisible(false);
        series_->sync_uniform(walk.trajectory_flat(), walk.dt());
        series_->setVisible(n > 0);
        equal_scale_ = false;
        // The guard also keeps n - 1 from wrapping, since n is unsigned. Records start at time 0,
        // so 1001 of them at dt = 0.01 end at t = 10.
        if (n > 0) {
            const auto [lo, hi] = series_->value_extremes();
            const QCPRange t = tight_range(QCPRange(0.0, double(n - 1) * walk.dt()));
            const QCPRange v = tight_range(QCPRange(lo, hi));
            window_ = {{t.lower, t.upper}, {v.lower, v.upper}};
            set_axis_labels(*fig_, QStringLiteral("Время"), QStringLiteral("Координата X"), axis_label_pt);
        } else {
            window_ = {{0, 10}, {-10, 10}};
            set_axis_labels(*fig_, {}, {}, axis_label_pt);
        }
    } else {
        series_->clear_data();
        series_->setVisible(false);
        const bool projection = dimension == 8;
        // Only eight dimensions follow the caller's choice, clamped to 0..7, so 9 becomes 7. Other
        // dimensions draw coordinates 0 and 1.
        const int i = projection ? std::clamp(x_axis_var, 0, dimension - 1) : 0;
        const int j = projection ? std::clamp(y_axis_var, 0, dimension - 1) : std::min(1, dimension - 1);
        path_->sync(walk.trajectory_flat(), dimension, i, j);
        path_->setVisible(n > 0);
        end_marker_->setVisible(n > 0);
        equal_scale_ = true;
        if (n > 0) {
            // Reads the path's last point, so path_->sync() has to come first. The marker's data
            // is cleared before each addition, or the discs would pile up into a trail.
            const QPointF last = path_->point(path_->size() - 1);
            end_marker_->data()->clear();
            end_marker_->addData(last.x(), last.y());
            window_ = dimension == 2 ? square_window(path_->x_extent(), path_->y_extent())
                                     : PlaneWindow{margins_of(path_->x_extent()), margins_of(path_->y_extent())};
            if (projection)
                set_axis_labels(*fig_, QStringLiteral("X%1").arg(i), QStringLiteral("X%1").arg(j), axis_label_pt);
            else set_axis_labels(*fig_, QStringLiteral("X"), QStringLiteral("Y"), axis_label_pt);
        } else {
            window_ = {{-10, 10}, {-10, 10}};
            set_axis_labels(*fig_, {}, {}, axis_label_pt);
        }
    }
    // Comes after the labels are set, because their height and width help decide the plotting
    // area. The queued replot merges several updates within one event-loop turn into one drawing.
    apply_window();
    fig_->replot(QCustomPlot::rpQueuedReplot);
}

void TrajectoryChart::apply_window()
{
    if (!equal_scale_) {
        fig_->xAxis->setRange(window_.x.lo, window_.x.hi);
        fig_->yAxis->setRange(window_.y.lo, window_.y.hi);
        return;
    }
    // The axis labels and the tick font change the margins around the plotting area, so they
    // belong to the cache key.
    const QStringList texts{fig_->xAxis->label(), fig_->yAxis->label(), fig_->xAxis->tickLabelFont().toString()};
    if (!(cache_.valid && same(cache_.window, window_) && cache_.size == fig_->viewport().size() &&
          cache_.texts == texts)) {
        // Tick labels change the plotting area's size with the ranges: repeat until it settles.
        PlaneWindow result = window_;
        QRect area;
        // The first pass has no earlier area to compare with; if the second finds the same
        // rectangle, the loop stops there. Each pass widens window_ itself, not the previous
        // result, so widening does not accumulate. Four passes bound the work if the layout keeps
        // alternating.
        for (int pass = 0; pass < 4; ++pass) {
            fig_->xAxis->setRange(result.x.lo, result.x.hi);
            fig_->yAxis->setRange(result.y.lo, result.y.hi);
            fig_->lay_out();
            const QRect now = fig_->axisRect()->rect();
            if (pass > 0 && now == area) break;
            area = now;
            result = equal_scale(window_, area.width(), area.height());
        }
        cache_ = {window_, fig_->viewport().size(), texts, result, true};
    }
    // Needed after a cache hit, when the axes may still hold one-dimensional ranges, and after a
    // fourth pass, whose result has not been set yet.
    fig_->xAxis->setRange(cache_.result.x.lo, cache_.result.x.hi);
    fig_->yAxis->setRange(cache_.result.y.lo, cache_.result.y.hi);
}
