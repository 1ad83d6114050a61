// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/chart_style.h"

#include "charts/kit/fitting_ticker.h"
#include "charts/kit/histogram_bars.h"
#include "ui/screen.h"
#include "walk/particle/histogram.h"

#include <cmath>

namespace {

// The family matplotlib-like charts use everywhere; Cyrillic is covered.
const QString chart_family = QStringLiteral("DejaVu Sans");

// One value of an object of the figure drawn at the display scale. The object keeps, as dynamic
// properties, the value at the normal look and the value last drawn: a current value other than
// the one drawn was set by the chart code and is the new normal one.
template <typename T, typename Scale, typename Set>
void bring_to_scale(QObject* object, const char* slot, const T& current, bool normal, Scale scale, Set set)
{
    const QByteArray base_key = QByteArray("display_normal_") + slot;
    const QByteArray drawn_key = QByteArray("display_drawn_") + slot;
    const QVariant drawn = object->property(drawn_key.constData());
    if (normal && !drawn.isValid()) return;
    const T base =
        drawn.isValid() && drawn.value<T>() == current ? object->property(base_key.constData()).value<T>() : current;
    const T wanted = normal ? base : scale(base);
    object->setProperty(base_key.constData(), normal ? QVariant() : QVariant::fromValue(base));
    object->setProperty(drawn_key.constData(), normal ? QVariant() : QVariant::fromValue(wanted));
    if (!(current == wanted)) set(wanted);
}

// `text` in the scaled font must fit `room` pixels (when both are given): a longer one is drawn
// smaller, down to its normal size, rather than cut at the chart's edge.
void scale_font_of(QObject* object, const char* slot, const QFont& current, double factor,
                   const std::function<void(const QFont&)>& set, const QString& text = QString(), int room = 0)
{
    bring_to_scale(
        object, slot, current, factor == 1.0,
        [factor, &text, room](const QFont& font) {
            QFont scaled = scaled_font(font, factor);
            if (room <= 0 || text.isEmpty() || scaled.pixelSize() <= 0) return scaled;
            // A tenth to spare: the larger texts around take some of the room they had.
            const double width = QFontMetricsF(scaled).horizontalAdvance(text), fits = 0.9 * room;
            if (width > fits) scaled.setPixelSize(std::max(font.pixelSize(), int(scaled.pixelSize() * fits / width)));
            return scaled;
        },
        set);
}

void scale_pen_of(QObject* object, const char* slot, const QPen& current, double factor,
                  const std::function<void(const QPen&)>& set)
{
    bring_to_scale(
        object, slot, current, factor == 1.0, [factor](const QPen& pen) { return scaled_pen(pen, factor); }, set);
}

template <typename Plottable>
void scale_scatter_of(Plottable* plottable, double factor)
{
    QCPScatterStyle style = plottable->scatterStyle();
    if (style.isNone()) return;
    bring_to_scale(
        plottable, "scatter_size", style.size(), factor == 1.0, [factor](double size) { return size * factor; },
        [plottable](double size) {
            QCPScatterStyle s = plottable->scatterStyle();
            s.setSize(size);
            plottable->setScatterStyle(s);
        });
    scale_pen_of(plottable, "scatter_pen", plottable->scatterStyle().pen(), factor, [plottable](const QPen& pen) {
        QCPScatterStyle s = plottable->scatterStyle();
        s.setPen(pen);
        plottable->setScatterStyle(s);
    });
}

}  // namespace

ChartFigure::ChartFigure(double dpi, QWidget* parent) : QCustomPlot(parent), PointScale(dpi)
{
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), font_pt(chart_title_pt, true));
    plotLayout()->addElement(0, 0, title_);
    // A closed frame around the plotting area; only the bottom and left axes carry ticks.
    for (QCPAxis* axis : {xAxis2, yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setSubTicks(false);
        // Long numbers (times of a long walk) or a small figure take fewer ticks, never labels
        // that run together.
        axis->setTicker(QSharedPointer<FittingTicker>::create(axis));
    }
    setBackground(Qt::white);
    // Tick labels are formatted with the widget's locale: under a Russian locale they would read
    // "0,5" while every other number of the program has a point.
    setLocale(QLocale::c());
    // The overlay layer (selection rectangles, never used here) would have a paint buffer of its
    // own: cleared and composited over the whole figure on every replot, for nothing.
    if (QCPLayer* overlay = layer(QStringLiteral("overlay"))) overlay->setMode(QCPLayer::lmLogical);
    set_ticks_visible(*this, true);
    set_grid(*this, false);
    connect(this, &QCustomPlot::beforeReplot, this, &ChartFigure::apply_display_scale);
    connect(&ProjectorMode::instance(), &ProjectorMode::changed, this, [this] {
        set_display_scale(ProjectorMode::instance().scale());
        replot(QCustomPlot::rpQueuedReplot);
    });
    // Ticks are chosen before the layout fixes the axes' lengths: where labels of a replot collide
    // at the lengths it settled on, one more replot chooses them for those lengths.
    connect(this, &QCustomPlot::afterReplot, this, [this] {
        bool collide = false;
        for (QCPAxis* axis : {xAxis, yAxis})
            if (axis->ticker().dynamicCast<FittingTicker>() &&
                !FittingTicker::labels_apart(*axis, axis->range(), axis->tickVector(), axis->tickVectorLabels()))
                collide = true;
        if (!collide) {
            refits_ = 0;
        } else if (refits_ < 2) {
            ++refits_;
            replot(QCustomPlot::rpQueuedReplot);
        }
    });
}

