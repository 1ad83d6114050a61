// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The charts in the projector mode: every text at least 1.4 times and every line and marker twice
// the normal size while it is on, exactly the normal look once it is off, also after the chart code
// set its fonts and pens afresh; saved pictures of the normal look unless asked otherwise; a
// detached copy made in the mode scaled once, not twice.
#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "charts/kit/detached_chart_window.h"
#include "charts/statistics/msd_chart.h"
#include "charts/statistics/position_chart.h"
#include "charts/trajectory/space_view.h"
#include "charts/statistics/speed_chart.h"
#include "support/chart_test_walks.h"
#include "support/movement_mode_metatype.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Everything the mode changes in a figure, as drawn: text sizes in pixels and the fonts
// themselves, pen widths (a hairline as 1 px) and pens, marker sizes.
struct Look {
    std::vector<double> text_px, line_px;
    std::vector<QFont> fonts;
    // For an axis label or the title its text and the axis's length or the figure's width (a label too long for it is drawn smaller,
    // down to its normal size); empty and 0 for other texts.
    std::vector<QString> labels;
    std::vector<int> rooms;
    std::vector<QPen> pens;
};

Look look_of(ChartFigure& fig)
{
    Look look;
    const auto text = [&](const QFont& f, const QString& label = QString(), int room = 0) {
        look.text_px.push_back(f.pixelSize());
        look.fonts.push_back(f);
        look.labels.push_back(label);
        look.rooms.push_back(room);
    };
    for (QCPAxis* axis : {fig.xAxis, fig.yAxis}) {
        text(axis->tickLabelFont());
        const int room = axis->orientation() == Qt::Vertical ? fig.axisRect()->height() : fig.axisRect()->width();
        if (!axis->label().isEmpty()) text(axis->labelFont(), axis->label(), room);
    }
    text(fig.title_element()->font(), fig.title_element()->text(), fig.width() - 8);
    if (fig.legend->visible())
        for (int i = 0; i < fig.legend->itemCount(); ++i) text(fig.legend->item(i)->font());
    for (int i = 0; i < fig.itemCount(); ++i)
        if (auto* item = qobject_cast<QCPItemText*>(fig.item(i))) text(item->font());
    for (int i = 0; i < fig.plottableCount(); ++i) {
        const QPen pen = fig.plottable(i)->pen();
        look.pens.push_back(pen);
        if (pen.style() != Qt::NoPen) look.line_px.push_back(pen.widthF() == 0 ? 1.0 : pen.widthF());
        if (auto* graph = qobject_cast<QCPGraph*>(fig.plottable(i)); graph && !graph->scatterStyle().isNone())
            look.line_px.push_back(graph->scatterStyle().size());
    }
    return look;
}

using MakeChart = std::function<std::unique_ptr<StatisticsChart>(ChartFigure*)>;

}  // namespace

Q_DECLARE_METATYPE(MakeChart)

class ChartDisplayScaleTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ProjectorMode::instance().set_on(false); }
    void texts_and_lines_follow_the_mode_data();
    void texts_and_lines_follow_the_mode();
    void saved_picture_keeps_the_normal_look();
    void detached_copy_scaled_once();
};

void ChartDisplayScaleTest::texts_and_lines_follow_the_mode_data()
{
    QTest::addColumn<MakeChart>("make");
    QTest::addColumn<MovementMode>("mode");
    // The fit line, the legend and the "D ≈" box; the bars and the density curve; bars alone.
    QTest::newRow("squared displacement")
        << MakeChart([](ChartFigure* f) { return std::make_unique<MsdChart>(f); }) << MovementMode::BROWNIAN_2D;
    QTest::newRow("speed") << MakeChart([](ChartFigure* f) { return std::make_unique<SpeedChart>(f); })
                           << MovementMode::BROWNIAN_2D;
    QTest::newRow("coordinate") << MakeChart([](ChartFigure* f) { return std::make_unique<PositionChart>(f); })
                                << MovementMode::BROWNIAN_1D;
}

