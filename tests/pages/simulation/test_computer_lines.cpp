// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer's three lines in the game group: hidden until the user guesses in the current game,
// then below the accuracy line in its font and spacing, following the walk and its reset, with the
// computer's own score over the same games.
#include "support/page_fixture.h"
#include "walk/game/computer_player.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using M = MovementMode;

// Plays guessing games on a full simulation page and compares the label texts with the posterior
// and score kept in the page's game. Each test starts from a fresh page in the easy mode; steps()
// moves the walk, guess() clicks an option, and shown_lines() returns the visible texts in the
// order answer, confidence, score. No test here seeds the walk, so expected values are read from
// the model or kept loose enough for different outcomes.
class TestComputerLines : public QObject, PageFixture {
    Q_OBJECT

    GameGroup* group() const { return page->panel()->game_group; }
    // Needs a paused walk and n of at least 1: starting makes one step at once, so the loop adds n
    // - 1 and the last toggle pauses again. For n = 5 that is 1 + 4 steps.
    void steps(int n)
    {
        page->toggle_simulation();
        for (int i = 1; i < n; ++i) page->simulation_step();
        page->toggle_simulation();
    }
    void guess(int index) { QTest::mouseClick(group()->guess_buttons[index], Qt::LeftButton); }
    QStringList shown_lines() const
    {
        QStringList texts;
        // isHidden() reads the label's own hidden state, so the result does not depend on whether
        // its parents are on screen.
        for (QLabel* label : group()->computer_labels)
            if (!label->isHidden()) texts << label->text();
        return texts;
    }

private slots:
    void initTestCase() { install_fixture(); }
    void init()
    {
        rebuild_page();
        root->show();
        choose(page->panel()->mode_var, display_text(M::GUESSING_EASY));
    }
    void cleanup() { drop_page(); }

    void nothing_before_the_guess_then_three_lines_below_the_accuracy()
    {
        steps(15);
        QVERIFY(shown_lines().isEmpty());
        guess(0);
        const QStringList lines = shown_lines();
        QCOMPARE(lines.size(), 3);

        // "🤖 Компьютер: {option text} — {p}%" names one of the four options.
        static const QRegularExpression answer(QStringLiteral("^🤖 Компьютер: (.+) — (\\d+)%$"));
        const QRegularExpressionMatch m = answer.match(lines[0]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[0]));
        QStringList options;
        for (QPushButton* button : group()->guess_buttons) options << button->text();
        QVERIFY(options.contains(m.captured(1)));
        // The leader of four options whose probabilities add up to 1 holds at least a quarter,
        // hence the lower bound of 25.
        QVERIFY(m.captured(2).toInt() >= 25 && m.captured(2).toInt() <= 100);
        QVERIFY(lines[1] == QStringLiteral("Уверенность 95% не достигнута") ||
                QRegularExpression(QStringLiteral("^Уверенность 95% — с шага (\\d+)$")).match(lines[1]).hasMatch());
        // Right when its leader at the guess was the hidden mode.
        const ModePosterior& posterior = page->game().computer.posterior();
        // decided() is tested first because a leader index exists even without evidence; an
        // undecided computer counts as wrong.
        const bool computer_right =
            posterior.decided() && posterior.candidates()[posterior.leader()] == *page->walk().current_secret_mode;
        QCOMPARE(lines[2], QStringLiteral("🤖 Счет компьютера: %1/1").arg(computer_right ? 1 : 0));

