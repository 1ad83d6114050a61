// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The context menu of every chart: save the picture (PNG at twice the screen's resolution, or
// PDF), copy the picture (the same pixels as the PNG), save the chart's data as CSV. Pictures are
// of the normal look also in the projector mode (texts and lines as with the mode off); while the
// mode is on, one more action saves the picture as the screen shows it. Any chart widget gets the
// menu with one call:
//
//     install_chart_menu(figure, {QStringLiteral("скорость"), [this](CsvWriter& csv) { ... }});
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class CsvWriter;
class QIODevice;
class QImage;
class QMenu;
class QWidget;

// What a chart hands its menu besides its picture.
struct ChartExport {
    QString file_stem;                          // the proposed file name, without extension
    std::function<void(CsvWriter&)> write_csv;  // a header row, then the rows, as shown now
    // What the saved pictures carry as their description, so that a picture handed in tells how it
    // was computed (a PNG's text chunk "Description", a PDF's XMP dc:description); none if empty.
    std::function<std::string()> describe = {};
    // Why nothing of the chart may leave the window now, or an empty text when it may: while it
    // gives a reason, the menu's actions are disabled, and each of them, run all the same, shows
    // the reason as a message and saves or copies nothing.
    std::function<QString()> refusal = {};
    // What the data action runs in place of its own dialog and CSV, when the chart's data is a
    // table the window saves through one action of its own (`write_csv` then unused).
    std::function<void()> save_data = {};
};

class ChartMenu : public QObject {
    Q_OBJECT
public:
    // The menu's texts.
    static const QString save_picture_text;  // "Сохранить изображение…"
    // "Сохранить изображение как на экране…": shown only while the chart is drawn enlarged.
    static const QString save_as_shown_text;
    static const QString copy_picture_text;  // "Копировать изображение"
    static const QString save_data_text;     // "Сохранить данные (CSV)…"

    ChartMenu(QWidget* chart, ChartExport data);

    QMenu* menu() const { return menu_; }

    // How a picture looks: the chart's normal look, or enlarged as the projector mode shows it.
    enum class Look { NORMAL, AS_SHOWN };

    // The picture of the chart as it stands, `scale` times the widget's size in pixels. A figure of
    // the plotting library is drawn afresh at that scale; any other widget through QWidget::render.
    QImage picture(double scale, Look look = Look::NORMAL) const;
    // The picture as one PDF page of the widget's size in points: vectors where the plotting
    // library draws; the lines drawn through rasters of our own, drawn afresh at 300 dpi and
    // embedded without loss; any other widget renders itself at the screen's resolution. Returns
    // an empty text or the reason of a failure.
    QString write_pdf(QIODevice& device, Look look = Look::NORMAL) const;

    // The three actions, as the menu runs them: each asks for a path through the dialog seam
    // (saving) and reports a failure as "Ошибка сохранения" with the reason, leaving any existing
    // file intact.
    void save_picture(Look look = Look::NORMAL);
    void copy_picture();
    void save_data();

    // The description the saved pictures carry; empty when the chart gives none.
    QString picture_description() const;

private:
    // Whether the chart's export refuses now, after telling the user why.
    bool refused() const;
    void report_failure(const QString& reason) const;

    QWidget* chart_;
    ChartExport data_;
    QMenu* menu_;
};

// Installs the menu on `chart`: a right-click opens it. The menu lives as long as the chart.
ChartMenu* install_chart_menu(QWidget* chart, ChartExport data);

// The chart's menu, if one was installed.
ChartMenu* chart_menu_of(const QWidget* chart);
