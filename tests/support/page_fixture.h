// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers shared by the page tests: a fake 1920 x 1080 screen, recorded message boxes and save
// dialogs, a simulation page in a window of its own (PageFixture), and choosing entries from
// drop-down lists the way a user does.
#pragma once

#include "ui/dialogs.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "pages/simulation/control_panel.h"
#include "pages/simulation/export_name_window.h"
#include "pages/simulation/game_group.h"
#include "pages/analysis/analysis_window.h"
#include "pages/ensemble/ensemble_window.h"
#include "pages/simulation/simulation_page.h"
#include "walk/laws/movement_mode.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct DialogRecorder {
    QList<ShownMessage> messages;
    QList<SaveDialogRequest> save_requests;
    // What the save dialog answers; empty means "cancelled".
    QString save_answer;
    // Runs inside a shown message box, as code run by the nested event loop would.
    std::function<void(const ShownMessage&)> while_shown;

    void install()
    {
        set_screen_size_override(QSize(1920, 1080));
        set_message_hook([this](const ShownMessage& message) {
            messages.append(message);
            if (while_shown) while_shown(message);
        });
        set_save_dialog_hook([this](const SaveDialogRequest& request) {
            save_requests.append(request);
            return save_answer;
        });
    }
    void clear()
    {
        messages.clear();
        save_requests.clear();
        save_answer.clear();
        while_shown = nullptr;
    }
};

inline QString display_text(MovementMode mode) { return to_qstring(display_name(mode)); }

// Chooses `text` from the list, as a click on the entry does (only `activated` makes it act). A
// missing list or entry fails the running test.
inline void choose(QComboBox* combo, const QString& text)
{
    QVERIFY2(combo, qPrintable(QStringLiteral("no drop-down to choose \"%1\" from").arg(text)));
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(QStringLiteral("no entry \"%1\" in the drop-down").arg(text)));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Runs the event loop until a timer armed now for `delay_ms` has fired. A step armed earlier with
// the same delay has had its turn by then, so a walk that did not move while this ran was not
// going to move. False only if the probe itself never fired within a generous limit.
inline bool wait_past_delay(int delay_ms)
{
    auto fired = std::make_shared<bool>(false);
    QTimer::singleShot(delay_ms, Qt::PreciseTimer, [fired] { *fired = true; });
    return QTest::qWaitFor([&] { return *fired; }, 60000);
}

// A simulation page filling a window of its own, without the rest of the program; `root` owns it.
// Its ensemble button opens the ensemble window, as in the program.
inline SimulationPage* build_page_in_window(std::unique_ptr<QWidget>& root, QSize size = {})
{
    root = std::make_unique<QWidget>();
    if (size.isValid()) root->resize(size);
    auto* layout = new QVBoxLayout(root.get());
    auto* page = new SimulationPage(root.get(), nullptr);
    page->set_ensemble_opener(&EnsembleWindow::open);
    page->set_analysis_opener(&AnalysisWindow::open);
    layout->addWidget(page);
    return page;
}

// The usual state of a page test, as a base of the test class: the recorder, and a fresh page in
// a window of its own for each test function.
struct PageFixture {
    DialogRecorder dialogs;
    std::unique_ptr<QWidget> root;
    SimulationPage* page = nullptr;

    // For initTestCase.
    void install_fixture() { dialogs.install(); }
    // For init: forgets what was recorded and builds a new page (in a window of `size`, if given).
    void rebuild_page(QSize size = {})
    {
        dialogs.clear();
        page = build_page_in_window(root, size);
    }
    // For cleanup.
    void drop_page()
    {
        root.reset();
        page = nullptr;
    }
};

// Whether a window the page opened has closed (deleted, or hidden) once deferred deletions ran.
template <typename Window>
bool closed(QPointer<Window>& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull() || !window->isVisible();
}

// Three steps of the page's walk (started with the start button's action), then a click on the
// export button: the name window it opened, or null. The walk is paused first unless
// `keep_running`.
inline ExportNameWindow* open_export_window_after_steps(SimulationPage* page, QWidget& root, bool keep_running)
{
    page->toggle_simulation();
    page->simulation_step();
    page->simulation_step();
    if (!keep_running) page->toggle_simulation();
    QTest::mouseClick(page->panel()->export_history_btn, Qt::LeftButton);
    const auto windows = root.findChildren<ExportNameWindow*>();
    return windows.isEmpty() ? nullptr : windows.last();
}
