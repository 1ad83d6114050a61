// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The walk: displacement, the step's records and statistics, and what survives resets and
// changes of mode, axis, bins and drawing.
#include "walk/particle/walk.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <cmath>
#include <numbers>

namespace {

// Euclidean norm, the square root of the summed squares; an empty span gives 0.
double length(std::span<const double> v)
{
    double s = 0.0;
    for (double x : v) s += x * x;
    return std::sqrt(s);
}

// Maps an axis letter to the component the walk should record. An axis the dimension lacks falls
// back to component 0: 'z' gives 0 in 2D but 2 in 3D and 8D.
std::size_t recorded_axis(char axis, int dimension)
{
    if (axis == 'y' && dimension >= 2) return 1;
    if (axis == 'z' && dimension >= 3) return 2;
    return 0;
}

// Everything the step keeps incrementally, recomputed from the records.
void check_consistent(const Walk& walk)
{
    // One record per step is the rule here: every per-step container is measured against n, and
    // the flat trajectory holds d numbers per record.
    const auto n = std::size_t(walk.steps());
    const auto d = std::size_t(walk.dimension());
    QCOMPARE(walk.record_count(), n);
    QCOMPARE(walk.velocities().size(), n);
    QCOMPARE(walk.trajectory_flat().size(), n * d);
    QCOMPARE(walk.msd_times().size(), n);
    QCOMPARE(walk.msd_values().size(), n);
    // Fewer coordinates than steps are allowed, because a change of axis empties the coordinate
    // records and leaves the others in place.
    QVERIFY(walk.positions().size() <= n);
    QCOMPARE(walk.position().size(), d);
    // An empty walk has no last record, and n - 1 would wrap around to a huge index. The histogram
    // and fit checks below are therefore skipped too.
    if (n == 0) return;

    const auto last = walk.trajectory(n - 1);
    QVERIFY(std::equal(last.begin(), last.end(), walk.position().begin()));
    // A record's time is the clock before its step, so the clock is one dt ahead of the last
    // record. The current dt is used, so this holds only if the last step was made with it.
    QCOMPARE(walk.time(), walk.msd_times().back() + walk.dt());
    for (std::size_t i = 0; i < n; ++i) {
        const auto p = walk.trajectory(i);
        double r2 = 0.0;
        for (double x : p) r2 += x * x;
        // The stored value is this single walk's squared distance from the origin, not an average.
        // QCOMPARE on two doubles allows a small relative error.
        QCOMPARE(walk.msd_values()[i], r2);
        if (i > 0) QVERIFY(walk.msd_times()[i] > walk.msd_times()[i - 1]);
    }
    // The coordinate records are the chosen axis of the latest trajectory records.
    const std::size_t axis = recorded_axis(walk.histogram_axis(), walk.dimension());
    // The coordinates belong to the newest records. With 800 records and an axis change after 400,
    // first is 400 and positions()[0] pairs with trajectory record 400.
    const std::size_t first = n - walk.positions().size();
    for (std::size_t i = first; i < n; ++i) QCOMPARE(walk.positions()[i - first], walk.trajectory(i)[axis]);

    // The speed range follows the drawing only when the mode is CUSTOM and something is drawn;
    // either condition alone leaves the fixed range 0..5.
    const bool drawn_range = walk.mode() == MovementMode::CUSTOM && !walk.custom_distribution().empty();
    const double speed_hi = drawn_range ? walk.custom_distribution().max_speed() : 5.0;
    Histogram speeds(0.0, speed_hi, walk.bin_count());
    // Counting all stored speeds afresh gives the reference; the walk's own histogram, however it
    // got there after changes of range or bins, must agree bin by bin.
    speeds.recount(walk.velocities());
    QCOMPARE(walk.speed_histogram().hi(), speed_hi);
    QCOMPARE(walk.speed_histogram().counts(), speeds.counts());
    QCOMPARE(walk.speed_histogram().counted(), speeds.counted());
    QCOMPARE(walk.speed_histogram().max_count(), speeds.max_count());
    Histogram coordinates(-10.0, 10.0, walk.bin_count());
    coordinates.recount(walk.positions());
    QCOMPARE(walk.position_histogram().counts(), coordinates.counts());
    QCOMPARE(walk.position_histogram().counted(), coordinates.counted());

    // The reference fit leaves out the records before fit_first_record, so the walk's own fit must
    // start at the same one.
    LineFit direct;
    for (std::size_t i = fit_first_record; i < n; ++i) direct.add(walk.msd_times()[i], walk.msd_values()[i]);
    QCOMPARE(walk.msd_fit().count(), direct.count());
    // A line needs two points. The guard also keeps the index fit_first_record below inside the
    // records of a short walk.
    if (direct.count() >= 2) {
        QVERIFY(std::fabs(walk.msd_fit().slope() - direct.slope()) <= 1e-12 * std::fabs(direct.slope()));
        QCOMPARE(walk.msd_fit().first_t(), walk.msd_times()[fit_first_record]);
        QCOMPARE(walk.msd_fit().last_t(), walk.msd_times().back());
    }
}

// Takes the steps one at a time through step(), which makes it the reference that advance() is
// compared with.
void run(Walk& walk, Rng& rng, int steps)
{
    for (int i = 0; i < steps; ++i) walk.step(rng);
}

}  // namespace

