// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every chart of the simulation page and of its detached windows has the context menu; the CSV it
// saves holds what the chart shows, the PNG and the PDF show what the screen shows, and a detached
// copy's CSV keeps the moment of the copy.
#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "charts/trajectory/space_view.h"
#include "charts/statistics/statistics_panel.h"
#include "charts/trajectory/trajectory_chart.h"
#include "pages/theory/pdf_document.h"
#include "support/page_fixture.h"
#include "walk/laws/speed_density.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using M = MovementMode;

namespace {

using Rows = QList<QStringList>;

// Splits the file at every newline and each line at every comma, with no handling of quotes, so it
// suits only tables whose cells hold no commas. Row 0 is the header, so n records give n + 1 rows;
// the newline at the end adds no row, because empty lines are dropped. A file that cannot be
// opened gives an empty list, which is why the tests read the header with value(0): that yields an
// empty list where [0] would be out of range.
Rows read_csv(const QString& path)
{
    QFile file(path);
    Rows rows;
    if (!file.open(QIODevice::ReadOnly)) return rows;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) rows.append(QString::fromUtf8(line).split(QLatin1Char(',')));
    return rows;
}

// Pixels with ink: clearly darker or more coloured than the white page in some channel.
bool inked(QRgb pixel) { return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 200; }

// Share of the inked pixels of `a` that have ink of `b` within `reach` pixels (the two pictures of
// one size): 1 when b shows everything a does, near 0 when b is empty.
double ink_found(const QImage& a, const QImage& b, int reach = 2)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    long ink = 0, found = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            if (!inked(x.pixel(c, r))) continue;
            ++ink;
            bool near = false;
            // Searches the square of side 2 * reach + 1 around the pixel (5 by 5 at the default
            // reach) and stops at the first hit. The bounds test must come before y.pixel(), which
            // is not valid outside the image.
            for (int dr = -reach; dr <= reach && !near; ++dr)
                for (int dc = -reach; dc <= reach && !near; ++dc)
                    near = y.rect().contains(c + dc, r + dr) && inked(y.pixel(c + dc, r + dr));
            found += near;
        }
    // A picture without ink scores 0 rather than dividing by zero, so two blank pictures do not
    // pass as alike.
    return ink ? double(found) / double(ink) : 0.0;
}

}  // namespace

// Each test, and each data row of a test, starts from a new page and a new temporary directory
// made in init(), so no walk or saved file carries over. The tests advance the walk with steps(),
// save through a chart's own menu and compare the file with the walk or the widget.
class TestChartMenus : public QObject, PageFixture {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

    // The first toggle starts the run and itself accounts for one record, so the loop begins at 1
    // and makes n - 1 more: steps(30) leaves 30 records. Called again on the same page it
    // continues the walk, so 25 and then 10 steps give 35 records.
    void steps(int n)
    {
        page->toggle_simulation();
        for (int i = 1; i < n; ++i) page->simulation_step();
        page->toggle_simulation();
    }
    // The CSV that the menu of `chart` saves.
    Rows saved_csv(QWidget* chart, const QString& name)
    {
        ChartMenu* menu = chart_menu_of(chart);
        if (!menu) return {};
        // The path must be set before save_data(), since it is the answer the recorded save dialog
        // gives. The same path is then read back.
        dialogs.save_answer = dir->filePath(name);
        menu->save_data();
        return read_csv(dialogs.save_answer);
    }
    ChartFigure* stats_figure(std::size_t index) const { return &page->statistics_panel()->chart(index).figure(); }

private slots:
    void initTestCase() { install_fixture(); }
    void init()
    {
        rebuild_page(QSize(1600, 900));
        // Replacing the pointer destroys the previous QTemporaryDir, which deletes its files, so a
        // saved file lasts until the next init().
        dir = std::make_unique<QTemporaryDir>();
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    }
    void cleanup() { drop_page(); }

