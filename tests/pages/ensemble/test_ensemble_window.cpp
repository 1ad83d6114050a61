// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble button on the control panel and the ensemble window: when the button may act and
// where it stands, what the window takes from the page, a complete run with its charts, box and
// table, the paths' circle in every dimension, the kept walkers' time averages with EB, the run's
// settings atop every table, refused seeds, and stopping or closing while the workers compute.
#include "charts/analysis/analysis_chart.h"
#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "support/page_fixture.h"
#include "charts/ensemble/x_histogram_chart.h"
#include "charts/ensemble/ensemble_msd_chart.h"
#include "charts/ensemble/ensemble_paths_chart.h"
#include "pages/ensemble/ensemble_window.h"
#include "pages/simulation/distribution_editor.h"
#include "pages/simulation/drawing_canvas.h"
#include "support/movement_mode_metatype.h"
#include "walk/laws/speed_moments.h"
#include "walk/ensemble/kept_time_averages.h"

#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QStyleOptionFrame>
#include <QtTest>

#include <cmath>

namespace {

// Runs the window's ensemble to the end with the given choices.
void run_to_end(EnsembleWindow* window, int walkers, int steps, const QString& seed)
{
    window->set_walkers(walkers);
    window->set_steps(steps);
    window->set_seed_text(seed);
    QSignalSpy finished(window, &EnsembleWindow::run_finished);
    QTest::mouseClick(window->button(EnsembleWindow::Button::RUN), Qt::LeftButton);
    QVERIFY(window->running());
    QCOMPARE(window->button(EnsembleWindow::Button::RUN)->text(), QStringLiteral("⏹️ Стоп"));
    QVERIFY(finished.wait(60000));
    QVERIFY(!window->running());
    QCOMPARE(window->button(EnsembleWindow::Button::RUN)->text(), QStringLiteral("▶️ Рассчитать"));
}

// The number in `box` that `pattern` captures as its group `group`; NaN when the box lacks it.
double box_number(const QString& box, const QString& pattern, int group = 1)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(box);
    return match.hasMatch() ? match.captured(group).toDouble() : std::nan("");
}

// Least squares of y on x, written out: the slope.
double least_squares_slope(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = double(x.size());
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) sx += x[i], sy += y[i];
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - sx / n) * (x[i] - sx / n);
        sxy += (x[i] - sx / n) * (y[i] - sy / n);
    }
    return sxy / sxx;
}

// Whether a number the box shows with `decimals` decimals is `reference` rounded.
bool shown_as(double shown, double reference, int decimals)
{
    return std::fabs(shown - reference) <= 0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9) + 1e-12;
}

}  // namespace

class TestEnsembleWindow : public QObject, PageFixture {
    Q_OBJECT

