// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A resolution of its own in dots per inch, and point sizes converted to pixels at it: the charts
// size their texts and lines in points at the figure's resolution, not at the screen's 96 dpi.
// On top of the resolution, a display scale (ui/projector_mode.h) that enlarges the texts and
// widens the lines as drawn; chart code keeps giving the normal sizes.
#pragma once

#include "ui/projector_mode.h"

class PointScale {
public:
    explicit PointScale(double dpi) : dpi_(dpi) {}
    virtual ~PointScale() = default;

    double dpi() const { return dpi_; }
    // Pixels for a size in points, at the normal look.
    double px(double pt) const { return pt * dpi_ / 72.0; }

    // The factors the chart is drawn with now: the projector mode's, unless changed for a moment
    // (a picture saved at the normal look).
    DisplayScale display_scale() const { return display_; }
    // Applies `scale` to everything the chart draws from now on, without redrawing it.
    virtual void set_display_scale(DisplayScale scale) { display_ = scale; }

private:
    double dpi_;
    DisplayScale display_ = ProjectorMode::instance().scale();
};
