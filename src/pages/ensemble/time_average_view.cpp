// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/ensemble/time_average_view.h"

#include "charts/analysis/analysis_chart.h"
#include "charts/kit/chart_style.h"
#include "ui/text.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/ensemble/msd_series.h"
#include "walk/text/number_format.h"
#include "walk/ensemble/kept_time_averages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString fixed(double value, int decimals) { return to_qstring(format_fixed(value, decimals)); }

// A whole number of steps of `dt` in seconds, with dt's decimals and without the product's noise.
QString seconds(double time, double dt) { return to_qstring(format_decimal(time, fixed_decimals(dt))); }

// These indexes hold only as long as the constructor pushes its styles in the same order: the kept
// walkers first, then mean, ensemble and exact. EnsembleWindow declares the same three values, so
// both must change together.
constexpr std::size_t mean_series = EnsembleStatistics::kept_paths, ensemble_series = mean_series + 1,
                      exact_series = mean_series + 2;

}  // namespace

// Both references are stored, not copied, so the statistics and settings must outlive the view.
// The figure, list and label are created as children of `parent`, because the view itself is a
// QObject and not a widget.
TimeAverageView::TimeAverageView(double dpi, const EnsembleStatistics& statistics, const EnsembleSettings& settings,
                                 QWidget* parent)
    : QObject(parent), fig_(new ChartFigure(dpi, parent)), statistics_(statistics), settings_(settings)
{
    // The walkers thin and translucent, so that their spread reads as a band around the mean.
    const QColor walker(31, 119, 180, 70), mean(31, 119, 180), ensemble(44, 160, 44), exact(214, 39, 40);
    std::vector<SeriesStyle> series;
    // Pushes exactly kept_paths styles, even if a run keeps fewer walkers, so that the three
    // series after them land on their fixed indexes. Only the first one is named, which labels the
    // whole family once.
    for (int w = 0; w < EnsembleStatistics::kept_paths; ++w)
        series.push_back({w == 0 ? QStringLiteral("δ²(τ) отдельных частиц") : QString(), walker, 0.8});
    series.push_back({QStringLiteral("Среднее δ² по частицам"), mean, 2.0, Qt::SolidLine, true});
    series.push_back({QStringLiteral("⟨r²(t)⟩ по ансамблю"), ensemble, 1.5, Qt::SolidLine, false});
    series.push_back({QStringLiteral("Точно: ⟨v²⟩·dt·τ"), exact, 1.5, Qt::DashLine, false});
    chart_ = std::make_unique<AnalysisChart>(fig_, QStringLiteral("Усреднение по времени"), QStringLiteral("τ, с"),
                                             QStringLiteral("δ², ⟨r²⟩"), true, true, series);
    lag_var_ = new QComboBox(parent);
    eb_label_ = new QLabel(parent);
    eb_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    eb_label_->setToolTip(
        QStringLiteral(
            "EB = Var(δ²) / ⟨δ²⟩² по δ²(τ) сохранённых частиц (их не больше %1, по ним и считается: оценка шумная).\n"
            "Стандартная ошибка ≈ EB·√(2/(n−1)), как у выборочной дисперсии n нормальных величин.\n"
            "Броуновское значение — точное для гауссовых шагов, при 1 ≪ τ ≪ T оно равно 4τ/(3dT): "
            "d координат независимы и каждая делит его на d. Шаги модели не гауссовы, поправка порядка 1/τ.\n"
            "EB → 0 с ростом T: среднее по времени одной траектории совпадает со средним по ансамблю (эргодичность).")
            .arg(EnsembleStatistics::kept_paths));
    // Covers a choice made by the user; the methods below also write the text themselves where
    // this signal may not fire.
    connect(lag_var_, &QComboBox::currentIndexChanged, this, [this] { eb_label_->setText(eb_text()); });
}

// Defined here because the header only forward-declares AnalysisChart, and unique_ptr needs the
// complete type to delete it.
TimeAverageView::~TimeAverageView() = default;

// The layout is returned without a parent, so the caller has to install it. It holds the one
// existing list, so it is meant to be placed once.
QLayout* TimeAverageView::make_lag_row() const
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Сдвиг τ для EB:"), lag_var_->parentWidget()));
    row->addWidget(lag_var_);
    row->addStretch(1);
    return row;
}

void TimeAverageView::fill_lags()
{
    // Clearing and refilling would change the current index and rewrite the text from a
    // half-filled list. The block lasts to the end of the function, set_lag() included.
    const QSignalBlocker block(lag_var_);
    lag_var_->clear();
    const double dt = statistics_.dt();
    // The lag itself travels as item data, which set_lag() and lag() read back; the item's text is
    // only for display.
    for (std::size_t lag : log_spaced_lags(std::size_t(statistics_.steps())))
        lag_var_->addItem(QStringLiteral("%1 с (шагов: %2)").arg(seconds(double(lag) * dt, dt)).arg(lag),
                          QVariant::fromValue<qulonglong>(lag));
    // 1000 steps ask for lag 100; 4 steps round to 0, which set_lag() raises to 1.
    set_lag(std::size_t(std::llround(statistics_.steps() / 10.0)));
}

