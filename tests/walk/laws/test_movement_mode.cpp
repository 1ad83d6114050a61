// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The traits table of the thirteen movement modes.
#include "walk/laws/movement_mode.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <set>

// Pins the per-mode table and the rules derived from it, so that a changed row or a reordered enum
// shows up as a failure. The first two tests tie the enum value, the list position and the display
// name together; the table tests then compare each row of traits and the export rule with literal
// expectations. The last two cover which modes the ensemble window accepts and which ones the
// guessing game offers as options. No state is shared between the slots, so their order does not
// matter.
class TestMovementMode : public QObject {
    Q_OBJECT
private slots:
    void names_are_unique_and_in_drop_down_order();
    void display_name_identifies_the_member();
    void traits_row_data();
    void traits_row();
    void export_rule_data();
    void export_rule();
    void ensemble_and_guessing();
    void option_pool_order_and_texts();
};

void TestMovementMode::names_are_unique_and_in_drop_down_order()
{
    const auto& modes = all_movement_modes();
    QCOMPARE(modes.size(), std::size_t(13));
    QCOMPARE(to_qstring(display_name(modes.front())), QStringLiteral("Гепард"));
    QCOMPARE(to_qstring(display_name(modes.back())), QStringLiteral("Угадай распределение (сложный)"));
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // The enum value has to equal the list position, and the row found for a mode has to name
        // that same mode. Inserting a mode in one place without the other breaks one of these two
        // checks.
        QCOMPARE(int(modes[i]), int(i));
        QCOMPARE(traits(modes[i]).mode, modes[i]);
        names.insert(display_name(modes[i]));
    }
    // A set drops duplicates, so equal sizes mean that no two modes share a display name; the
    // lookup by name relies on that.
    QCOMPARE(names.size(), modes.size());
}

void TestMovementMode::display_name_identifies_the_member()
{
    // The lookup returns an optional, and an empty one compares unequal to any mode, so a name
    // that is not found fails here too.
    for (MovementMode m : all_movement_modes()) QVERIFY(mode_from_display_name(display_name(m)) == m);
    QVERIFY(mode_from_display_name("Броуновская частица 2D (вязкое трение)") == MovementMode::BROWNIAN_2DD);
    QVERIFY(mode_from_display_name("Пользовательский") == MovementMode::CUSTOM);
    // This is the text the game shows for BROWNIAN_2D, not its display name, which reads "2D
    // (сухое трение)". The lookup must not accept one for the other.
    QVERIFY(!mode_from_display_name("Броуновская частица с сухим трением 2D"));
    QVERIFY(!mode_from_display_name(""));
}

void TestMovementMode::traits_row_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<bool>("axes_3d");
    QTest::addColumn<bool>("axis_group");
    QTest::addColumn<int>("further");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("chart");
    using M = MovementMode;
    // The enums travel through the table as int, matching the column types: QtTest rejects a
    // streamed value whose type differs from its column's.
    const int own = int(SpeedSource::OWN_SAMPLER), dens = int(SpeedChartKind::HISTOGRAM_WITH_DENSITY);
    const int none = int(FurtherGroup::NONE);
    QTest::newRow("CHEETAH") << M::CHEETAH << 2 << false << true << none << own << dens;
    QTest::newRow("FLY") << M::FLY << 2 << false << true << none << own << dens;
    QTest::newRow("CRAWLING_FLY") << M::CRAWLING_FLY << 2 << false << true << none << own << dens;
    QTest::newRow("MOUSE") << M::MOUSE << 2 << false << true << none << own << dens;
    QTest::newRow("BROWNIAN_1D") << M::BROWNIAN_1D << 1 << false << false << none << own << dens;
    QTest::newRow("BROWNIAN_2D") << M::BROWNIAN_2D << 2 << false << true << none << own << dens;
    QTest::newRow("BROWNIAN_3D") << M::BROWNIAN_3D << 3 << true << true << none << own << dens;
    // Eight dimensions cannot be drawn directly: this row has neither 3D axes nor the axis group,
    // and has the projection group instead.
    QTest::newRow("BROWNIAN_8D") << M::BROWNIAN_8D << 8 << false << false << int(FurtherGroup::PROJECTION) << own
                                 << dens;
    QTest::newRow("BROWNIAN_1DD") << M::BROWNIAN_1DD << 1 << false << false << none << own << dens;
    QTest::newRow("BROWNIAN_2DD") << M::BROWNIAN_2DD << 2 << false << true << none << own << dens;
    // Dimension 0 means that the mode fixes none itself, which is why export_allowed takes the
    // dimension as a separate argument.
    QTest::newRow("CUSTOM") << M::CUSTOM << 0 << false << false << int(FurtherGroup::CUSTOM)
                            << int(SpeedSource::DRAWN_DISTRIBUTION) << int(SpeedChartKind::DRAWN_DENSITY);
    // The two game modes differ just in the chart: the easy one shows a histogram without a
    // density curve, the hard one a message alone.
    QTest::newRow("GUESSING_EASY") << M::GUESSING_EASY << 2 << false << true << int(FurtherGroup::GAME)
                                   << int(SpeedSource::HIDDEN_MODE) << int(SpeedChartKind::HISTOGRAM_ONLY);
    QTest::newRow("GUESSING_HARD") << M::GUESSING_HARD << 2 << false << true << int(FurtherGroup::GAME)
                                   << int(SpeedSource::HIDDEN_MODE) << int(SpeedChartKind::MESSAGE_ONLY);
}