// Each slot builds its own Walk and seeds its own Rng with a fixed number, so the slots are
// independent and a failure repeats exactly. A slot ending in _data supplies the rows for the slot
// of the same name without that ending, which QtTest runs once per row.
class TestWalk : public QObject {
    Q_OBJECT
private slots:
    void displacement_has_length_v_dt_data();
    void displacement_has_length_v_dt();
    void directions_are_uniform_data();
    void directions_are_uniform();
    void direction_is_that_of_the_drawn_angle_data();
    void direction_is_that_of_the_drawn_angle();
    void advance_equals_repeated_steps_data();
    void advance_equals_repeated_steps();
    void recorded_coordinate_data();
    void recorded_coordinate();
    void first_steps();
    void long_walk_with_changes_stays_consistent();
    void speed_histogram_range_follows_mode_and_drawing();
    void reset_gives_a_long_walks_memory_back();
    void reset_keeps_the_settings();
};

void TestWalk::displacement_has_length_v_dt_data()
{
    QTest::addColumn<int>("dimension");
    QTest::addColumn<double>("dt");
    for (int d : {1, 2, 3, 8})
        for (double dt : {0.1, 0.46}) QTest::addRow("%dD, dt %.2f", d, dt) << d << dt;
}

void TestWalk::displacement_has_length_v_dt()
{
    QFETCH(int, dimension);
    QFETCH(double, dt);
    Walk walk;
    walk.set_dimension(dimension);
    walk.set_dt(dt);
    Rng rng(17);
    std::vector<double> out;
    // Speed 0 must give a vector of zeros that still has the full dimension, since the size check
    // applies to it as well.
    for (double v : {0.0, 0.01, 0.7, 3.0, 12.5}) {
        for (int i = 0; i < 200; ++i) {
            walk.generate_displacement(v, rng, out);
            QCOMPARE(out.size(), std::size_t(dimension));
            // The bound is absolute up to a length of 1 and relative beyond it: 12.5 * 0.46 = 5.75
            // allows an error of 5.75e-14.
            QVERIFY2(std::fabs(length(out) - v * dt) <= 1e-14 * std::max(1.0, v * dt),
                     qPrintable(QStringLiteral("%1 vs %2").arg(length(out), 0, 'g', 17).arg(v * dt, 0, 'g', 17)));
        }
    }
    // A step moves by exactly speed * dt; in 8D every component moves.
    run(walk, rng, 50);
    // Starts at 1 because a difference needs a previous record. Record i is the position after
    // step i, so the difference belongs to velocities()[i].
    for (std::size_t i = 1; i < walk.record_count(); ++i) {
        std::vector<double> delta(walk.position().size());
        for (std::size_t k = 0; k < delta.size(); ++k) delta[k] = walk.trajectory(i)[k] - walk.trajectory(i - 1)[k];
        // Looser than the bound above, because subtracting two accumulated positions brings in the
        // rounding of both.
        QVERIFY(std::fabs(length(delta) - walk.velocities()[i] * dt) <= 1e-9);
        if (dimension == 8) QVERIFY(std::all_of(delta.begin(), delta.end(), [](double x) { return x != 0.0; }));
    }
}