        // Below the accuracy line, in its font and spacing.
        auto* layout = group()->guessing_frame->layout();
        // The labels must follow the accuracy label directly: at index 4, for example, they take
        // 5, 6 and 7.
        const int accuracy_at = layout->indexOf(group()->accuracy_label);
        for (int i = 0; i < 3; ++i) {
            QLabel* label = group()->computer_labels[i];
            QCOMPARE(layout->indexOf(label), accuracy_at + 1 + i);
            QCOMPARE(label->font(), group()->accuracy_label->font());
            QCOMPARE(label->contentsMargins(), group()->accuracy_label->contentsMargins());
        }
    }

    // The lines wrap within the panel's width: a guess neither widens the panel nor hides a line's
    // end, in both guessing modes and at every screen tier.
    void the_panel_keeps_its_width_and_the_lines_wrap_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<M>("mode");
        QTest::newRow("1920, easy") << QSize(1920, 1080) << M::GUESSING_EASY;
        QTest::newRow("1366, easy") << QSize(1366, 768) << M::GUESSING_EASY;
        QTest::newRow("1366, hard") << QSize(1366, 768) << M::GUESSING_HARD;
        QTest::newRow("2560, hard") << QSize(2560, 1440) << M::GUESSING_HARD;
    }
    void the_panel_keeps_its_width_and_the_lines_wrap()
    {
        QFETCH(QSize, screen);
        QFETCH(M, mode);
        // The page from init() was built for another screen, so it goes first, and the override is
        // set before the new page is laid out.
        drop_page();
        set_screen_size_override(screen);
        rebuild_page(QSize(screen.width() * 9 / 10, screen.height() * 85 / 100));
        root->show();
        choose(page->panel()->mode_var, display_text(mode));
        // The reference widths are taken with steps made but no guess yet, while the computer's
        // lines are still hidden.
        steps(40);
        QCoreApplication::processEvents();
        const int column = page->panel()->control_container_frame->width();
        const int inner = page->panel()->scrollable_frame->width();
        for (int game = 0; game < 6; ++game) {
            if (game > 0) QTest::mouseClick(group()->new_game_btn, Qt::LeftButton);
            steps(40);
            // Six games click options 0, 1, 2, 3, 0, 1, so each button is used at least once.
            guess(game % 4);
            QCOMPARE(shown_lines().size(), 3);
            // Pending layout work has to run before measuring, or the old geometry would be
            // compared.
            QCoreApplication::processEvents();
            QCOMPARE(page->panel()->control_container_frame->width(), column);
            QCOMPARE(page->panel()->scrollable_frame->width(), inner);
            for (QLabel* label : group()->computer_labels) {
                // QRect::right() is left + width - 1, so a label ending at the edge of a 300 pixel
                // frame gives 299 and passes.
                const QRect on_panel(label->mapTo(page->panel()->scrollable_frame, QPoint(0, 0)), label->size());
                QVERIFY2(on_panel.right() < inner, qPrintable(label->text()));
                // Lays the text out again with word wrap in the label's own contents rectangle; a
                // greater height would cut off the last row, a greater width an unbreakable word.
                const QRect needed =
                    label->fontMetrics().boundingRect(label->contentsRect(), Qt::TextWordWrap | int(label->alignment()),
                                                      label->text());
                QVERIFY2(needed.height() <= label->contentsRect().height() &&
                             needed.width() <= label->contentsRect().width(),
                         qPrintable(label->text()));
            }
        }
        set_screen_size_override(QSize(1920, 1080));
    }

    void lines_follow_the_walk_and_its_reset()
    {
        steps(5);
        guess(1);
        QCOMPARE(page->game().computer.posterior().steps(), 5LL);
        steps(30);
        // The 30 steps made after the guess reach the posterior too: 5 + 30.
        QCOMPARE(page->game().computer.posterior().steps(), 35LL);
        // After 35 steps the likelihood is nearly always sure; the line says from which step.
        const auto since = page->game().computer.posterior().confident_since();
        // confident_since() may be empty, as the steps are random; the text is then not checked.
        if (since) QCOMPARE(shown_lines()[1], QStringLiteral("Уверенность 95% — с шага %1").arg(*since));

        QTest::mouseClick(page->panel()->reset_btn, Qt::LeftButton);
        const QString first_option = group()->guess_buttons[0]->text();
        const QStringList lines = shown_lines();
        QCOMPARE(lines.size(), 3);
        // The reset keeps the lines visible but clears the evidence: four equal options at 25%
        // each, with the first one named on a tie.
        QCOMPARE(lines[0], QStringLiteral("🤖 Компьютер: %1 — 25%").arg(first_option));
        QCOMPARE(lines[1], QStringLiteral("Уверенность 95% не достигнута"));
    }

    void no_steps_counts_wrong_and_a_new_game_hides_the_lines()
    {
        guess(0);
        // With no steps the computer is undecided, so its game is lost even if the first option
        // happens to be the hidden mode.
        QCOMPARE(shown_lines()[2], QStringLiteral("🤖 Счет компьютера: 0/1"));
        QTest::mouseClick(group()->new_game_btn, Qt::LeftButton);
        QVERIFY(shown_lines().isEmpty());
        steps(3);
        QVERIFY(shown_lines().isEmpty());
        guess(2);
        // Only the number of games is fixed here; after three steps the computer may be right or
        // wrong.
        QVERIFY(shown_lines()[2].endsWith(QStringLiteral("/2")));
        QCOMPARE(page->game().computer.games(), page->game().games_played);
    }
};

QTEST_MAIN(TestComputerLines)
#include "test_computer_lines.moc"