void TestMovementMode::traits_row()
{
    QFETCH(MovementMode, mode);
    const ModeTraits& t = ::traits(mode);
    // QTEST compares with the column of the given name in the current row, so these strings must
    // match the addColumn calls, not the field names.
    QTEST(t.dimension, "dimension");
    QTEST(t.axes_3d, "axes_3d");
    QTEST(t.coordinate_axis_group, "axis_group");
    QTEST(int(t.further_group), "further");
    QTEST(int(t.speed_source), "source");
    QTEST(int(t.speed_chart), "chart");
}

void TestMovementMode::export_rule_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<bool>("allowed");
    using M = MovementMode;
    // CUSTOM follows the dimension it is given: the same mode is refused in 1, 3 and 8 dimensions
    // and allowed in 2.
    QTest::newRow("CUSTOM after 3D") << M::CUSTOM << 3 << false;
    QTest::newRow("CUSTOM after 8D") << M::CUSTOM << 8 << false;
    QTest::newRow("CUSTOM in 1D") << M::CUSTOM << 1 << false;
    QTest::newRow("CUSTOM in 2D") << M::CUSTOM << 2 << true;
    QTest::newRow("GUESSING_EASY") << M::GUESSING_EASY << 2 << true;
    // Two dimensions are not enough by themselves: the hard game is refused although its dimension
    // is 2.
    QTest::newRow("GUESSING_HARD") << M::GUESSING_HARD << 2 << false;
    QTest::newRow("BROWNIAN_2D") << M::BROWNIAN_2D << 2 << true;
    QTest::newRow("BROWNIAN_2DD") << M::BROWNIAN_2DD << 2 << true;
    QTest::newRow("MOUSE") << M::MOUSE << 2 << true;
    QTest::newRow("BROWNIAN_1D") << M::BROWNIAN_1D << 1 << false;
    QTest::newRow("BROWNIAN_1DD") << M::BROWNIAN_1DD << 1 << false;
    QTest::newRow("BROWNIAN_3D") << M::BROWNIAN_3D << 3 << false;
    QTest::newRow("BROWNIAN_8D") << M::BROWNIAN_8D << 8 << false;
}

void TestMovementMode::export_rule()
{
    QFETCH(MovementMode, mode);
    QFETCH(int, dimension);
    QTEST(export_allowed(mode, dimension), "allowed");
}

// The ensemble window: every mode with a law of its own, CUSTOM once drawn, never a guessing mode,
// which alone takes its speeds from a hidden mode.
void TestMovementMode::ensemble_and_guessing()
{
    using M = MovementMode;
    for (M mode : all_movement_modes()) {
        const bool guessing = mode == M::GUESSING_EASY || mode == M::GUESSING_HARD;
        QCOMPARE(is_guessing(mode), guessing);
        // Both values are tried for each mode, so the flag is also shown to make no difference
        // outside CUSTOM: MOUSE is allowed and GUESSING_EASY refused either way.
        for (bool drawn : {false, true})
            QCOMPARE(ensemble_allowed(mode, drawn), !guessing && (mode != M::CUSTOM || drawn));
    }
}

void TestMovementMode::option_pool_order_and_texts()
{
    using M = MovementMode;
    const std::array<std::pair<M, std::string_view>, 6> expected{{
        {M::BROWNIAN_2D, "Броуновская частица с сухим трением 2D"},
        {M::BROWNIAN_2DD, "Броуновская частица с вязким трением 2D"},
        {M::CHEETAH, "Гепард"},
        {M::FLY, "Поисковая стратегия"},
        {M::MOUSE, "Мышь"},
        {M::CRAWLING_FLY, "Ползающая муха"},
    }};
    // The comparison goes by position, so reordering the pool fails as well. Dimension 2 matters
    // because the guessing modes are themselves two-dimensional and draw their speeds from one of
    // these.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(option_pool()[i], expected[i].first);
        QCOMPARE(to_qstring(traits(expected[i].first).option_text), to_qstring(expected[i].second));
        QCOMPARE(traits(expected[i].first).dimension, 2);
    }
    QCOMPARE(to_qstring(display_name(M::BROWNIAN_2D)), QStringLiteral("Броуновская частица 2D (сухое трение)"));
    // Exactly the pool's members carry an option text.
    int with_text = 0;
    // Each bool adds 0 or 1. The loop above has already found six texts in the pool, so a total of
    // 6 leaves none for the other seven modes.
    for (MovementMode m : all_movement_modes()) with_text += !traits(m).option_text.empty();
    QCOMPARE(with_text, 6);
}

QTEST_APPLESS_MAIN(TestMovementMode)
#include "test_movement_mode.moc"