void TestWalk::directions_are_uniform_data()
{
    QTest::addColumn<int>("dimension");
    QTest::newRow("1D: each sign half the time") << 1;
    QTest::newRow("2D: the angle uniform on a circle") << 2;
    QTest::newRow("3D: uniform on the sphere") << 3;
    QTest::newRow("8D: every component's square averages 1/8") << 8;
    // Reaches the default branch of the switch, where the displacement must be zero although the
    // speed is not.
    QTest::newRow("5D: no rule, the particle stays") << 5;
}

// Bounds of five standard deviations: at 10^6 draws a sign drawn with probability 0.5025 instead of
// 0.5 already fails; at 200 000 directions a uniform one stays below a KS distance of 0.005 with a
// probability above 1 - 1e-4.
void TestWalk::directions_are_uniform()
{
    QFETCH(int, dimension);
    Rng rng(23);
    std::vector<double> out;
    Walk walk;
    walk.set_dimension(dimension);
    // With dt 1 and speed 1 the displacement is the unit direction itself, so the cases below can
    // use its components without scaling.
    walk.set_dt(1.0);
    // Distribution function of a uniform angle as atan2 returns it, from -pi to pi: -pi maps to 0,
    // 0 to 0.5 and pi to 1.
    const auto uniform_angle = [](double a) { return (a + std::numbers::pi) / (2.0 * std::numbers::pi); };
    switch (dimension) {
    case 1: {
        const int n = 1000000;
        int positive = 0;
        for (int i = 0; i < n; ++i) walk.generate_displacement(1.0, rng, out), positive += out[0] > 0.0;
        // The count of positive signs has standard deviation sqrt(n) / 2 = 500, so it must lie
        // strictly between 497500 and 502500.
        QVERIFY2(std::abs(positive - n / 2) < 5 * std::sqrt(n) / 2, qPrintable(QString::number(positive)));
        break;
    }
    case 2: {
        std::vector<double> angles;
        for (int i = 0; i < 200000; ++i)
            walk.generate_displacement(1.0, rng, out), angles.push_back(std::atan2(out[1], out[0]));
        QVERIFY(ks_distance(angles, uniform_angle) < 0.005);
        break;
    }
    case 3: {
        // By Archimedes the last component of a uniform direction is uniform on [-1, 1].
        std::vector<double> heights, azimuths;
        for (int i = 0; i < 200000; ++i) {
            walk.generate_displacement(1.0, rng, out);
            heights.push_back(out[2]);
            azimuths.push_back(std::atan2(out[1], out[0]));
        }
        // The uniform law on [-1, 1] maps height 0 to 0.5; the clamp keeps a height that rounding
        // pushed just past an end inside 0..1.
        QVERIFY(ks_distance(heights, [](double z) { return std::clamp((z + 1.0) / 2.0, 0.0, 1.0); }) < 0.005);
        QVERIFY(ks_distance(azimuths, uniform_angle) < 0.005);
        break;
    }
    case 8: {
        // A component g of a uniform direction has E g^2 = 1/8 and sd(g^2) = sqrt(3/80 - 1/64).
        const int n = 200000;
        std::vector<double> sum2(8, 0.0);
        for (int i = 0; i < n; ++i) {
            walk.generate_displacement(1.0, rng, out);
            for (std::size_t k = 0; k < 8; ++k) sum2[k] += out[k] * out[k];
        }
        // Standard error of the mean square: sqrt(0.021875) is about 0.148, and divided by
        // sqrt(200000) it is about 0.00033. Each component's mean may therefore be off 0.125 by
        // about 0.00165.
        const double error = std::sqrt(3.0 / 80.0 - 1.0 / 64.0) / std::sqrt(double(n));
        for (double s : sum2) QVERIFY2(std::fabs(s / n - 0.125) < 5.0 * error, qPrintable(QString::number(s / n)));
        break;
    }
    default: walk.generate_displacement(2.0, rng, out); QCOMPARE(out, std::vector<double>(std::size_t(dimension), 0.0));
    }
}

