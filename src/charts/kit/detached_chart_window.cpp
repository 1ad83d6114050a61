// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/detached_chart_window.h"

#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "charts/kit/histogram_bars.h"
#include "ui/fonts.h"
#include "ui/screen.h"
#include "ui/window_geometry.h"
#include "charts/kit/series_line.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A line's pen in the copy: solid, same colour, same width in points at the copy's resolution,
// at the normal look (the copy follows the display scale by itself).
QPen copied_line_pen(const QCPAbstractPlottable& line, const ChartFigure& from, const ChartFigure& to)
{
    // The pen is read through normal_pen, not from the plottable itself, so an enlarged display
    // look on the source does not get multiplied again in the copy. Its width is in pixels at the
    // source's dpi, and the ratio of the two resolutions keeps its size in points: 2 px at 100 dpi
    // becomes 2.4 px at 120 dpi.
    const QPen pen = from.normal_pen(line);
    return QPen(pen.color(), pen.widthF() * to.dpi() / from.dpi(), Qt::SolidLine);
}

// Copies the lines and bars of `from` in drawing order; returns whether any bars were copied.
bool copy_lines_and_bars(ChartFigure& from, ChartFigure& to)
{
    // The caller needs this flag because bars call for a value axis that starts flush at their
    // base line, while lines alone get margins on both sides.
    bool has_bars = false;
    for (int i = 0; i < from.plottableCount(); ++i) {
        const QCPAbstractPlottable* source = from.plottable(i);
        if (!source->visible()) continue;
        QCPAbstractPlottable* copy = nullptr;
        if (auto* bars = qobject_cast<const QCPBars*>(source)) {
            auto* b = new HistogramBars(to.xAxis, to.yAxis);
            // The contents of the container are copied, not the shared pointer to it, so data
            // later added to the source chart does not show up in this window. The graph branch
            // does the same.
            b->data()->set(*bars->data());
            b->setWidthType(bars->widthType());
            b->setWidth(bars->width());
            b->setBaseValue(bars->baseValue());
            b->setBrush(bars->brush());
            b->setPen(QPen(bars->pen().color(), 0));  // the library's default edge width
            copy = b;
            has_bars = true;
        } else if (auto* graph = qobject_cast<const QCPGraph*>(source)) {
            if (graph->lineStyle() == QCPGraph::lsNone) continue;  // markers are not lines
            auto* g = new QCPGraph(to.xAxis, to.yAxis);
            g->data()->set(*graph->data());
            g->setPen(copied_line_pen(*graph, from, to));
            copy = g;
        } else if (auto* series = qobject_cast<const SeriesLine*>(source)) {
            auto* s = new SeriesLine(to.xAxis, to.yAxis);
            s->copy_data_from(*series);
            s->setPen(copied_line_pen(*series, from, to));
            copy = s;
        }
        // Constructing a plottable on the figure's axes already registers it with the figure,
        // which then owns it, so nothing here is deleted by hand. Registration can also add a
        // legend entry, which is taken out again. For a plottable of any other type the pointer is
        // still null and nothing is copied.
        if (copy) copy->removeFromLegend();
    }
    return has_bars;
}

QCPRange fitted(QCPRange data, bool found, std::optional<double> flush)
{
    // Without data the range passed in is still the default 0..0, which has no width to scale an
    // axis by, so a fixed empty-chart range stands in.
    return found ? with_default_margins(data, flush) : empty_chart_range;
}

}  // namespace

QWidget* create_separate_window(ChartFigure& fig, const QString& title, QWidget* main_window,
                                std::function<void(CsvWriter&)> write_csv, const QString& caption)
{
    // Having a parent ties the window's life to the main window, while the Qt::Window flag keeps
    // it top-level. Closing it also deletes it, so the returned pointer must not be used after
    // that.
    auto* window = new QWidget(main_window, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->resize(by_tier(QSize(1000, 700), QSize(800, 600), QSize(600, 500)));
    keep_window_geometry(window, QStringLiteral("detached_chart"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!caption.isEmpty()) {
        auto* moment = new QLabel(caption, window);
        moment->setObjectName(QStringLiteral("moment"));
        moment->setFont(small_font());
        moment->setContentsMargins(8, 4, 8, 0);
        layout->addWidget(moment);
    }
    auto* copy = new ChartFigure(by_tier(120.0, 100.0, 80.0), window);
    // The stretch of 1 gives the figure all the height the caption leaves.
    layout->addWidget(copy, 1);
    copy->set_size(window->size());

    const double f = tick_label_pt();  // the window's base text size
    const bool has_bars = copy_lines_and_bars(fig, *copy);
    set_layout(*copy, ChartLayout::DEFAULT);
    // Text sizes step around the base: with f at 11 pt the title is 13, the axis labels 11 and the
    // tick labels 9.
    set_title(*copy, title, f + 2);
    set_axis_labels(*copy, fig.xAxis->label(), fig.yAxis->label(), f);
    set_tick_size(*copy, f - 2);
    set_grid(*copy, true);
    // Joins the ranges of all copied plottables. The first range found replaces the default 0..0
    // instead of being merged with it; otherwise data at 20..30 would give 0..30. Later ones widen
    // it, so 1..5 and 3..9 give 1..9. A plottable that reports no range leaves the result alone.
    bool found_keys = false, found_values = false;
    QCPRange keys, values;
    for (int i = 0; i < copy->plottableCount(); ++i) {
        bool fk = false, fv = false;
        const QCPRange k = copy->plottable(i)->getKeyRange(fk);
        const QCPRange v = copy->plottable(i)->getValueRange(fv);
        if (fk) keys = found_keys ? QCPRange(std::min(keys.lower, k.lower), std::max(keys.upper, k.upper)) : k;
        if (fv) values = found_values ? QCPRange(std::min(values.lower, v.lower), std::max(values.upper, v.upper)) : v;
        found_keys |= fk;
        found_values |= fv;
    }
    copy->xAxis->setRange(fitted(keys, found_keys, std::nullopt));
    // Bars stand on their base line, as in the source chart.
    copy->yAxis->setRange(fitted(values, found_values, has_bars ? std::optional<double>(0.0) : std::nullopt));
    install_chart_menu(copy, {title, std::move(write_csv)});
    window->show();
    copy->replot();
    return window;
}
