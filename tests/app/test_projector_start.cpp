// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The projector mode at the start: --presenter starts in it without storing it, a stored choice
// starts in it too, and the start page's and the control panel's toggles show the one state.
#include "app/main_app.h"
#include "pages/simulation/simulation_page.h"
#include "pages/start_page.h"
#include "support/app_test_support.h"
#include "support/settings_fixture.h"
#include "ui/projector_mode.h"

#include <QAbstractButton>
#include <QtTest>

class ProjectorStartTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ProjectorMode::instance().set_on(false); }
    void starts_in_the_mode_data();
    void starts_in_the_mode();
};

void ProjectorStartTest::starts_in_the_mode_data()
{
    QTest::addColumn<bool>("presenter");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("neither") << false << false << false;
    QTest::newRow("--presenter") << true << false << true;
    QTest::newRow("stored") << false << true << true;
    QTest::newRow("both") << true << true << true;
}

void ProjectorStartTest::starts_in_the_mode()
{
    QFETCH(bool, presenter);
    QFETCH(bool, stored);
    QFETCH(bool, on);
    const ScratchWorkingDir scratch;
    const ScratchSettings settings;
    AppSettings().set_projector_mode(stored);
    MessageRecorder messages;
    QWidget root;
    LaunchOptions options;
    options.presenter = presenter;
    MainApp app(&root, options);
    QCOMPARE(ProjectorMode::instance().on(), on);
    auto* start = app.start_page();
    auto* simulation = app.simulation_page();
    QAbstractButton* panel_toggle = nullptr;
    for (QAbstractButton* button : simulation->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("📽 Режим проектора")) panel_toggle = button;
    QVERIFY(panel_toggle);
    QCOMPARE(start->projector_toggle()->isChecked(), on);
    QCOMPARE(panel_toggle->isChecked(), on);
    // --presenter is for this run: the stored choice stays as it was.
    QCOMPARE(AppSettings().projector_mode(), stored);

    // A click in one place turns the mode over everywhere and is stored.
    start->projector_toggle()->click();
    QCOMPARE(ProjectorMode::instance().on(), !on);
    QCOMPARE(panel_toggle->isChecked(), !on);
    QCOMPARE(AppSettings().projector_mode(), !on);
}

QTEST_MAIN(ProjectorStartTest)
#include "test_projector_start.moc"
