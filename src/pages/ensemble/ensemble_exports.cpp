// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/ensemble/ensemble_exports.h"

#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "pages/ensemble/ensemble_window.h"
#include "ui/dialogs.h"
#include "ui/streamed_file.h"
#include "walk/files/analysis_tables.h"
#include "walk/files/byte_sink.h"
#include "walk/files/csv_writer.h"
#include "walk/files/ensemble_tables.h"
#include "walk/ensemble/kept_time_averages.h"

// Saves the run's numbers and hooks each of the five charts to its menu. One test guards the ways
// out: save_table asks refusal first, and each menu receives it as a function, so the reply can
// reflect the moment of asking and not that of installing. The tables are written from the
// window's statistics and theory as they stand when an action runs.
QString EnsembleExports::refusal() const
{
    if (!window_.answer_hidden()) return {};
    return QStringLiteral("Ответ ещё скрыт: таблицы и изображения графиков сохраняются после «Показать ответ».");
}

void EnsembleExports::save_table()
{
    // The refusal comes before the check for data and before the dialog, so nobody is asked for a
    // file name that cannot be used.
    if (const QString why = refusal(); !why.isEmpty()) {
        show_message(&window_, MessageKind::INFORMATION, QStringLiteral("Сохранение"), why);
        return;
    }
    const EnsembleStatistics& statistics = window_.statistics();
    if (statistics.walkers() == 0) return;
    const QString path =
        ask_save_file_name(&window_,
                           {QStringLiteral("csv"), {QStringLiteral("CSV (*.csv)")}, QStringLiteral("ансамбль.csv")});
    // An empty path means that no file was chosen, which is not reported as an error.
    if (path.isEmpty()) return;
    const std::string settings = window_.settings_text();
    const EnsembleTheory& theory = window_.theory();
    // Capturing by reference is enough, because the reason comes back only after the writing. What
    // finish returns goes to the file's writer, and an empty reason means success.
    const QString reason = write_file_streamed(path, [&statistics, &settings, &theory](const ByteSink& sink) {
        CsvWriter csv(sink);
        csv.comment(settings);
        write_ensemble_table(statistics, theory, csv);
        return csv.finish();
    });
    if (!reason.isEmpty())
        show_message(&window_, MessageKind::ERROR, QStringLiteral("Ошибка сохранения"),
                     QStringLiteral("Не удалось сохранить файл:\n") + reason);
}

void EnsembleExports::install_menus(ChartFigure* msd, ChartFigure* displacement, ChartFigure* paths,
                                    ChartFigure* time_average, ChartFigure* first_passage)
{
    // `w` refers to the window, so the closures that capture it by reference stay bound to the
    // window after this method returns. Some also hold `this`, so both objects must live as long
    // as the menus can call them.
    EnsembleWindow& w = window_;
    const auto describe = [&w] { return w.settings_text(); };
    const auto refusal = [this] { return this->refusal(); };
    // The mean square's data is the window's table, saved by the same action as the button's.
    install_chart_menu(msd,
                       {QStringLiteral("Средний квадрат смещения"), {}, describe, refusal, [this] { save_table(); }});
    install_chart_menu(displacement, {QStringLiteral("Распределение смещения"),
                                      [&w](CsvWriter& csv) {
                                          // The settings and the step are read when the table is
                                          // written, so it follows the slider's position at that
                                          // time.
                                          csv.comment(w.settings_text());
                                          write_displacement_table(w.statistics(), w.chosen_step(), csv,
                                                                   w.theory().conditions().any());
                                      },
                                      describe, refusal});
    install_chart_menu(paths, {QStringLiteral("Траектории"),
                               [&w](CsvWriter& csv) {
                                   csv.comment(w.settings_text());
                                   write_paths_table(w.statistics(), csv);
                               },
                               describe, refusal});
    install_chart_menu(time_average, {QStringLiteral("Усреднение по времени"),
                                      [&w](CsvWriter& csv) {
                                          // No comment call here: the settings line is passed to
                                          // the table's writer as an argument instead.
                                          const KeptTimeAverages& kept = w.kept_time_averages();
                                          write_ensemble_time_average_table(w.statistics(), kept.lags, kept.walker_msd,
                                                                            w.settings_text(), csv, &w.theory());
                                      },
                                      describe, refusal});
    install_chart_menu(first_passage, {QStringLiteral("Первый выход"),
                                       [&w](CsvWriter& csv) {
                                           csv.comment(w.settings_text());
                                           write_first_passage_table(w.statistics(), w.theory(), csv);
                                       },
                                       describe, refusal});
}