void TestWalk::direction_is_that_of_the_drawn_angle_data()
{
    QTest::addColumn<int>("dimension");
    QTest::newRow("2D: (cos, sin) of u 2 pi") << 2;
    QTest::newRow("3D: azimuth u1 2 pi, height 2 u2 - 1") << 3;
}

// The direction is computed without the library's sine and cosine: it must be the rule's own
// direction for the same draws, to within a few units in the last place, in every octant.
void TestWalk::direction_is_that_of_the_drawn_angle()
{
    QFETCH(int, dimension);
    Walk walk;
    walk.set_dimension(dimension);
    walk.set_dt(1.0);
    // The twin starts from the same seed and replays the walk's draws, so the expected direction
    // can be worked out from the very numbers the walk used.
    Rng rng(29), twin(29);
    std::vector<double> out;
    int octants_seen = 0;
    for (int i = 0; i < 100000; ++i) {
        walk.generate_displacement(1.0, rng, out);
        // The angle takes the first draw and, in 3D, the height takes the second. Taking them in
        // the other order here would pair the wrong numbers.
        const long double angle = (long double)uniform01(twin) * 2.0L * std::numbers::pi_v<long double>;
        // Sets one bit per eighth of the circle: angle 2.0 divided by pi / 4 is about 2.55, so bit
        // 2 is set.
        octants_seen |= 1 << int(angle / (std::numbers::pi_v<long double> / 4));
        long double across = 1.0L;
        if (dimension == 3) {
            const double height = 2.0 * uniform01(twin) - 1.0;
            QCOMPARE(out[2], height);
            // Radius of the unit sphere's circle at this height: height 0.6 leaves 0.8 for x and y
            // together. In 2D it stays 1.
            across = std::sqrt(1.0L - (long double)height * height);
        }
        const double expected_x = double(across * std::cos(angle));
        const double expected_y = double(across * std::sin(angle));
        QVERIFY2(std::fabs(out[0] - expected_x) <= 1e-15 && std::fabs(out[1] - expected_y) <= 1e-15,
                 qPrintable(QStringLiteral("angle %1: (%2, %3), expected (%4, %5)")
                                .arg(double(angle), 0, 'g', 17)
                                .arg(out[0], 0, 'g', 17)
                                .arg(out[1], 0, 'g', 17)
                                .arg(expected_x, 0, 'g', 17)
                                .arg(expected_y, 0, 'g', 17)));
    }
    // All eight bits set means that every octant was drawn, so no branch of the direction rule
    // that depends on the octant went untested.
    QCOMPARE(octants_seen, 0xff);
    QCOMPARE(rng(), twin());  // the same number of draws
}

void TestWalk::advance_equals_repeated_steps_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<char>("axis");
    QTest::newRow("1D") << MovementMode::BROWNIAN_1D << 1 << 'x';
    QTest::newRow("2D, axis y") << MovementMode::BROWNIAN_2D << 2 << 'y';
    QTest::newRow("3D, axis z") << MovementMode::BROWNIAN_3D << 3 << 'z';
    QTest::newRow("8D") << MovementMode::BROWNIAN_8D << 8 << 'y';
    // Axis 'y' does not exist in 1D, so this row also covers the fallback to the first component.
    QTest::newRow("drawn distribution in 1D") << MovementMode::CUSTOM << 1 << 'y';
    QTest::newRow("guessing, hidden mouse") << MovementMode::GUESSING_EASY << 2 << 'x';
    QTest::newRow("no rule in 5D: the particle stays") << MovementMode::BROWNIAN_2D << 5 << 'x';
}

