// Temporary bodies so that the rest of the program links while the model is written.
#include "custom_distribution.h"
#include "speed_density.h"
#include "speed_sampler.h"
#include "walk.h"

const std::array<MovementMode, movement_mode_count>& all_movement_modes()
{
    // Too many entries here fail to compile, but too few leave value-initialised modes at the end,
    // so the list must grow along with movement_mode_count.
    static const std::array<MovementMode, movement_mode_count> modes{
        MovementMode::CHEETAH,      MovementMode::FLY,         MovementMode::CRAWLING_FLY,
        MovementMode::MOUSE,        MovementMode::BROWNIAN_1D, MovementMode::BROWNIAN_2D,
        MovementMode::BROWNIAN_3D,  MovementMode::BROWNIAN_8D, MovementMode::BROWNIAN_1DD,
        MovementMode::BROWNIAN_2DD, MovementMode::CUSTOM,      MovementMode::GUESSING_EASY,
        MovementMode::GUESSING_HARD};
    return modes;
}
const ModeTraits& traits(MovementMode mode)
{
    static ModeTraits t{};
    // All calls share one object, so a reference obtained earlier shows the mode of the latest
    // call.
    t.mode = mode;
    return t;
}
std::string_view display_name(MovementMode) { return {}; }
std::optional<MovementMode> mode_from_display_name(std::string_view) { return {}; }
const std::array<MovementMode, 6>& option_pool()
{
    // Six entries of the full mode list; CUSTOM and the two GUESSING modes are not among them.
    static const std::array<MovementMode, 6> pool{MovementMode::BROWNIAN_2D, MovementMode::BROWNIAN_2DD,
                                                  MovementMode::CHEETAH,     MovementMode::FLY,
                                                  MovementMode::MOUSE,       MovementMode::CRAWLING_FLY};
    return pool;
}
bool export_allowed(MovementMode, int) { return false; }
Rng& process_rng()
{
    // Seeded once, on the first call; later callers continue the same sequence, so results depend
    // on the order of draws across the program.
    static Rng rng{std::random_device{}()};
    return rng;
}
// Of a 64-bit draw the top 53 bits are kept, as many as a double holds exactly. A draw of 2^63
// gives 0.5, and the largest gives 1 - 2^-53, so 1 is never returned.
double uniform01(Rng& rng) { return double(rng() >> 11) * 0x1.0p-53; }
Conversion convert_canvas_points(const std::vector<CanvasPoint>&, int, int) { return {ConversionOutcome::NO_POINTS, {}}; }
std::string_view refusal_text(ConversionOutcome) { return {}; }
CustomDistribution::CustomDistribution(std::vector<SpeedPoint> points) : points_(std::move(points)) {}
// Takes the last point, which is the maximum only if the points came in ascending speed; the
// constructor keeps the order it was given.
double CustomDistribution::max_speed() const { return points_.empty() ? 0.0 : points_.back().speed; }
double CustomDistribution::pdf(double) const { return 0; }
double CustomDistribution::sample_from_uniform(double) const { return 0.01; }
double CustomDistribution::sample(Rng&) const { return 1.0; }
// Returns the selected mode unchanged, whatever the guessing flag and the secret mode say.
MovementMode effective_mode(MovementMode mode, bool, std::optional<MovementMode>) { return mode; }
double generate_velocity(MovementMode, double, const CustomDistribution&, Rng&) { return 1.0; }
double theoretical_pdf(MovementMode, double, double, const CustomDistribution&) { return 0; }
Histogram::Histogram(double lo, double hi, int bins) : lo_(lo), hi_(hi), counts_(std::size_t(bins)) {}
// Valid from 0 to bin_count() inclusive, the last being the upper bound. With 50 bins over 0 to 5,
// edge(10) is 0 + 10 * 5 / 50 = 1.
double Histogram::edge(int i) const { return lo_ + i * (hi_ - lo_) / bin_count(); }
double Histogram::bin_width() const { return (hi_ - lo_) / bin_count(); }
void Histogram::add(double) {}
void Histogram::clear() {}
void Histogram::recount(const std::vector<double>&) {}
int Histogram::bin_of(double) const { return -1; }
void LineFit::add(double, double) {}
void LineFit::clear() {}
double LineFit::slope() const { return 0; }
double LineFit::intercept() const { return 0; }
int animation_delay_for_speed(double speed) { return int(100.0 / speed); }
// Speed bins are 5 / 50 = 0.1 wide and position bins 20 / 50 = 0.4 wide.
Walk::Walk() : position_(2, 0.0), speed_histogram_(0, 5, 50), position_histogram_(-10, 10, 50) {}
void Walk::set_mode(MovementMode mode) { mode_ = mode; }
void Walk::set_dimension(int d) { dimension_ = d; }
void Walk::set_bin_count(int b) { bin_count_ = b; }
void Walk::set_histogram_axis(char a) { histogram_axis_ = a; positions_.clear(); }
void Walk::set_custom_distribution(CustomDistribution c) { custom_ = std::move(c); }
std::span<const double> Walk::trajectory(std::size_t i) const { return {trajectory_.data() + i * dimension_, std::size_t(dimension_)}; }
MovementMode Walk::effective_mode() const { return mode_; }
double Walk::generate_velocity(Rng&) const { return 1.0; }
// Sizes the output to the dimension even though nothing moves, so callers can index each
// coordinate.
void Walk::generate_displacement(double, Rng&, std::vector<double>& out) const { out.assign(dimension_, 0.0); }
void Walk::step(Rng&) {}
void Walk::reset() {}
void Walk::reserve(std::size_t) {}
void Walk::rerange_speed_histogram() {}