    void each_chart_saves_what_it_shows()
    {
        steps(30);
        const Walk& walk = page->walk();

        const Rows trajectory = saved_csv(page->trajectory_chart()->figure(), QStringLiteral("t.csv"));
        QCOMPARE(trajectory.value(0), (QStringList{"step", "t [с]", "x [ед.]", "y [ед.]"}));
        QCOMPARE(trajectory.size(), 31);
        QCOMPARE(trajectory[30][0], QStringLiteral("30"));
        // With the header in row 0, the file's row 30 is the walk's record 29, counted from zero.
        // QCOMPARE on doubles allows a relative difference of about 1e-12, so the file has to
        // carry nearly full precision.
        QCOMPARE(trajectory[30][2].toDouble(), walk.trajectory(29)[0]);
        QCOMPARE(dialogs.save_requests.last().proposed_name, QStringLiteral("Траектория частицы.csv"));

        // The speed bars as drawn, and the scaled density at each bin's centre.
        const Rows speed = saved_csv(stats_figure(0), QStringLiteral("v.csv"));
        QCOMPARE(speed.value(0),
                 (QStringList{"left [ед./с]", "right [ед./с]", "count", "height [с/ед.]", "curve [с/ед.]"}));
        QCOMPARE(speed.size(), 51);
        auto* bars = qobject_cast<QCPBars*>(stats_figure(0)->plottable(0));
        QVERIFY(bars);
        qulonglong counted = 0;
        // The scale between the curve column and the density is taken from the first bin, and the
        // other 49 bins must then follow the same scale. This checks the curve's shape, not the
        // size of the scale. The tolerance is relative to the scale and not to each value, so tiny
        // densities in the tail need only be close in absolute terms.
        double ratio = 0.0;
        for (int k = 0; k < 50; ++k) {
            const QStringList& row = speed[k + 1];
            counted += row[2].toULongLong();
            QCOMPARE(row[3].toDouble(), (bars->data()->constBegin() + k)->value);
            const double centre = 0.5 * (row[0].toDouble() + row[1].toDouble());
            const double pdf = theoretical_pdf(M::BROWNIAN_2D, centre, 1.0, CustomDistribution());
            if (k == 0) ratio = row[4].toDouble() / pdf;
            QVERIFY(std::fabs(row[4].toDouble() - ratio * pdf) <= 1e-12 * ratio);
        }
        QCOMPARE(counted, qulonglong(walk.speed_histogram().counted()));

        const Rows position = saved_csv(stats_figure(1), QStringLiteral("x.csv"));
        QCOMPARE(position.value(0), (QStringList{"left [ед.]", "right [ед.]", "count"}));
        QCOMPARE(position.size(), 51);
        // The edges are compared as text, so the outer limits must be written as "-10" and "10",
        // without decimals.
        QCOMPARE(position[1][0], QStringLiteral("-10"));
        QCOMPARE(position[50][1], QStringLiteral("10"));

        const Rows msd = saved_csv(stats_figure(2), QStringLiteral("r2.csv"));
        QCOMPARE(msd.value(0), (QStringList{"t [с]", "r2 [ед.²]", "fit [ед.²]"}));
        QCOMPARE(msd.size(), 31);
        // Records without a fit keep their third cell, left empty, so the columns stay aligned.
        // Row and record numbers agree here because the header takes row 0.
        QCOMPARE(msd[20][2], QString());  // record 20, before the fit
        QVERIFY(!msd[21][2].isEmpty());   // record 21, the first of the fit
        QCOMPARE(msd[30][1].toDouble(), walk.msd_values()[29]);
    }