QFont chart_font(const PointScale& scale, double pt, bool bold, bool italic)
{
    QFont font(chart_family);
    font.setPixelSize(std::max(1, int(std::lround(scale.px(pt)))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void ChartFigure::set_display_scale(DisplayScale scale)
{
    PointScale::set_display_scale(scale);
    apply_display_scale();
}

void ChartFigure::apply_display_scale()
{
    const DisplayScale scale = display_scale();
    if (scale == normal_scale && !ever_scaled_) return;
    ever_scaled_ = scale != normal_scale;
    const double t = scale.text, l = scale.line;
    for (QCPAxis* axis : axisRect()->axes()) {
        scale_font_of(axis, "tick_font", axis->tickLabelFont(), t,
                      [axis](const QFont& f) { axis->setTickLabelFont(f); });
        const int room = axis->orientation() == Qt::Vertical ? axisRect()->height() : axisRect()->width();
        scale_font_of(
            axis, "label_font", axis->labelFont(), t, [axis](const QFont& f) { axis->setLabelFont(f); }, axis->label(),
            room);
    }
    scale_font_of(
        title_, "font", title_->font(), t, [this](const QFont& f) { title_->setFont(f); }, title_->text(), width() - 8);
    // The legend's own font first: setting it would also reset its entries'.
    scale_font_of(legend, "font", legend->font(), t, [this](const QFont& f) {
        const QList<QFont> entries = [this] {
            QList<QFont> fonts;
            for (int i = 0; i < legend->itemCount(); ++i) fonts << legend->item(i)->font();
            return fonts;
        }();
        legend->setFont(f);
        for (int i = 0; i < legend->itemCount(); ++i) legend->item(i)->setFont(entries[i]);
    });
    for (int i = 0; i < legend->itemCount(); ++i) {
        QCPAbstractLegendItem* entry = legend->item(i);
        scale_font_of(entry, "font", entry->font(), t, [entry](const QFont& f) { entry->setFont(f); });
    }
    for (int i = 0; i < itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(item(i)))
            scale_font_of(text, "font", text->font(), t, [text](const QFont& f) { text->setFont(f); });
    for (int i = 0; i < plottableCount(); ++i) {
        QCPAbstractPlottable* p = plottable(i);
        scale_pen_of(p, "pen", p->pen(), l, [p](const QPen& pen) { p->setPen(pen); });
        if (auto* graph = qobject_cast<QCPGraph*>(p)) scale_scatter_of(graph, l);
        if (auto* curve = qobject_cast<QCPCurve*>(p)) scale_scatter_of(curve, l);
    }
}

QPen ChartFigure::normal_pen(const QCPAbstractPlottable& plottable) const
{
    const QVariant drawn = plottable.property("display_drawn_pen");
    if (drawn.isValid() && drawn.value<QPen>() == plottable.pen())
        return plottable.property("display_normal_pen").value<QPen>();
    return plottable.pen();
}

QFont ChartFigure::font_pt(double pt, bool bold, bool italic) const { return chart_font(*this, pt, bold, italic); }

void ChartFigure::set_size(QSize size)
{
    resize(size);
    setViewport(QRect(QPoint(0, 0), size));
}

void ChartFigure::resizeEvent(QResizeEvent* event)
{
    // The library replots right inside its handler: the hook must run first, on the new viewport,
    // or the picture keeps the ranges of the old size until the next redraw.
    setViewport(rect());
    if (after_resize) after_resize();
    QCustomPlot::resizeEvent(event);
}

QCPRange tight_range(QCPRange data)
{
    if (data.upper > data.lower) return data;
    const double half = std::max(0.05 * std::abs(data.lower), 0.05);
    return {data.lower - half, data.lower + half};
}

QCPRange with_default_margins(QCPRange data, std::optional<double> flush)
{
    const QCPRange r = tight_range(data);
    const double m = 0.05 * r.size();
    return {flush && r.lower == *flush ? r.lower : r.lower - m, flush && r.upper == *flush ? r.upper : r.upper + m};
}

void set_title(ChartFigure& fig, const QString& text, double pt)
{
    fig.title_element()->setText(text);
    fig.title_element()->setFont(fig.font_pt(pt, true));
}

void set_axis_labels(ChartFigure& fig, const QString& x, const QString& y, double pt)
{
    const QFont font = fig.font_pt(pt, true);
    fig.xAxis->setLabel(x);
    fig.yAxis->setLabel(y);
    fig.xAxis->setLabelFont(font);
    fig.yAxis->setLabelFont(font);
}

void set_tick_size(ChartFigure& fig, double pt)
{
    const QFont font = fig.font_pt(pt);
    for (QCPAxis* axis : {fig.xAxis, fig.yAxis}) {
        axis->setTickLabelFont(font);
        axis->setTickLengthIn(0);
    }
}

void set_ticks_visible(ChartFigure& fig, bool visible)
{
    const int tick_length = int(std::lround(fig.px(3.5)));  // the usual major tick length
    for (QCPAxis* axis : {fig.xAxis, fig.yAxis}) {
        axis->setTicks(visible);
        axis->setTickLabels(visible);
        // The axis draws its label beyond the tick length even when ticks are off.
        axis->setTickLengthOut(visible ? tick_length : 0);
    }
}

void set_grid(ChartFigure& fig, bool on)
{
    // Light grey at alpha 0.3, one device pixel wide (a cosmetic pen keeps it off the slow stroker).
    const QPen pen = on ? QPen(QColor(176, 176, 176, int(std::lround(0.3 * 255))), 0) : QPen(Qt::NoPen);
    for (QCPAxis* axis : {fig.xAxis, fig.yAxis}) {
        axis->grid()->setVisible(on);
        axis->grid()->setPen(pen);
        axis->grid()->setZeroLinePen(pen);
        axis->grid()->setSubGridVisible(false);
    }
}

void show_legend(ChartFigure& fig, double pt, Qt::Alignment where)
{
    fig.legend->setFont(fig.font_pt(pt));
    fig.legend->setVisible(true);
    fig.axisRect()->insetLayout()->setInsetAlignment(0, where);
}

void set_layout(ChartFigure& fig, ChartLayout layout)
{
    const bool compact = layout == ChartLayout::COMPACT;
    fig.plotLayout()->setRowSpacing(compact ? 0 : 5);
    for (QCPAxis* axis : {fig.xAxis, fig.yAxis}) {
        axis->setTickLabelPadding(3);
        axis->setLabelPadding(compact ? 2 : 5);
        axis->setPadding(compact ? 0 : 5);
    }
    // Right and top keep a few pixels so that the last tick labels are not cut.
    fig.axisRect()->setMinimumMargins(compact ? QMargins(0, 4, 12, 0) : QMargins(15, 15, 15, 15));
    fig.title_element()->setMargins(compact ? QMargins(0, 2, 0, 0) : QMargins(0, 6, 0, 0));
}

void clear_chart(ChartFigure& fig, QCPAbstractPlottable* keep)
{
    for (int i = fig.plottableCount() - 1; i >= 0; --i)
        if (fig.plottable(i) != keep) fig.removePlottable(i);
    if (keep) keep->removeFromLegend();
    fig.clearItems();
    fig.legend->setVisible(false);
    fig.xAxis->setLabel(QString());
    fig.yAxis->setLabel(QString());
    fig.xAxis->setRange(empty_chart_range);
    fig.yAxis->setRange(empty_chart_range);
    set_ticks_visible(fig, true);
    set_grid(fig, false);
}

double tick_label_pt() { return by_tier(14.0, 12.0, 10.0); }

QCPBars* add_histogram_bars(ChartFigure& fig, const Histogram& histogram, const std::vector<double>& heights,
                            QColor face)
{
    auto* bars = new HistogramBars(fig.xAxis, fig.yAxis);
    bars->setWidthType(QCPBars::wtPlotCoords);
    bars->setWidth(histogram.bin_width());
    QVector<double> keys(histogram.bin_count()), values(histogram.bin_count());
    for (int k = 0; k < histogram.bin_count(); ++k) {
        keys[k] = 0.5 * (histogram.edge(k) + histogram.edge(k + 1));
        values[k] = heights[std::size_t(k)];
    }
    bars->setData(keys, values, true);
    face.setAlphaF(0.7);
    bars->setBrush(face);
    bars->setPen(QPen(Qt::black, fig.px(0.5)));
    bars->removeFromLegend();
    return bars;
}
