// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The posterior over the game's options: exact zeros, long walks, speeds nobody can produce, and the
// "95 % from step k" bookkeeping against a scan of the whole history.
#include "walk/game/mode_posterior.h"
#include "walk/laws/speed_likelihood.h"
#include "walk/laws/speed_sampler.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <cmath>
#include <numeric>

namespace {

using M = MovementMode;

double sum(const std::vector<double>& p) { return std::accumulate(p.begin(), p.end(), 0.0); }

void verify_distribution(const ModePosterior& posterior)
{
    for (double p : posterior.probabilities()) QVERIFY2(p >= 0.0 && p <= 1.0, qPrintable(QString::number(p)));
    QVERIFY2(std::fabs(sum(posterior.probabilities()) - 1.0) < 1e-12,
             qPrintable(QString::number(sum(posterior.probabilities()))));
}

}  // namespace

class TestModePosterior : public QObject {
    Q_OBJECT
private slots:
    void equal_before_any_speed();
    void impossible_speed_gives_exactly_zero();
    void speed_no_option_can_produce();
    void million_steps_stay_finite();
    void confidence_run_matches_the_history();
};

void TestModePosterior::equal_before_any_speed()
{
    const ModePosterior posterior({M::CHEETAH, M::FLY, M::MOUSE, M::CRAWLING_FLY});
    QCOMPARE(posterior.probabilities(), std::vector<double>(4, 0.25));
    QVERIFY(!posterior.decided());
    QCOMPARE(posterior.steps(), 0LL);
    QVERIFY(!posterior.confident_since());
}

void TestModePosterior::impossible_speed_gives_exactly_zero()
{
    ModePosterior posterior({M::CHEETAH, M::CRAWLING_FLY, M::MOUSE, M::BROWNIAN_2D});
    posterior.add(0.7);  // above the crawling fly's cut, below the cheetah's
    QCOMPARE(posterior.probabilities()[0], 0.0);
    QCOMPARE(posterior.probabilities()[1], 0.0);
    QVERIFY(posterior.probabilities()[2] > 0.0 && posterior.probabilities()[3] > 0.0);
    verify_distribution(posterior);

    // Speeds the excluded ones could produce do not bring them back.
    for (double v : {1.5, 0.3, 0.55}) posterior.add(v);
    QCOMPARE(posterior.probabilities()[0], 0.0);
    QCOMPARE(posterior.probabilities()[1], 0.0);

    // The floor: an atom of the mouse's law, a single point of the gamma law.
    posterior.add(speed_floor);
    QCOMPARE(posterior.probabilities(), (std::vector<double>{0.0, 0.0, 1.0, 0.0}));
    QCOMPARE(posterior.leader(), std::size_t(2));
    QVERIFY(posterior.decided());
    QCOMPARE(posterior.confident_since(), std::optional<long long>(5));
}

void TestModePosterior::speed_no_option_can_produce()
{
    ModePosterior posterior({M::CHEETAH, M::CRAWLING_FLY});
    posterior.add(0.8);
    posterior.add(std::nan(""));
    posterior.add(-1.0);
    QCOMPARE(posterior.probabilities(), (std::vector<double>{0.5, 0.5}));
    QVERIFY(!posterior.decided());
    QCOMPARE(posterior.steps(), 3LL);

    posterior.add(1.2);
    QCOMPARE(posterior.probabilities(), (std::vector<double>{1.0, 0.0}));
    QCOMPARE(posterior.confident_since(), std::optional<long long>(4));
}

// Close laws whose log-likelihoods both run to about -10^6, and laws that the hidden one rules out
// early. (A plain loop rather than a data table: Qt's table handling leaves the vector unit in a
// state that slows every later libm call tenfold.)
void TestModePosterior::million_steps_stay_finite()
{
    const std::vector<std::pair<MovementMode, std::vector<MovementMode>>> cases{
        {M::BROWNIAN_2D, {M::BROWNIAN_2DD, M::BROWNIAN_2D, M::FLY, M::MOUSE}},
        {M::MOUSE, {M::CRAWLING_FLY, M::FLY, M::MOUSE, M::BROWNIAN_2D}},
    };
    for (const auto& [hidden, options] : cases) {
        ModePosterior posterior(options);
        Rng rng(31337);
        const CustomDistribution none;
        for (int i = 0; i < 1000000; ++i) posterior.add(generate_velocity(hidden, 1.0, none, rng));
        verify_distribution(posterior);
        QCOMPARE(options[posterior.leader()], hidden);
        QCOMPARE(posterior.probabilities()[posterior.leader()], 1.0);
        QVERIFY(posterior.confident_since().has_value());
        QVERIFY(*posterior.confident_since() < 1000);
    }
}

// After every step the reported run start is recomputed from the stored history of all
// probabilities: the first step from which the current leader never fell below 95 %.
void TestModePosterior::confidence_run_matches_the_history()
{
    Rng rng(2718);
    const CustomDistribution none;
    const std::vector<MovementMode> thirds{M::BROWNIAN_2D, M::BROWNIAN_2DD, M::CHEETAH, M::CRAWLING_FLY};
    int confident_steps = 0, reached_late = 0;
    for (int game = 0; game < 300; ++game) {
        // Close pairs make the leader waver: the two Brownian laws, and the mouse with the fly.
        const std::vector<MovementMode> options =
            game % 2 ? std::vector{M::BROWNIAN_2D, M::BROWNIAN_2DD}
                     : std::vector{M::MOUSE, M::FLY, thirds[std::size_t(game / 2) % 4]};
        const MovementMode hidden = options[std::size_t(game / 2) % options.size()];
        ModePosterior posterior(options);
        std::vector<std::vector<double>> history;
        for (int step = 1; step <= 40; ++step) {
            posterior.add(generate_velocity(hidden, 1.0, none, rng));
            history.push_back(posterior.probabilities());
            const std::size_t leader = posterior.leader();
            std::optional<long long> expected;
            for (int k = step; k >= 1 && history[std::size_t(k - 1)][leader] >= ModePosterior::confidence_level; --k)
                expected = k;
            QCOMPARE(posterior.confident_since(), expected);
            if (expected) ++confident_steps;
            if (expected && *expected > 1) ++reached_late;
        }
    }
    // The check is not vacuous: runs start at many different steps.
    QVERIFY(confident_steps > 1000);
    QVERIFY(reached_late > 1000);
}

QTEST_APPLESS_MAIN(TestModePosterior)
#include "test_mode_posterior.moc"