    EnsembleWindow* open_window()
    {
        auto* window = qobject_cast<EnsembleWindow*>(page->open_ensemble_window());
        [&] { QVERIFY(window); }();
        return window;
    }

private slots:
    void init()
    {
        install_fixture();
        rebuild_page(QSize(1600, 900));
        root->show();
    }
    void cleanup()
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(live_ensemble_workers(), 0);
        dialogs.clear();
        set_message_hook({});
        set_save_dialog_hook({});
    }

    void button_state_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<bool>("enabled");
        for (MovementMode mode : all_movement_modes()) {
            const SpeedSource source = traits(mode).speed_source;
            QTest::newRow(display_text(mode).toUtf8()) << mode << (source == SpeedSource::OWN_SAMPLER);
        }
    }
    // Enabled in every fixed mode; disabled in both guessing modes and in CUSTOM until a
    // distribution is saved. Below every mode group, directly above the back button.
    void button_state()
    {
        QFETCH(MovementMode, mode);
        QFETCH(bool, enabled);
        ControlPanel* panel = page->panel();
        choose(panel->mode_var, display_text(mode));
        QCOMPARE(panel->ensemble_btn->text(), QStringLiteral("👥 Ансамбль"));
        QCOMPARE(panel->ensemble_btn->isEnabled(), enabled);
        QCOMPARE(page->open_ensemble_window() != nullptr, enabled);

        QLayout* layout = panel->control_content_frame->layout();
        const int ensemble = layout->indexOf(panel->ensemble_btn), back = layout->indexOf(panel->back_btn);
        QVERIFY(ensemble >= 0 && ensemble < back);
        for (int i = ensemble + 1; i < back; ++i) QVERIFY(layout->itemAt(i)->spacerItem());
        for (QFrame* group :
             {panel->custom_frame, panel->projection_frame, panel->histogram_frame, panel->game_group->guessing_frame})
            if (group && group->isVisibleTo(panel->control_content_frame)) QVERIFY(layout->indexOf(group) < ensemble);
        QVERIFY(panel->ensemble_btn->width() >= panel->back_btn->width());

        if (mode == MovementMode::CUSTOM) {
            auto* editor = static_cast<DistributionEditor*>(page->draw_distribution());
            DrawingCanvas* canvas = editor->canvas;
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
            for (int x = 70; x <= 200; x += 10) {
                const QPoint at(x, 100 + x / 4);
                QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(canvas, &move);
            }
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
            QTest::mouseClick(editor->save_btn, Qt::LeftButton);
            QVERIFY(!page->walk().custom_distribution().empty());
            QVERIFY(panel->ensemble_btn->isEnabled());
            QVERIFY(page->open_ensemble_window());
        }
    }

    // The window takes the mode, dimension and dt of the moment; the page's walk keeps running.
    void takes_the_page_state()
    {
        choose(page->panel()->mode_var, display_text(MovementMode::BROWNIAN_1D));
        page->panel()->dt_var->setValue(250);
        page->toggle_simulation();
        const long long steps_before = page->walk().steps();
        EnsembleWindow* window = open_window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Ансамбль частиц: Броуновская частица 1D (сухое трение)"));
        QCOMPARE(window->dt_text(), QStringLiteral("dt = 0.25 с"));
        QCOMPARE(window->walkers_text(), QStringLiteral("1 000"));
        QCOMPARE(window->steps_text(), QStringLiteral("1 000"));
        QVERIFY(window->isWindow());
        QCOMPARE(window->size(), QSize(1400, 900));
        QVERIFY(page->running());
        QTRY_VERIFY(page->walk().steps() > steps_before);
        EnsembleWindow* second = open_window();
        QVERIFY(second != window);
        run_to_end(window, 100, 100, QStringLiteral("5"));
        QCOMPARE(window->statistics().dimension(), 1);
        QCOMPARE(window->statistics().dt(), 0.25);
        QCOMPARE(window->statistics().expected_v2(), 2.0);
        QCOMPARE(second->statistics().walkers(), std::uint64_t(0));
        QVERIFY(page->running());
    }

    // A saved picture names the run it shows: the PNG's text "Description" and the PDF's XMP
    // description hold the same settings line as the tables.
    void saved_pictures_carry_the_settings()
    {
        EnsembleWindow* window = open_window();
        run_to_end(window, 100, 20, QStringLiteral("4242"));
        const QString settings = QString::fromStdString(window->settings_text());
        QVERIFY(settings.contains("зерно: 4242"));
        ChartMenu* menu = chart_menu_of(window->msd_figure());
        QVERIFY(menu);
        QTemporaryDir dir;
        dialogs.save_answer = dir.filePath("r2.png");
        menu->save_picture();
        QImageReader png(dialogs.save_answer);
        QCOMPARE(png.text("Description"), settings);
        dialogs.save_answer = dir.filePath("r2.pdf");
        menu->save_picture();
        QFile pdf(dialogs.save_answer);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.contains("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                               settings.toHtmlEscaped().toUtf8()));
    }

    // Each of the three charts has the charts' menu; its CSV holds what it shows: the histogram at
    // the chosen step (counts summing to the walkers inside it, densities of total mass near 1, the
    // normal curve of variance ⟨r²⟩/d), and every kept path, step by step.
    void charts_have_the_chart_menu()
    {
        EnsembleWindow* window = open_window();
        run_to_end(window, 1000, 50, QStringLiteral("77"));
        const EnsembleStatistics& stats = window->statistics();
        QTemporaryDir dir;
        const auto saved = [&](QWidget* chart, const QString& name) {
            ChartMenu* menu = chart_menu_of(chart);
            [&] { QVERIFY(menu); }();
            if (!menu) return QList<QStringList>();
            dialogs.save_answer = dir.filePath(name);
            menu->save_data();
            QFile file(dialogs.save_answer);
            [&] { QVERIFY(file.open(QIODevice::ReadOnly)); }();
            QList<QByteArray> lines = file.readAll().split('\n');
            // The run's settings first, the seed among them, so that the table can be made again.
            [&] { QCOMPARE(lines.value(0), QByteArray("# ") + QByteArray::fromStdString(window->settings_text())); }();
            [&] { QVERIFY(lines.value(0).contains("; частиц: 1000; шагов: 50; зерно: 77")); }();
            QList<QStringList> rows;
            for (const QByteArray& line : lines.mid(1))
                if (!line.isEmpty()) rows.append(QString::fromUtf8(line).split(QLatin1Char(',')));
            return rows;
        };
        const QList<QStringList> msd = saved(window->msd_figure(), QStringLiteral("r2.csv"));
        QCOMPARE(msd.size(), 51);
        QCOMPARE(msd[50][1].toDouble(), stats.mean_r2(49));

        window->set_chosen_step(29);
        const QList<QStringList> bins = saved(&window->x_histogram_chart()->figure(), QStringLiteral("x.csv"));
        QCOMPARE(bins.value(0),
                 (QStringList{"left [ед.]", "right [ед.]", "count", "density [1/ед.]", "normal [1/ед.]"}));
        QCOMPARE(bins.size(), 1 + EnsembleStatistics::histogram_bins);
        double walkers = 0, mass = 0;
        for (int i = 1; i < bins.size(); ++i) {
            const double width = bins[i][1].toDouble() - bins[i][0].toDouble();
            walkers += bins[i][2].toDouble();
            mass += bins[i][3].toDouble() * width;
            const double centre = (bins[i][0].toDouble() + bins[i][1].toDouble()) / 2;
            const double variance = stats.mean_r2(29) / stats.dimension();
            const double normal = std::exp(-centre * centre / (2 * variance)) / std::sqrt(2 * M_PI * variance);
            QVERIFY(std::fabs(bins[i][4].toDouble() - normal) <= 1e-12 * std::max(1.0, normal));
        }
        QVERIFY(walkers <= 1000 && walkers >= 990);
        QVERIFY(std::fabs(mass - walkers / 1000) < 1e-9);

        const QList<QStringList> paths = saved(&window->paths_chart()->figure(), QStringLiteral("paths.csv"));
        QCOMPARE(paths.value(0), (QStringList{"walker", "step", "t [с]", "x [ед.]", "y [ед.]"}));
        QCOMPARE(paths.size(), 1 + EnsembleStatistics::kept_paths * 50);
        QCOMPARE(paths[1][3].toDouble(), stats.paths()[0][0]);
        QCOMPARE(paths[50][4].toDouble(), stats.paths()[0][2 * 49 + 1]);
        QCOMPARE(paths[51][0], QStringLiteral("2"));
        QCOMPARE(paths[3][2], QStringLiteral("0.2"));

        const QList<QStringList> averages = saved(&window->time_average_chart()->figure(), QStringLiteral("tamsd.csv"));
        QCOMPARE(averages.size(), 1 + int(window->kept_time_averages().lags.size()));
        QCOMPARE(averages.value(0).value(2), QStringLiteral("delta2_1 [ед.²]"));
    }

    // The charts' texts in the page's sizes for the tier: titles, axis labels and tick labels.
    void chart_texts_follow_the_tier_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("narrow") << QSize(1366, 768);
        QTest::newRow("medium") << QSize(1920, 1080);
    }
    void chart_texts_follow_the_tier()
    {
        QFETCH(QSize, screen);
        set_screen_size_override(screen);
        EnsembleWindow* window = open_window();
        for (ChartFigure* fig : {window->msd_figure(), &window->x_histogram_chart()->figure(),
                                 &window->paths_chart()->figure(), &window->time_average_chart()->figure()}) {
            QCOMPARE(fig->xAxis->tickLabelFont().pixelSize(), fig->font_pt(tick_label_pt()).pixelSize());
            QCOMPARE(fig->xAxis->labelFont().pixelSize(), fig->font_pt(axis_label_pt).pixelSize());
            QVERIFY(fig->xAxis->tickLabelFont().pixelSize() >= 9);
        }
        set_screen_size_override(QSize(1920, 1080));
        window->close();
    }

    // The seed field shows every digit of any seed "🎲" makes, 20 at the most, at every tier.
    void the_seed_field_shows_the_whole_seed_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("wide") << QSize(2560, 1440);
        QTest::newRow("medium") << QSize(1920, 1080);
        QTest::newRow("narrow") << QSize(1366, 768);
    }
    void the_seed_field_shows_the_whole_seed()
    {
        QFETCH(QSize, screen);
        set_screen_size_override(screen);
        EnsembleWindow* window = open_window();
        QLineEdit* seed = window->findChild<QLineEdit*>();
        QVERIFY(seed);
        for (const QString& text : {QStringLiteral("18446744073709551615"), QStringLiteral("88888888888888888888")}) {
            window->set_seed_text(text);
            QCoreApplication::processEvents();
            QStyleOptionFrame option;
            option.initFrom(seed);
            option.lineWidth = seed->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, seed);
            const QRect inner = seed->style()
                                    ->subElementRect(QStyle::SE_LineEditContents, &option, seed)
                                    .marginsRemoved(seed->textMargins());
            // QLineEdit keeps 2 px of its own on either side of the text.
            QVERIFY2(seed->fontMetrics().horizontalAdvance(text) <= inner.width() - 4,
                     qPrintable(QStringLiteral("%1 px of text in %2 px")
                                    .arg(seed->fontMetrics().horizontalAdvance(text))
                                    .arg(inner.width() - 4)));
        }
        set_screen_size_override(QSize(1920, 1080));
        window->close();
    }

    // A whole run: the mean line, its band and the dashed theory; the histogram as a density with
    // its normal curve; 20 paths and the circle; the box; log axes with the exponent; the same seed
    // again gives the same numbers; the table is saved.
    void complete_run()
    {
        EnsembleWindow* window = open_window();
        run_to_end(window, 1000, 100, QStringLiteral("12345"));
        const EnsembleStatistics& stats = window->statistics();
        QCOMPARE(stats.walkers(), std::uint64_t(1000));
        QCOMPARE(window->progress_value(), 1000);
        QVERIFY(window->can_save());

        EnsembleMsdChart* msd = window->msd_chart();
        QCOMPARE(msd->mean_line()->dataCount(), 100);
        QCOMPARE(msd->theory_line()->pen().style(), Qt::DashLine);
        QCOMPARE(msd->theory_line()->name(), QStringLiteral("Теория"));
        QVERIFY(msd->band_upper()->channelFillGraph() == msd->band_lower());
        const double last_mean = msd->mean_line()->data()->at(99)->value;
        QCOMPARE(last_mean, stats.mean_r2(99));
        QCOMPARE(msd->band_upper()->data()->at(99)->value, stats.mean_r2(99) + stats.standard_error_r2(99));
        // ⟨v²⟩ = 6 in 2D dry friction: 6 · 0.1 · (9.9 + 0.1).
        QVERIFY(std::fabs(msd->theory_line()->data()->at(99)->value - 6.0) < 1e-12);
        QVERIFY(std::fabs(last_mean - 6.0) < 4.0 * stats.standard_error_r2(99));
        QVERIFY(window->msd_figure()->legend->visible());

        QCOMPARE(window->chosen_step(), 99);
        XHistogramChart* displacement = window->x_histogram_chart();
        double area = 0.0;
        for (auto it = displacement->bars()->data()->constBegin(); it != displacement->bars()->data()->constEnd(); ++it)
            area += it->value * displacement->bars()->width();
        QVERIFY(area > 0.99 && area <= 1.0 + 1e-9);
        QVERIFY(displacement->kurtosis().has_value());
        QVERIFY(displacement->normal_curve()->dataCount() > 50);
        QCOMPARE(window->paths_chart()->paths().size(), std::size_t(20));
        QCOMPARE(window->paths_chart()->radius(), std::sqrt(stats.mean_r2(99)));
        window->set_chosen_step(9);
        QCOMPARE(window->paths_chart()->radius(), std::sqrt(stats.mean_r2(9)));

        const QString box = window->result_text();
        QVERIFY2(box.contains(QStringLiteral("D точное = ⟨v²⟩·dt ÷ 4 = 0.1500")), qPrintable(box));
        QVERIFY(box.contains(QStringLiteral("95 %: [")));
        QVERIFY(box.contains(QStringLiteral("Наклон ÷ 2")));
        QVERIFY(!box.contains(QStringLiteral("α")));
        window->set_log_axes(true);
        QCOMPARE(window->msd_figure()->xAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(window->msd_figure()->yAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(msd->mean_line()->dataCount(), 99);
        QVERIFY(window->result_text().contains(QStringLiteral("Показатель α (r² ∝ t^α): ")));
        window->set_log_axes(false);
        QCOMPARE(window->msd_figure()->xAxis->scaleType(), QCPAxis::stLinear);

        const EnsembleStatistics first = stats;
        run_to_end(window, 1000, 100, QStringLiteral("12345"));
        for (int k = 0; k < 100; ++k) QCOMPARE(window->statistics().mean_r2(k), first.mean_r2(k));

        QTemporaryDir dir;
        dialogs.save_answer = dir.filePath(QStringLiteral("table.csv"));
        QTest::mouseClick(window->button(EnsembleWindow::Button::SAVE), Qt::LeftButton);
        QCOMPARE(dialogs.save_requests.size(), 1);
        QCOMPARE(dialogs.save_requests[0].default_suffix, QStringLiteral("csv"));
        QFile file(dialogs.save_answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines[0], QByteArray("# ") + QByteArray::fromStdString(window->settings_text()));
        QVERIFY(lines[0].endsWith("зерно: 12345"));
        QCOMPARE(lines[1], QStringLiteral("t [с],mean_r2 [ед.²],standard_error [ед.²],expected_r2 [ед.²]").toUtf8());
        QCOMPARE(lines.size(), 103);  // settings, header, 100 rows, the empty rest after the last line end
        QVERIFY(dialogs.messages.isEmpty());

        // A folder that does not exist: the failure is told, nothing is written.
        dialogs.save_answer = dir.filePath(QStringLiteral("missing/table.csv"));
        QTest::mouseClick(window->button(EnsembleWindow::Button::SAVE), Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Ошибка сохранения"));
    }

    void paths_circle_is_the_planes_rms_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<int>("d");
        QTest::newRow("2D") << MovementMode::BROWNIAN_2D << 2;
        QTest::newRow("3D") << MovementMode::BROWNIAN_3D << 3;
        QTest::newRow("8D") << MovementMode::BROWNIAN_8D << 8;
    }
    // The circle's radius is the rms distance in the plotted plane (x, y): isotropic steps give
    // each coordinate ⟨r²⟩ / d, so the plane holds 2⟨r²⟩ / d, which is ⟨r²⟩ only in 2D. Against the
    // ensemble's mean and against the law, 2⟨v²⟩ dt² (k + 1) / d, within 4 standard errors.
    void paths_circle_is_the_planes_rms()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, d);
        choose(page->panel()->mode_var, display_text(mode));
        EnsembleWindow* window = open_window();
        run_to_end(window, 1000, 100, QStringLiteral("31"));
        const EnsembleStatistics& stats = window->statistics();
        QCOMPARE(stats.dimension(), d);
        for (int k : {9, 99}) {
            window->set_chosen_step(k);
            const double radius = window->paths_chart()->radius();
            QCOMPARE(radius, std::sqrt(2.0 * stats.mean_r2(k) / d));
            const double law = 2.0 * stats.expected_r2(k) / d, error = 2.0 * stats.standard_error_r2(k) / d;
            QVERIFY2(std::fabs(radius * radius - law) < 4.0 * error,
                     qPrintable(
                         QStringLiteral("step %1: %2 vs %3 ± %4").arg(k).arg(radius * radius).arg(law).arg(error)));
        }
    }

    // The fourth chart: each kept walker's δ²(τ), their mean, the ensemble's ⟨r²⟩ after τ steps and
    // the exact line, on log axes; the mean agrees with the exact line within its own standard
    // error (ergodic walks); EB at the lag nearest T / 10 from the 20 walkers, with the Brownian
    // value 4τ / (3dT) of 3D.
    void time_averages_and_ergodicity_breaking()
    {
        choose(page->panel()->mode_var, display_text(MovementMode::BROWNIAN_3D));
        EnsembleWindow* window = open_window();
        run_to_end(window, 1000, 1000, QStringLiteral("2024"));
        const EnsembleStatistics& stats = window->statistics();
        const KeptTimeAverages& kept = window->kept_time_averages();
        AnalysisChart* chart = window->time_average_chart();
        QCOMPARE(kept.walker_msd.size(), std::size_t(EnsembleStatistics::kept_paths));
        QCOMPARE(chart->figure().xAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(chart->figure().yAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(chart->figure().legend->itemCount(), 4);
        const std::size_t n = kept.lags.size();
        for (std::size_t w = 0; w < kept.walker_msd.size(); ++w) {
            QCOMPARE(std::size_t(chart->graph(w)->dataCount()), n);
            QCOMPARE(chart->graph(w)->data()->at(int(n) - 1)->value, kept.walker_msd[w][n - 1]);
            QVERIFY(chart->graph(w)->pen().color().alpha() < 255);
        }
        const double dt = stats.dt();
        for (std::size_t j = 0; j < n; ++j) {
            const double tau = double(kept.lags[j]) * dt;
            QCOMPARE(chart->graph(EnsembleWindow::mean_series)->data()->at(int(j))->key, tau);
            QCOMPARE(chart->graph(EnsembleWindow::mean_series)->data()->at(int(j))->value, kept.mean[j]);
            QCOMPARE(chart->graph(EnsembleWindow::ensemble_series)->data()->at(int(j))->value,
                     stats.mean_r2(int(kept.lags[j]) - 1));
            // Maxwell speeds in 3D: ⟨v²⟩ = 3, so δ² = 3 dt² τ/dt exactly in expectation.
            QVERIFY(std::fabs(chart->graph(EnsembleWindow::exact_series)->data()->at(int(j))->value - 3.0 * dt * tau) <
                    1e-12);
        }
        QCOMPARE(window->eb_lag(), std::size_t(100));
        const auto j = std::size_t(std::find(kept.lags.begin(), kept.lags.end(), std::size_t(100)) - kept.lags.begin());
        const std::vector<double> at = kept.at_lag(j);
        double mean = 0.0, variance = 0.0;
        for (double v : at) mean += v / double(at.size());
        for (double v : at) variance += (v - mean) * (v - mean) / double(at.size() - 1);
        const double exact = 3.0 * dt * dt * 100.0;
        QVERIFY2(std::fabs(mean - exact) < 4.0 * std::sqrt(variance / double(at.size())),
                 qPrintable(QStringLiteral("%1 vs %2").arg(mean).arg(exact)));
        const double eb = variance / (mean * mean), error = eb * std::sqrt(2.0 / 19.0);
        const QString text = window->eb_text();
        QVERIFY2(text.contains(QStringLiteral("при τ = 10 с: %1 ± %2 (по 20 частицам)")
                                   .arg(QString::number(eb, 'f', 4), QString::number(error, 'f', 4))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("4τ/(3dT) = 0.0444")), qPrintable(text));  // 400 / 9000
        window->set_eb_lag(7);
        QCOMPARE(window->eb_lag(), std::size_t(8));  // the lags near it: 6 and 8, and 8 / 7 < 7 / 6
        QVERIFY(window->eb_text().contains(QStringLiteral("при τ = 0.8 с")));
    }

    void box_reads_the_run_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<double>("v2");  // ⟨v²⟩ of the mode's law at σ = 1
        QTest::newRow("1D, |Laplace|: 2") << MovementMode::BROWNIAN_1D << 1 << 2.0;
        QTest::newRow("2D, gamma(2, 1): 6") << MovementMode::BROWNIAN_2D << 2 << 6.0;
        QTest::newRow("3D, χ² of 3: 3") << MovementMode::BROWNIAN_3D << 3 << 3.0;
        QTest::newRow("8D, χ² of 8: 8") << MovementMode::BROWNIAN_8D << 8 << 8.0;
    }
    // The box against the run's mean curve, fitted here: the slope, D = slope ÷ 2d inside its 95 %
    // interval (lower end first, D in the middle, the exact D within two widths of it), the exact
    // D = ⟨v²⟩ dt ÷ 2d from the law's closed form, the page's slope ÷ 2, and with log axes the
    // exponent α of ln ⟨r²⟩ against ln t over the records with t > 0.
    void box_reads_the_run()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, dimension);
        QFETCH(double, v2);
        choose(page->panel()->mode_var, display_text(mode));
        EnsembleWindow* window = open_window();
        run_to_end(window, 2000, 100, QStringLiteral("2718"));
        const EnsembleStatistics& stats = window->statistics();
        QCOMPARE(stats.dimension(), dimension);
        std::vector<double> t, r2, log_t, log_r2;
        for (int k = 0; k < stats.steps(); ++k) {
            t.push_back(k * 0.1);
            r2.push_back(stats.mean_r2(k));
            if (k > 0) log_t.push_back(std::log(k * 0.1)), log_r2.push_back(std::log(stats.mean_r2(k)));
        }
        const double slope = least_squares_slope(t, r2), D = slope / (2.0 * dimension);
        const double exact = v2 * 0.1 / (2.0 * dimension);

        const QString box = window->result_text();
        const QString number = QStringLiteral("(-?[0-9]+\\.[0-9]+)");
        const double shown_slope = box_number(box, QStringLiteral("Наклон: ") + number);
        const QString d_line =
            QStringLiteral("D = наклон ÷ %1 = %2, 95 %: \\[%2; %2\\]").arg(2 * dimension).arg(number);
        const double shown_D = box_number(box, d_line, 1), lower = box_number(box, d_line, 2),
                     upper = box_number(box, d_line, 3);
        const double shown_exact =
            box_number(box, QStringLiteral("D точное = ⟨v²⟩·dt ÷ %1 = ").arg(2 * dimension) + number);
        const double shown_half = box_number(box, QStringLiteral("Наклон ÷ 2 \\(как «D ≈» на странице\\): ") + number);
        const QString expected = QStringLiteral("slope %1, D %2, exact D %3 in\n")
                                     .arg(slope, 0, 'f', 6)
                                     .arg(D, 0, 'f', 6)
                                     .arg(exact, 0, 'f', 6) +
                                 box;
        QVERIFY2(shown_as(shown_slope, slope, 4), qPrintable(expected));
        QVERIFY2(shown_as(shown_D, D, 4), qPrintable(expected));
        QVERIFY2(lower < shown_D && shown_D < upper, qPrintable(expected));
        QVERIFY2(std::fabs((upper - shown_D) - (shown_D - lower)) <= 2e-4, qPrintable(expected));
        QVERIFY2(std::fabs(shown_D - exact) < 2.0 * (upper - lower), qPrintable(expected));
        QVERIFY2(shown_as(shown_exact, exact, 4), qPrintable(expected));
        QVERIFY2(shown_as(shown_half, slope / 2.0, 4), qPrintable(expected));

        window->set_log_axes(true);
        const QString log_box = window->result_text();
        const double alpha = least_squares_slope(log_t, log_r2);
        const double shown_alpha = box_number(log_box, QStringLiteral("Показатель α \\(r² ∝ t\\^α\\): ") + number);
        QVERIFY2(shown_as(shown_alpha, alpha, 3), qPrintable(QStringLiteral("α %1 in\n").arg(alpha) + log_box));
        // ⟨r²⟩ ∝ t + dt bends below a straight line in t at small t: the exact curve's exponent over
        // the same records, within the run's scatter.
        std::vector<double> log_exact;
        for (double lt : log_t) log_exact.push_back(std::log(std::exp(lt) + 0.1));
        const double exact_alpha = least_squares_slope(log_t, log_exact);
        QVERIFY2(std::fabs(shown_alpha - exact_alpha) < 0.05,
                 qPrintable(QStringLiteral("α %1, of the exact curve %2").arg(shown_alpha).arg(exact_alpha)));
        window->close();
    }

    void custom_mode_hands_over_the_drawing_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::newRow("1D") << 1;
        QTest::newRow("2D") << 2;
    }
    // In CUSTOM the window walks with the drawn law in the dimension chosen in the custom group:
    // a flat drawing from 2 to 4 is the uniform law there, ⟨v²⟩ = 28 / 3, against which the run's
    // mean squared distance and the box's exact D are checked.
    void custom_mode_hands_over_the_drawing()
    {
        QFETCH(int, dimension);
        choose(page->panel()->mode_var, display_text(MovementMode::CUSTOM));
        page->apply_custom_distribution(CustomDistribution({{2.0, 0.5}, {4.0, 0.5}}));
        page->update_ensemble_button_state();
        QRadioButton* radio = nullptr;
        for (QRadioButton* button : page->panel()->custom_frame->findChildren<QRadioButton*>())
            if (button->text() == QStringLiteral("%1D").arg(dimension)) radio = button;
        QVERIFY(radio);
        radio->click();
        QCOMPARE(page->walk().dimension(), dimension);
        EnsembleWindow* window = open_window();
        run_to_end(window, 2000, 100, QStringLiteral("31"));
        const EnsembleStatistics& stats = window->statistics();
        QCOMPARE(stats.dimension(), dimension);
        const double v2 = 28.0 / 3.0;
        QVERIFY2(std::fabs(stats.expected_v2() - v2) < 1e-12, qPrintable(QString::number(stats.expected_v2())));
        // ⟨v²⟩ dt (t + dt) at the last record: 28 / 3 · 0.1 · 10.
        const double expected_r2 = v2 * 0.1 * 10.0;
        QVERIFY2(std::fabs(stats.mean_r2(99) - expected_r2) < 4.0 * stats.standard_error_r2(99),
                 qPrintable(QStringLiteral("mean r² %1, exact %2").arg(stats.mean_r2(99)).arg(expected_r2)));
        const QString exact_D = QString::number(v2 * 0.1 / (2.0 * dimension), 'f', 4);
        QVERIFY2(window->result_text().contains(
                     QStringLiteral("D точное = ⟨v²⟩·dt ÷ %1 = %2").arg(2 * dimension).arg(exact_D)),
                 qPrintable(window->result_text()));
        window->close();
    }

    void refused_seed()
    {
        EnsembleWindow* window = open_window();
        const QString too_big = QStringLiteral("18446744073709551616");  // 2^64
        for (const QString& seed : {QStringLiteral("abc"), QStringLiteral("-1"), too_big, QString()}) {
            dialogs.clear();
            window->set_seed_text(seed);
            QTest::mouseClick(window->button(EnsembleWindow::Button::RUN), Qt::LeftButton);
            QVERIFY(!window->running());
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages[0].kind, MessageKind::ERROR);
            QCOMPARE(window->seed_text(), seed);
        }
        QTest::mouseClick(window->button(EnsembleWindow::Button::NEW_SEED), Qt::LeftButton);
        bool ok = false;
        window->seed_text().toULongLong(&ok);
        QVERIFY(ok);
    }

    // "⏹️ Стоп" keeps the walkers done; closing a window that computes stops and waits for the
    // workers, and no worker outlives it.
    void stop_and_close_while_computing()
    {
        QPointer<EnsembleWindow> window = open_window();
        window->set_walkers(100000);
        window->set_steps(10000);
        QTest::mouseClick(window->button(EnsembleWindow::Button::RUN), Qt::LeftButton);
        // The click returns at once and the walkers come in while the window's loop runs.
        QVERIFY(window->running());
        QCOMPARE(window->statistics().walkers(), std::uint64_t(0));
        QTRY_VERIFY_WITH_TIMEOUT(window->progress_value() > 0, 60000);
        QVERIFY(window->running());
        QTest::mouseClick(window->button(EnsembleWindow::Button::RUN), Qt::LeftButton);
        QVERIFY(!window->running());
        QCOMPARE(live_ensemble_workers(), 0);
        const std::uint64_t kept = window->statistics().walkers();
        QVERIFY(kept > 0 && kept < 100000);
        QCOMPARE(window->progress_value(), int(kept));
        QVERIFY(window->can_save());
        QVERIFY(window->statistics().mean_r2(9999) > 0.0);

        QTest::mouseClick(window->button(EnsembleWindow::Button::RUN), Qt::LeftButton);
        QVERIFY(window->running());
        // Closed while the workers are in the middle of the run, not after it.
        QTRY_VERIFY_WITH_TIMEOUT(window->progress_value() > 0, 60000);
        QVERIFY(window->running());
        QVERIFY(window->statistics().walkers() < 100000);
        window->close();
        QTRY_VERIFY(window.isNull());
        QCOMPARE(live_ensemble_workers(), 0);
    }
};

QTEST_MAIN(TestEnsembleWindow)
#include "test_ensemble_window.moc"