// Many steps at once (the fast-forward's way) leave exactly what as many single steps leave, bit
// for bit, from the same generator state; so does a walk already under way.
void TestWalk::advance_equals_repeated_steps()
{
    QFETCH(MovementMode, mode);
    QFETCH(int, dimension);
    QFETCH(char, axis);
    Walk one_by_one, at_once;
    // Both walks must get identical settings before the first step; otherwise a difference below
    // would say nothing about advance().
    for (Walk* walk : {&one_by_one, &at_once}) {
        walk->set_mode(mode);
        walk->set_dimension(dimension);
        walk->set_histogram_axis(axis);
        walk->set_custom_distribution(CustomDistribution({{0.0, 0.3}, {1.0, 1.0}, {4.0, 0.0}}));
        walk->current_secret_mode = MovementMode::MOUSE;
    }
    Rng rng_one(31), rng_at_once(31);
    run(one_by_one, rng_one, 3000);
    at_once.advance(rng_at_once, 1);
    // Advancing by 0 must add no record and take no draw: a single extra draw would shift
    // everything after it. The four calls add up to 1 + 0 + 17 + 2982 = 3000 steps.
    at_once.advance(rng_at_once, 0);
    at_once.advance(rng_at_once, 17);
    at_once.advance(rng_at_once, 2982);
    for (const Walk* walk : {&one_by_one, &at_once}) check_consistent(*walk);
    QCOMPARE(at_once.steps(), one_by_one.steps());
    QCOMPARE(at_once.time(), one_by_one.time());
    // Whole vectors are compared with ==, so a difference in the last digit of one element already
    // fails, unlike the comparison of two single doubles.
    QCOMPARE(at_once.position(), one_by_one.position());
    QCOMPARE(at_once.trajectory_flat(), one_by_one.trajectory_flat());
    QCOMPARE(at_once.velocities(), one_by_one.velocities());
    QCOMPARE(at_once.positions(), one_by_one.positions());
    QCOMPARE(at_once.msd_times(), one_by_one.msd_times());
    QCOMPARE(at_once.msd_values(), one_by_one.msd_values());
    QCOMPARE(at_once.speed_histogram().counts(), one_by_one.speed_histogram().counts());
    QCOMPARE(at_once.position_histogram().counts(), one_by_one.position_histogram().counts());
    QCOMPARE(at_once.msd_fit().slope(), one_by_one.msd_fit().slope());
    QCOMPARE(at_once.msd_fit().intercept(), one_by_one.msd_fit().intercept());
    // Equal next outputs show that both ways consumed the same number of draws.
    QCOMPARE(rng_at_once(), rng_one());
}

void TestWalk::recorded_coordinate_data()
{
    QTest::addColumn<int>("dimension");
    QTest::addColumn<char>("axis");
    QTest::addColumn<int>("component");
    // The third number is the component expected for the dimension and axis. Only 'y' in 1D and
    // 'z' in 1D and 2D fall back to 0; 8D behaves like 3D.
    const std::array<std::tuple<int, char, int>, 12> rows{{
        {1, 'x', 0},
        {1, 'y', 0},
        {1, 'z', 0},
        {2, 'x', 0},
        {2, 'y', 1},
        {2, 'z', 0},
        {3, 'x', 0},
        {3, 'y', 1},
        {3, 'z', 2},
        {8, 'x', 0},
        {8, 'y', 1},
        {8, 'z', 2},
    }};
    for (const auto& [d, a, c] : rows) QTest::addRow("%dD, %c", d, a) << d << a << c;
}

void TestWalk::recorded_coordinate()
{
    QFETCH(int, dimension);
    QFETCH(char, axis);
    QFETCH(int, component);
    Walk walk;
    walk.set_dimension(dimension);
    // Set before the first step, so every record has its coordinate and both containers share one
    // index in the loop below.
    walk.set_histogram_axis(axis);
    Rng rng(29);
    run(walk, rng, 100);
    for (std::size_t i = 0; i < walk.record_count(); ++i)
        QCOMPARE(walk.positions()[i], walk.trajectory(i)[std::size_t(component)]);
}

