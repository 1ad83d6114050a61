/*
 * Builds a column of three chart sections, each with a title row, a button and a figure, and
 * passes redraws on to the charts that draw on those figures. The constructor first sets the
 * column layout, then adds the sections from top to bottom, and only then creates the charts,
 * since each needs its figure. Updates go straight to the matching chart, while the window methods
 * work from the figures alone.
 */
#include "charts/statistics_panel.h"

#include "charts/chart_style.h"
#include "charts/detached_chart_window.h"
#include "charts/msd_chart.h"
#include "charts/position_chart.h"
#include "ui/fonts.h"
#include "ui/screen.h"
#include "charts/series_line.h"
#include "charts/speed_chart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StatisticsPanel::StatisticsPanel(QWidget* parent) : QWidget(parent)
{
    // Must exist before the first add_section call, which fetches it through layout() and casts it
    // to this type.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only this section hands its button back; the other two calls leave the pointer out.
    velocity_fig_ = add_section(QStringLiteral("Распределение модуля скорости"), &StatisticsPanel::open_velocity,
                                &velocity_button_);
    position_fig_ = add_section(QStringLiteral("Распределение координаты"), &StatisticsPanel::open_position);
    msd_fig_ = add_section(QStringLiteral("Среднеквадратичное отклонение"), &StatisticsPanel::open_msd);
    // From here on the update methods can be called, as they use the chart pointers without a
    // check.
    speed_ = std::make_unique<SpeedChart>(velocity_fig_);
    position_ = std::make_unique<PositionChart>(position_fig_);
    msd_ = std::make_unique<MsdChart>(msd_fig_);
}

StatisticsPanel::~StatisticsPanel() = default;

// Creates one section at the bottom of the column and returns its figure. Qt's parent chain owns
// the widgets, so the returned pointer must not be deleted by the caller.
ChartFigure* StatisticsPanel::add_section(const QString& title, void (StatisticsPanel::*open)(), QPushButton** button)
{
    auto* section = new QWidget(this);
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 5, 0, 5);
    rows->setSpacing(2);

    auto* title_row = new QHBoxLayout;
    auto* label = new QLabel(title, section);
    QFont font = small_font();
    font.setBold(true);
    label->setFont(font);
    auto* zoom = new QPushButton(QStringLiteral("🔍"), section);
    // Three characters of the button's own font wide.
    zoom->setFixedWidth(3 * zoom->fontMetrics().averageCharWidth() + 2 * zoom->style()->pixelMetric(QStyle::PM_ButtonMargin));
    // The panel is the receiver, so Qt drops the connection when either the button or the panel is
    // destroyed.
    connect(zoom, &QPushButton::clicked, this, open);
    title_row->addWidget(label, 1);
    title_row->addWidget(zoom, 0);
    rows->addLayout(title_row);

    auto* fig = new ChartFigure(by_tier(100.0, 80.0, 70.0), section);
    set_layout(*fig, ChartLayout::COMPACT);
    fig->setMinimumSize(100, 80);
    rows->addWidget(fig, 1);
    // Equal stretch factors let the sections share the column's spare height evenly.
    static_cast<QVBoxLayout*>(layout())->addWidget(section, 1);
    if (button) *button = zoom;
    return fig;
}

void StatisticsPanel::update_velocity_plot(const Walk& walk) { speed_->update(walk); }
void StatisticsPanel::update_position_plot(const Walk& walk) { position_->update(walk); }
void StatisticsPanel::update_msd_plot(const Walk& walk) { msd_->update(walk); }
// Goes to the line of the squared-displacement chart only; the other two charts are not told.
void StatisticsPanel::read_records_in_place() { msd_->line()->read_records_in_place(); }

QWidget* StatisticsPanel::open_velocity_window()
{
    // The title is spelled out here and in the constructor, so a change must be made in both
    // places to keep the label and the window alike.
    return create_separate_window(*velocity_fig_, QStringLiteral("Распределение модуля скорости"), window());
}

QWidget* StatisticsPanel::open_position_window()
{
    return create_separate_window(*position_fig_, QStringLiteral("Распределение координаты"), window());
}

QWidget* StatisticsPanel::open_msd_window()
{
    return create_separate_window(*msd_fig_, QStringLiteral("Среднеквадратичное отклонение"), window());
}
