// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Work in two halves: every index of the range done exactly once whatever the split, the second
// half really on another thread when two are asked for, and a throwing first half that still waits
// for the second (a thread left running would end the program).
#include "walk/analysis/two_threads.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

class TestTwoThreads : public QObject {
    Q_OBJECT
private slots:
    void halves_cover_the_range_once_data();
    void halves_cover_the_range_once();
    void second_half_runs_on_another_thread_data();
    void second_half_runs_on_another_thread();
    void throwing_first_half_joins_the_second();
};

void TestTwoThreads::halves_cover_the_range_once_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("two_threads");
    QTest::addColumn<int>("calls");
    for (bool two : {false, true}) {
        const char* threads = two ? "two" : "one";
        QTest::addRow("empty, %s", threads) << 0 << two << 1;
        QTest::addRow("one index, %s", threads) << 1 << two << 1;
        QTest::addRow("two, %s", threads) << 2 << two << (two ? 2 : 1);
        QTest::addRow("odd, %s", threads) << 1001 << two << (two ? 2 : 1);
    }
}

void TestTwoThreads::halves_cover_the_range_once()
{
    QFETCH(int, count);
    QFETCH(bool, two_threads);
    QFETCH(int, calls);
    std::vector<std::atomic<int>> done(static_cast<std::size_t>(count));
    std::atomic<int> made{0};
    std::atomic<bool> backwards{false};
    over_halves(std::size_t(count), two_threads, [&](std::size_t begin, std::size_t end) {
        ++made;
        if (begin > end) backwards = true;
        for (std::size_t i = begin; i < end && i < done.size(); ++i) ++done[i];
    });
    QCOMPARE(made.load(), calls);
    QVERIFY(!backwards);
    for (int i = 0; i < count; ++i) QCOMPARE(done[std::size_t(i)].load(), 1);
}

void TestTwoThreads::second_half_runs_on_another_thread_data()
{
    QTest::addColumn<bool>("two_threads");
    QTest::newRow("one thread") << false;
    QTest::newRow("two threads") << true;
}

void TestTwoThreads::second_half_runs_on_another_thread()
{
    QFETCH(bool, two_threads);
    std::thread::id first_id, second_id;
    std::atomic<bool> first_done{false}, first_ran_first{false};
    run_halves(
        two_threads,
        [&] {
            first_id = std::this_thread::get_id();
            first_done = true;
        },
        [&] {
            second_id = std::this_thread::get_id();
            first_ran_first = first_done.load();
        });
    QCOMPARE(first_id, std::this_thread::get_id());
    QCOMPARE(second_id != first_id, two_threads);
    // On one thread the halves keep their order: first, then second.
    if (!two_threads) QVERIFY(first_ran_first);
}

void TestTwoThreads::throwing_first_half_joins_the_second()
{
    std::atomic<bool> second_finished{false};
    bool thrown = false;
    try {
        run_halves(
            true, [] { throw std::runtime_error("first half"); },
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                second_finished = true;
            });
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(second_finished);  // joined before the exception left run_halves
}

QTEST_APPLESS_MAIN(TestTwoThreads)
#include "test_two_threads.moc"