void TestWalk::first_steps()
{
    Walk walk;
    Rng rng(31);
    walk.step(rng);
    QCOMPARE(walk.steps(), 1LL);
    QCOMPARE(walk.time(), 0.1);
    // The first record carries time 0 although the particle has already moved: the time stored is
    // the one before the step.
    QCOMPARE(walk.msd_times()[0], 0.0);
    const double v = walk.velocities()[0];
    // One step from the origin gives (v * dt)^2, so a speed of 2 would give 0.04. The tolerance
    // grows with v * v to stay relative.
    QVERIFY(std::fabs(walk.msd_values()[0] - v * 0.1 * v * 0.1) <= 1e-12 * v * v);
    walk.step(rng);
    walk.step(rng);
    // Compared as rounded text because adding 0.1 three times in doubles gives
    // 0.30000000000000004.
    QCOMPARE(QString::number(walk.time(), 'f', 2), QStringLiteral("0.30"));
}

void TestWalk::long_walk_with_changes_stays_consistent()
{
    Rng rng(37);
    Walk walk;
    run(walk, rng, 400);
    check_consistent(walk);

    walk.set_histogram_axis('y');  // only the coordinate records start afresh
    QVERIFY(walk.positions().empty());
    QCOMPARE(walk.position_histogram().counted(), std::uint64_t(0));
    QCOMPARE(walk.record_count(), std::size_t(400));
    // The walk now has 800 records but 400 coordinates, the case in which check_consistent has to
    // pair them with an offset.
    run(walk, rng, 400);
    check_consistent(walk);

    walk.set_mode(MovementMode::CHEETAH);  // the axis stays: the second component goes on
    walk.set_bin_count(7);
    check_consistent(walk);
    run(walk, rng, 300);
    // The mode is not CUSTOM here, so the new drawing must leave the speed range at 0..5; the
    // switch to CUSTOM below brings it into force.
    walk.set_custom_distribution(CustomDistribution({{0.5, 0.2}, {1.5, 1.0}, {3.0, 0.1}}));
    check_consistent(walk);
    walk.set_mode(MovementMode::CUSTOM);
    check_consistent(walk);  // speeds recounted over 0..3
    run(walk, rng, 500);
    // Steps must follow before the next check, which expects the clock to be one current dt past
    // the last record; the last step so far was made with the old dt.
    walk.set_dt(0.46);
    run(walk, rng, 300);
    check_consistent(walk);

    // A new dimension never mixes record lengths: the walk is emptied at once.
    walk.set_dimension(3);
    // All 1900 records made so far are dropped by the change from two to three numbers per record.
    QCOMPARE(walk.record_count(), std::size_t(0));
    walk.set_mode(MovementMode::BROWNIAN_3D);
    walk.set_histogram_axis('z');
    run(walk, rng, 600);
    check_consistent(walk);

    // The traits of CUSTOM give dimension 0, which set_dimension must ignore: neither the
    // dimension nor the 600 records may change.
    walk.set_dimension(traits(MovementMode::CUSTOM).dimension);  // 0: left as it was
    QCOMPARE(walk.dimension(), 3);
    QCOMPARE(walk.record_count(), std::size_t(600));

    walk.set_mode(MovementMode::BROWNIAN_8D);
    walk.set_dimension(8);
    walk.set_bin_count(50);
    run(walk, rng, 600);
    check_consistent(walk);
}

void TestWalk::speed_histogram_range_follows_mode_and_drawing()
{
    Rng rng(41);
    Walk walk;
    const CustomDistribution drawing({{0.0, 1.0}, {2.5, 0.0}});
    walk.set_mode(MovementMode::CUSTOM);  // nothing drawn yet: exponential speeds over 0..5
    QCOMPARE(walk.speed_histogram().hi(), 5.0);
    run(walk, rng, 2000);
    // Kept to show later that returning to the fixed range recovers exactly this count.
    const std::uint64_t counted_fixed = walk.speed_histogram().counted();

    walk.set_custom_distribution(drawing);  // a save while in CUSTOM re-ranges at once
    QCOMPARE(walk.speed_histogram().hi(), 2.5);
    // Speeds between 2.5 and 5 drop out of the count, though their records stay.
    QVERIFY(walk.speed_histogram().counted() < counted_fixed);
    check_consistent(walk);

    walk.set_mode(MovementMode::GUESSING_EASY);
    QCOMPARE(walk.speed_histogram().hi(), 5.0);
    // The full count can only come back if the histogram is rebuilt from the stored speeds, since
    // the narrower range had already dropped some.
    QCOMPARE(walk.speed_histogram().counted(), counted_fixed);

    walk.set_custom_distribution({});  // stays on the fixed range outside CUSTOM
    walk.set_custom_distribution(drawing);
    QCOMPARE(walk.speed_histogram().hi(), 5.0);
    walk.set_mode(MovementMode::CUSTOM);
    QCOMPARE(walk.speed_histogram().hi(), 2.5);
    check_consistent(walk);
}