    void speed_table_by_mode_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<QStringList>("header");
        QTest::newRow("hard game: no data")
            << M::GUESSING_HARD << QStringList{"left [ед./с]", "right [ед./с]", "count"};
        QTest::newRow("easy game: bars without curve")
            << M::GUESSING_EASY << QStringList{"left [ед./с]", "right [ед./с]", "count", "height [с/ед.]"};
        QTest::newRow("custom without a drawing")
            << M::CUSTOM << QStringList{"left [ед./с]", "right [ед./с]", "count", "height [с/ед.]"};
    }
    void speed_table_by_mode()
    {
        QFETCH(MovementMode, mode);
        QFETCH(QStringList, header);
        choose(page->panel()->mode_var, display_text(mode));
        steps(10);
        // The whole header is compared, so a surplus column fails as well as a missing one. Only
        // the columns are checked here, not the values.
        QCOMPARE(saved_csv(stats_figure(0), QStringLiteral("v.csv")).value(0), header);
    }

    void drawn_density_is_the_curve_unscaled()
    {
        choose(page->panel()->mode_var, display_text(M::CUSTOM));
        // The drawing is applied after the mode is chosen and before the first step, so all 40
        // steps are made with it in place.
        page->apply_custom_distribution(CustomDistribution({{0.0, 0.2}, {1.0, 1.0}, {3.0, 0.0}}));
        steps(40);
        const Rows speed = saved_csv(stats_figure(0), QStringLiteral("v.csv"));
        // The fifth column is the curve; its presence is checked first because the loop indexes
        // cell 4.
        QCOMPARE(speed.value(0).size(), 5);
        for (int k = 1; k < speed.size(); ++k) {
            const double centre = 0.5 * (speed[k][0].toDouble() + speed[k][1].toDouble());
            // No scale factor is allowed here, unlike for the built-in mode: the column must equal
            // the density itself. The comparison is relative, so where the density is zero the
            // saved value must be exactly zero.
            QCOMPARE(speed[k][4].toDouble(), page->walk().custom_distribution().pdf(centre));
        }
    }

    void space_view_saves_three_coordinates()
    {
        choose(page->panel()->mode_var, display_text(M::BROWNIAN_3D));
        steps(5);
        QVERIFY(page->trajectory_chart()->shows_space_view());
        const Rows rows = saved_csv(page->trajectory_chart()->space_view(), QStringLiteral("xyz.csv"));
        QCOMPARE(rows.value(0), (QStringList{"step", "t [с]", "x [ед.]", "y [ед.]", "z [ед.]"}));
        QCOMPARE(rows.size(), 6);
        const QImage picture = chart_menu_of(page->trajectory_chart()->space_view())->picture(2.0);
        QCOMPARE(picture.size(), page->trajectory_chart()->space_view()->size() * 2);
    }

    void detached_copy_keeps_its_moment()
    {
        steps(25);
        QWidget* window = page->statistics_panel()->open_msd_window();
        auto* copy = window->findChild<ChartFigure*>();
        QVERIFY(chart_menu_of(copy));
        const Rows at_copy = saved_csv(copy, QStringLiteral("copy.csv"));
        QCOMPARE(dialogs.save_requests.last().proposed_name, QStringLiteral("Среднеквадратичное отклонение.csv"));
        QCOMPARE(at_copy.size(), 26);
        steps(10);
        // The whole table must be unchanged after ten more steps. The live chart's 36 rows (25 +
        // 10 records and the header) show that the walk did move on, without which the equality
        // would prove nothing.
        QCOMPARE(saved_csv(copy, QStringLiteral("copy_later.csv")), at_copy);
        QCOMPARE(saved_csv(stats_figure(2), QStringLiteral("live.csv")).size(), 36);
        window->close();
    }

    void saved_pictures_show_the_screen_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<int>("chart");  // 0: trajectory, 1: speed distribution, 2: squared displacement
        QTest::newRow("plane path") << M::BROWNIAN_2D << 0;
        QTest::newRow("3D view") << M::BROWNIAN_3D << 0;
        QTest::newRow("1D time series") << M::BROWNIAN_1D << 0;
        QTest::newRow("speed distribution") << M::BROWNIAN_2D << 1;
        QTest::newRow("squared displacement") << M::BROWNIAN_2D << 2;
    }
    // The picture the menu saves is the one on the screen: the PNG at twice the size halved, and
    // the PDF rendered back through our MuPDF wrapper at a pixel per point of the chart, each
    // against the chart's grab; nearly every inked pixel of either has ink of the other within
    // two pixels (an empty page has none).
    void saved_pictures_show_the_screen()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, chart);
        choose(page->panel()->mode_var, display_text(mode));
        steps(300);
        QWidget* widget = chart == 0 ? (page->trajectory_chart()->shows_space_view()
                                            ? static_cast<QWidget*>(page->trajectory_chart()->space_view())
                                            : page->trajectory_chart()->figure())
                                     : stats_figure(std::size_t(chart - 1));
        // Lets pending layout and repaint events run first, so that the grab and the saved
        // pictures show the same state.
        QCoreApplication::processEvents();
        const QImage screen = widget->grab().toImage();
        ChartMenu* menu = chart_menu_of(widget);
        QVERIFY(menu);

        dialogs.save_answer = dir->filePath(QStringLiteral("chart.png"));
        menu->save_picture();
        const QImage png(dialogs.save_answer);
        QCOMPARE(png.size(), screen.size() * 2);
        const QImage halved = png.scaled(screen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        // The same menu call writes a PDF this time: the format follows the suffix of the chosen
        // file name.
        dialogs.save_answer = dir->filePath(QStringLiteral("chart.pdf"));
        menu->save_picture();
        PdfDocument pdf;
        QCOMPARE(pdf.open(dialogs.save_answer), QString());
        QCOMPARE(pdf.page_count(), 1);
        QString error;
        // A PDF point is 1/72 inch, so this factor brings the page back to screen pixels. At 96
        // dpi it is 1.333, and a page 600 points wide renders 800 pixels wide.
        const QImage rendered = pdf.render_page(0, widget->logicalDpiX() / 72.0, &error);
        QVERIFY2(!rendered.isNull(), qPrintable(error));
        QVERIFY2(std::abs(rendered.width() - screen.width()) <= 1 && std::abs(rendered.height() - screen.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2 rendered, %3 x %4 on the screen")
                                .arg(rendered.width())
                                .arg(rendered.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        // Brings the page to the screen's exact size by cropping, not scaling, so lines are not
        // blurred and a pixel position means the same place in both.
        const QImage from_pdf = rendered.copy(QRect(QPoint(), screen.size()));
        QVERIFY(dialogs.messages.isEmpty());

        QString report;
        bool alike = true;
        for (const auto& [name, saved] :
             {std::pair{QStringLiteral("PNG"), halved}, std::pair{QStringLiteral("PDF"), from_pdf}}) {
            // Both directions are needed: the first share falls when the saved picture lacks
            // something, the second when it has something the screen does not. Of 10000 inked
            // pixels, fewer than 300 may go unmatched.
            const double shown = ink_found(screen, saved), extra = ink_found(saved, screen);
            alike = alike && shown > 0.97 && extra > 0.97;
            report += QStringLiteral("%1: %2 of the screen's ink found in it, %3 of its ink on the screen; ")
                          .arg(name)
                          .arg(shown)
                          .arg(extra);
        }
        // Checked after the loop, so a failure reports the shares of both formats and not only of
        // the first that differs.
        QVERIFY2(alike, qPrintable(report));
    }

    void speed_chart_picture_at_twice_the_size()
    {
        steps(20);
        dialogs.save_answer = dir->filePath(QStringLiteral("speed.png"));
        chart_menu_of(stats_figure(0))->save_picture();
        QCOMPARE(QImage(dialogs.save_answer).size(), stats_figure(0)->size() * 2);
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestChartMenus)
#include "test_chart_menus.moc"