void ChartDisplayScaleTest::texts_and_lines_follow_the_mode()
{
    QFETCH(MakeChart, make);
    QFETCH(MovementMode, mode);
    const Walk walk = walk_of(mode, 400);
    ChartFigure fig(100.0);
    fig.set_size(QSize(600, 450));
    const std::unique_ptr<StatisticsChart> chart = make(&fig);
    chart->update(walk);
    fig.replot();
    const Look normal = look_of(fig);
    QVERIFY(!normal.line_px.empty());

    ProjectorMode::instance().set_on(true);
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass: the chart code set every font and pen afresh at the normal size.
        if (pass == 1) chart->update(walk);
        fig.replot();
        const Look shown = look_of(fig);
        QCOMPARE(shown.text_px.size(), normal.text_px.size());
        QCOMPARE(shown.line_px.size(), normal.line_px.size());
        for (std::size_t i = 0; i < normal.text_px.size(); ++i) {
            const bool fitted = shown.rooms[i] > 0 && shown.text_px[i] < projector_scale.text * normal.text_px[i];
            if (fitted) {
                QVERIFY2(shown.text_px[i] >= normal.text_px[i], qPrintable(QString::number(i)));
                QVERIFY2(QFontMetricsF(shown.fonts[i]).horizontalAdvance(shown.labels[i]) <= shown.rooms[i] + 1.0,
                         qPrintable(shown.labels[i]));
                continue;
            }
            QVERIFY2(shown.text_px[i] >= projector_scale.text * normal.text_px[i], qPrintable(QString::number(i)));
            QVERIFY2(shown.text_px[i] < projector_scale.text * normal.text_px[i] + 1.0, qPrintable(QString::number(i)));
        }
        for (std::size_t i = 0; i < normal.line_px.size(); ++i) QCOMPARE(shown.line_px[i], 2.0 * normal.line_px[i]);
    }

    ProjectorMode::instance().set_on(false);
    fig.replot();
    const Look back = look_of(fig);
    QVERIFY(back.fonts == normal.fonts);
    QVERIFY(back.pens == normal.pens);
    QCOMPARE(back.line_px, normal.line_px);
}

// Pictures compared pixel for pixel: the PNG saved with the mode on is the one saved with it off,
// for a figure of the plotting library and for the 3D view; "как на экране" is the enlarged one.
void ChartDisplayScaleTest::saved_picture_keeps_the_normal_look()
{
    const Walk walk = walk_of(MovementMode::BROWNIAN_3D, 300);
    QWidget window;
    auto* fig = new ChartFigure(100.0, &window);
    fig->setGeometry(0, 0, 500, 380);
    MsdChart msd(fig);
    auto* space = new SpaceView(100.0, &window);
    space->setGeometry(0, 380, 400, 400);
    window.resize(500, 780);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    msd.update(walk);
    space->update_view(walk);
    fig->replot();
    for (QWidget* chart : std::initializer_list<QWidget*>{fig, space}) {
        ChartMenu* menu = install_chart_menu(chart, {QStringLiteral("chart"), {}});
        const QImage normal = menu->picture(2.0);
        ProjectorMode::instance().set_on(true);
        fig->replot();
        QCoreApplication::processEvents();
        const QImage saved = menu->picture(2.0);
        const QImage as_shown = menu->picture(2.0, ChartMenu::Look::AS_SHOWN);
        QCOMPARE(saved.size(), normal.size());
        QCOMPARE(differing_share(saved, normal, 0), 0.0);
        QVERIFY(differing_share(as_shown, normal, 0) > 0.01);
        // The screen keeps the enlarged look after the picture.
        QCOMPARE(dynamic_cast<PointScale*>(chart)->display_scale(), projector_scale);
        ProjectorMode::instance().set_on(false);
    }
    QCOMPARE(msd.figure().xAxis->tickLabelFont(), fig->font_pt(tick_label_pt()));
}

void ChartDisplayScaleTest::detached_copy_scaled_once()
{
    const Walk walk = walk_of(MovementMode::BROWNIAN_2D, 300);
    ChartFigure fig(100.0);
    fig.set_size(QSize(500, 380));
    MsdChart msd(&fig);
    msd.update(walk);
    QWidget main_window;
    const auto copy_width = [&] {
        QWidget* window = create_separate_window(fig, QStringLiteral("СКО"), &main_window);
        auto* copy = window->findChild<ChartFigure*>();
        copy->replot();
        const double width = copy->plottable(0)->pen().widthF();
        window->close();
        return width;
    };
    fig.replot();
    const double normal = copy_width();
    ProjectorMode::instance().set_on(true);
    fig.replot();
    QCOMPARE(copy_width(), 2.0 * normal);
}

QTEST_MAIN(ChartDisplayScaleTest)
#include "test_chart_display_scale.moc"