// A reset after a long walk gives its records' memory back, keeping a short walk's worth of room;
// after a short one the room stays.
void TestWalk::reset_gives_a_long_walks_memory_back()
{
    Rng rng(47);
    Walk walk;
    walk.set_mode(MovementMode::BROWNIAN_3D);
    walk.set_dimension(3);
    walk.advance(rng, 4 * records_kept_on_reset);
    // Makes sure that the records really outgrew the limit, so that the bounds after the reset
    // prove something.
    QVERIFY(walk.velocities().capacity() >= 4 * records_kept_on_reset);
    walk.reset();
    // Reads capacities, not sizes, and reads them afresh at each call, so the same lambda serves
    // before and after a reset.
    const auto room = [&walk] {
        return std::vector<std::size_t>{walk.trajectory_flat().capacity(), walk.velocities().capacity(),
                                        walk.positions().capacity(), walk.msd_times().capacity(),
                                        walk.msd_values().capacity()};
    };
    // Upper bounds in the order room() lists them; the trajectory gets three times as much because
    // a 3D record is three numbers.
    const std::vector<std::size_t> kept{3 * records_kept_on_reset, records_kept_on_reset, records_kept_on_reset,
                                        records_kept_on_reset, records_kept_on_reset};
    for (std::size_t r = 0; r < kept.size(); ++r) QVERIFY2(room()[r] <= kept[r], qPrintable(QString::number(r)));
    QCOMPARE(walk.record_count(), std::size_t(0));

    walk.advance(rng, 1000);
    const std::vector<std::size_t> short_walk = room();
    walk.reset();
    // The reset after a short walk must neither release nor add room, so all five capacities stay
    // equal.
    QCOMPARE(room(), short_walk);
    walk.advance(rng, 10);
    check_consistent(walk);
}

void TestWalk::reset_keeps_the_settings()
{
    Rng rng(43);
    Walk walk;
    // The settings are chosen to differ from a fresh walk's where that is known, such as dt 0.3
    // against 0.1 and a drawing against none, so a reset that restored defaults would be noticed.
    walk.set_mode(MovementMode::GUESSING_EASY);
    walk.current_secret_mode = MovementMode::MOUSE;
    walk.set_dt(0.3);
    walk.set_bin_count(12);
    walk.set_histogram_axis('y');
    walk.set_custom_distribution(CustomDistribution({{1.0, 1.0}, {2.0, 1.0}}));
    run(walk, rng, 300);

    walk.reset();
    QCOMPARE(walk.time(), 0.0);
    QCOMPARE(walk.steps(), 0LL);
    // The position goes back to the origin but keeps its two components.
    QCOMPARE(walk.position(), std::vector<double>(2, 0.0));
    QVERIFY(walk.positions().empty());
    // The histogram and fit counts are checked here directly, because check_consistent returns
    // early for a walk without steps.
    QCOMPARE(walk.speed_histogram().counted(), std::uint64_t(0));
    QCOMPARE(walk.msd_fit().count(), std::uint64_t(0));
    check_consistent(walk);

    QCOMPARE(int(walk.mode()), int(MovementMode::GUESSING_EASY));
    QVERIFY(walk.guessing_mode());
    QVERIFY(walk.current_secret_mode == MovementMode::MOUSE);
    QCOMPARE(walk.dt(), 0.3);
    QCOMPARE(walk.bin_count(), 12);
    QCOMPARE(walk.histogram_axis(), 'y');
    QCOMPARE(walk.custom_distribution().points().size(), std::size_t(2));
}

QTEST_APPLESS_MAIN(TestWalk)
#include "test_walk.moc"
