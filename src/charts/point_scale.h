// A resolution of its own in dots per inch, and point sizes converted to pixels at it: the charts
// size their texts and lines in points at the figure's resolution, not at the screen's 96 dpi.
#pragma once

class PointScale {
public:
    explicit PointScale(double dpi) : dpi_(dpi) {}

    double dpi() const { return dpi_; }
    // Pixels for a size in points.
    double px(double pt) const { return pt * dpi_ / 72.0; }

private:
    double dpi_;
};
