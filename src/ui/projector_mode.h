// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The projector mode: the whole program larger for a classroom. While it is on, every widget's
// text is `widget_text_scale` times its size (fonts set in points and in pixels alike, the
// application's default font included) and the charts' texts and lines follow `DisplayScale`
// (charts/kit/chart_style.h, charts/trajectory/space_view.h). Switching applies at once to every window open and
// to every widget made later, without rebuilding anything: the widgets keep their state.
//
// Code sets its fonts at their normal size (the helpers of ui/fonts.h return them); the mode
// scales a widget's explicitly set font size when it is set and restores it exactly when the mode
// goes off. A size inherited from a parent or from the application is not scaled twice. A size set
// explicitly equal to the one the widget would inherit counts as inherited (Qt does not tell them
// apart), and so does that of a widget set while the mode is on to its parent's enlarged size.
#pragma once

#include <QObject>

class QAbstractButton;
class QFont;
class QPen;
class QWidget;

// Factors on the normal look: texts (font sizes) and lines (pen widths, marker sizes).
struct DisplayScale {
    double text = 1.0;
    double line = 1.0;
    bool operator==(const DisplayScale&) const = default;
};
inline constexpr DisplayScale normal_scale{};
// The charts' small texts (9-pt ticks) take a larger factor than the widgets': a glyph of 8 px
// rounds to whole pixels, and 1.5 keeps it at least 1.4 times as tall on the screen.
inline constexpr DisplayScale projector_scale{1.5, 2.0};
inline constexpr double widget_text_scale = 1.4;

// `font` with its size times `factor`: a pixel size rounded up (so the factor is never missed),
// a point size exactly. The font's other properties and which of them are set stay.
QFont scaled_font(QFont font, double factor);
// `pen` `factor` times as wide; a cosmetic zero-width pen counts as 1 pixel wide. No pen stays none.
QPen scaled_pen(QPen pen, double factor);

class ProjectorMode : public QObject {
    Q_OBJECT
public:
    // The one mode of the process; off until set_on.
    static ProjectorMode& instance();

    bool on() const { return on_; }
    DisplayScale scale() const { return on_ ? projector_scale : normal_scale; }
    // Rescales every widget and the application's font now, then emits changed. Stores nothing.
    void set_on(bool on);

signals:
    void changed(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProjectorMode() = default;
    void scale_widget(QWidget* widget);
    void restore_widget(QWidget* widget);

    bool on_ = false;
    bool adjusting_ = false;  // a font this class sets is not taken for a new one
};

// What the user chooses through a toggle: the mode for now and in the settings for later starts.
void choose_projector_mode(bool on);

// The toggle "📽 Режим проектора": checkable, checked while the mode is on, in every place it
// stands; a click chooses the mode (choose_projector_mode).
QAbstractButton* make_projector_toggle(QWidget* parent);