void TimeAverageView::set_lag(std::size_t lag)
{
    // Nearest on the log scale, as the lags are spaced.
    int best = -1;
    // Distance is the absolute logarithm of the ratio: between lags 10 and 100, a request for 40
    // takes 100 (0.92 against 1.39), though 10 is nearer linearly. A tie keeps the earlier item,
    // and an empty list leaves -1, meaning no selection.
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < lag_var_->count(); ++i) {
        const double distance =
            std::fabs(std::log(double(lag_var_->itemData(i).toULongLong()) / double(std::max<std::size_t>(lag, 1))));
        if (distance < best_distance) best = i, best_distance = distance;
    }
    lag_var_->setCurrentIndex(best);
    // Needed even with the connection, since no signal comes when the index is unchanged or
    // signals are blocked.
    eb_label_->setText(eb_text());
}

std::size_t TimeAverageView::lag() const
{
    return lag_var_->currentIndex() < 0 ? 0 : std::size_t(lag_var_->currentData().toULongLong());
}

QString TimeAverageView::eb_text() const
{
    const std::size_t lag = this->lag(), steps = std::size_t(statistics_.steps());
    const int d = statistics_.dimension();
    // Lag 0 is what lag() returns when nothing is selected.
    if (lag == 0) return QStringLiteral("EB: — (нужно не меньше 4 шагов)");
    const double tau = double(lag) * statistics_.dt();
    const QString at = QStringLiteral("τ = %1 с").arg(seconds(tau, statistics_.dt()));
    QString measured = QStringLiteral("—");
    // kept_ changes only in update(), so the list may already hold a lag it lacks; the search then
    // ends at size() and the dash stays.
    const auto j = std::size_t(std::find(kept_.lags.begin(), kept_.lags.end(), lag) - kept_.lags.begin());
    if (j < kept_.lags.size()) {
        const std::vector<double> values = kept_.at_lag(j);
        if (const auto eb = ergodicity_breaking(values)) {
            const auto se = ergodicity_breaking_standard_error(*eb, values.size());
            measured = QStringLiteral("%1 ± %2").arg(fixed(*eb, 4), fixed(*se, 4));
        }
    }
    const double exact = brownian_ergodicity_breaking(lag, steps, d);
    // dt cancels in τ/T, leaving steps only: lag 10 of 1000 steps in 2 dimensions gives 40/6000,
    // shown as 0.0067.
    const double limit = 4.0 * double(lag) / (3.0 * d * double(steps));
    // Numbers, not positions in the text, decide the filling: the first call takes %1 and %2, the
    // next %3, the last %4 to %6.
    return QStringLiteral(
               "EB = Var(δ²) / ⟨δ²⟩² при %1: %2 (по %3 частицам)\n"
               "Броуновское%6: 4τ/(3dT) = %4; точно для гауссовых шагов: %5")
        .arg(at, measured)
        .arg(kept_.walker_msd.size())
        .arg(fixed(limit, 4), fixed(exact, 4),
             settings_.conditions.any() ? QStringLiteral(" (без условий)") : QString());
}

void TimeAverageView::update(const EnsembleTheory& theory, bool theory_shown)
{
    // Comes first because its lags set the points of every series below and its values feed the EB
    // text.
    kept_ = ::kept_time_averages(statistics_);
    const TimeAverageSeries s = ensemble_time_average_series(statistics_, theory, kept_.lags, theory_shown);
    // Series beyond the kept walkers get an empty vector instead of being skipped, so curves of an
    // earlier, larger run are not left behind.
    for (std::size_t w = 0; w < mean_series; ++w)
        chart_->set_data(w, s.tau, w < kept_.walker_msd.size() ? kept_.walker_msd[w] : std::vector<double>{});
    chart_->set_data(mean_series, s.tau, kept_.mean);
    chart_->set_data(ensemble_series, s.tau, s.ensemble);
    // Hidden with the answer, and where the conditions have no line for the time averages; its
    // legend entry with it.
    chart_->set_data(exact_series, s.tau, s.exact);
    QCPGraph* exact_line = chart_->graph(exact_series);
    exact_line->setName(QString::fromStdString(s.exact_label));
    // The legend is touched only when visibility flips, so repeated updates do not remove or add
    // the entry again.
    if (exact_line->visible() != s.exact_shown) {
        exact_line->setVisible(s.exact_shown);
        if (!s.exact_shown) exact_line->removeFromLegend();
        else exact_line->addToLegend();
    }
    chart_->redraw();
    // The selected lag may be the same as before while the kept values under it are new, so no
    // signal would refresh the text.
    eb_label_->setText(eb_text());
}
