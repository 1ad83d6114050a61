// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/statistics/statistics_panel.h"

#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "charts/kit/detached_chart_window.h"
#include "charts/statistics/msd_chart.h"
#include "charts/statistics/position_chart.h"
#include "charts/statistics/speed_chart.h"
#include "ui/fonts.h"
#include "ui/screen.h"
#include "walk/particle/walk.h"
#include "walk/text/number_format.h"
#include "ui/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

namespace {

using MakeChart = std::unique_ptr<StatisticsChart> (*)(ChartFigure*);

// One factory per chart class, all with the same signature, so they fit in one table. The address
// of each instance also identifies its class, which index_of relies on.
template <typename Chart>
std::unique_ptr<StatisticsChart> make(ChartFigure* fig)
{
    return std::make_unique<Chart>(fig);
}

// Width of every figure of the column, inches.
constexpr double figure_width_in = 5.0;

// The column, top to bottom; the page redraws the charts in this order.
constexpr MakeChart column[] = {make<SpeedChart>, make<PositionChart>, make<MsdChart>};

}  // namespace

StatisticsPanel::StatisticsPanel(QWidget* parent) : QWidget(parent)
{
    auto* column_layout = new QVBoxLayout(this);
    column_layout->setContentsMargins(0, 0, 0, 0);
    column_layout->setSpacing(0);
    // Sections are appended in the order of the table, so a position in sections_ is also a
    // position in the table. index_of depends on this.
    for (MakeChart make_chart : column) {
        auto* section = new QWidget(this);
        auto* rows = new QVBoxLayout(section);
        rows->setContentsMargins(0, 5, 0, 5);
        rows->setSpacing(2);

        auto* title_row = new QHBoxLayout;
        auto* label = new QLabel(section);
        QFont font = small_font();
        font.setBold(true);
        label->setFont(font);
        auto* zoom = new QPushButton(QStringLiteral("🔍"), section);
        // Three characters of the button's own font wide.
        zoom->setFixedWidth(3 * zoom->fontMetrics().averageCharWidth() +
                            2 * zoom->style()->pixelMetric(QStyle::PM_ButtonMargin));
        // Read before the section is appended, so it is the index the new section will get. The
        // button keeps the index rather than a reference to the section, because the vector may
        // move its elements as it grows.
        const std::size_t index = sections_.size();
        connect(zoom, &QPushButton::clicked, this, [this, index] { open_window(index); });
        title_row->addWidget(label, 1);
        title_row->addWidget(zoom, 0);
        rows->addLayout(title_row);

        // The same value sets the figure's resolution and its minimum width: at 80 the figure is
        // at least 5.0 * 80 = 400 pixels wide.
        const double dpi = by_tier(100.0, 80.0, 70.0);
        auto* fig = new ChartFigure(dpi, section);
        set_layout(*fig, ChartLayout::COMPACT);
        // A figure 5 inches wide at its resolution: the column is as wide as its figures.
        fig->setMinimumSize(int(std::lround(figure_width_in * dpi)), 80);
        rows->addWidget(fig, 1);
        column_layout->addWidget(section, 1);

        sections_.push_back({make_chart(fig), zoom});
        // The chart lives on the heap, so this pointer stays valid when sections_ grows and the
        // menu's function can keep it. That function writes the chart's current data, not a
        // snapshot.
        const StatisticsChart* chart = sections_.back().chart.get();
        label->setText(chart->title());
        install_chart_menu(fig, {chart->title(), [chart](CsvWriter& csv) { chart->write_csv(csv); }});
    }
}

// The charts in sections_ are destroyed before the QWidget base deletes the child widgets, so each
// chart still has its figure while it is destroyed.
StatisticsPanel::~StatisticsPanel() = default;

void StatisticsPanel::update_charts(const Walk& walk)
{
    for (std::size_t i = 0; i < sections_.size(); ++i) update_section(i, walk);
}

void StatisticsPanel::update_section(std::size_t index, const Walk& walk)
{
    Section& section = sections_[index];
    section.chart->update(walk);
    // Steps and time are stored with the redraw, so a detached copy's caption matches the picture
    // even if the walk has advanced since. Redraws should go through this method to keep the two
    // together.
    section.steps = walk.steps();
    section.time = walk.time();
}

void StatisticsPanel::read_records_in_place()
{
    // Charts that do not override the method ignore the call; MsdChart passes it to its line.
    for (const Section& section : sections_) section.chart->read_records_in_place();
}

// The index is not checked and must be below chart_count(). The figure, the CSV data and the
// caption all come from the last redraw: after 250 steps with a time of 2.5 the caption shows step
// 250 and t = 2.50.
QWidget* StatisticsPanel::open_window(std::size_t index)
{
    const StatisticsChart& source = chart(index);
    const Section& section = sections_[index];
    const QString caption = QStringLiteral("Снимок на шаге %1 (t = %2 с)")
                                .arg(section.steps)
                                .arg(to_qstring(format_fixed(section.time, 2)));
    return create_separate_window(source.figure(), source.title(), window(), source.csv_snapshot(), caption);
}

template <typename Chart>
std::size_t StatisticsPanel::index_of()
{
    // The sections follow the column: the index is known at compile time.
    constexpr std::size_t index = [] {
        // Compares factory addresses from the top of the table. For MsdChart, entries 0 and 1
        // differ and the search stops at 2; a class not in the table ends at 3, the table's size,
        // which the assertion below rejects.
        std::size_t i = 0;
        while (i < std::size(column) && column[i] != &make<Chart>) ++i;
        return i;
    }();
    static_assert(index < std::size(column), "the chart asked for is not in the statistics column");
    return index;
}

// These wrappers find their section by chart class, so reordering the table needs no change here.
void StatisticsPanel::update_velocity_plot(const Walk& walk) { update_section(index_of<SpeedChart>(), walk); }
void StatisticsPanel::update_position_plot(const Walk& walk) { update_section(index_of<PositionChart>(), walk); }
void StatisticsPanel::update_msd_plot(const Walk& walk) { update_section(index_of<MsdChart>(), walk); }
QWidget* StatisticsPanel::open_velocity_window() { return open_window(index_of<SpeedChart>()); }
QWidget* StatisticsPanel::open_position_window() { return open_window(index_of<PositionChart>()); }
QWidget* StatisticsPanel::open_msd_window() { return open_window(index_of<MsdChart>()); }
ChartFigure* StatisticsPanel::velocity_fig() const { return &chart(index_of<SpeedChart>()).figure(); }
ChartFigure* StatisticsPanel::position_fig() const { return &chart(index_of<PositionChart>()).figure(); }
ChartFigure* StatisticsPanel::msd_fig() const { return &chart(index_of<MsdChart>()).figure(); }
const SpeedChart& StatisticsPanel::speed_chart() const
{
    // The cast holds because index_of finds the section whose factory made exactly this class.
    return static_cast<const SpeedChart&>(chart(index_of<SpeedChart>()));
}
const MsdChart& StatisticsPanel::msd_chart() const { return static_cast<const MsdChart&>(chart(index_of<MsdChart>())); }
QPushButton* StatisticsPanel::velocity_btn() const { return zoom_btn(index_of<SpeedChart>()); }
