// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Time of one zoom step of the theory page to 200 % and back from it, at the medium tier (the page
// fills the 1728 x 918 window of a 1920 x 1080 screen): the spread rendered afresh at the new size
// and the canvas repainted, as the user waits for it, on every spread of the shipped document in
// turn. Goal: under 150 ms per step. Prints min / median / max in ms. Run it from the repository
// root, where the page finds images/theory.pdf as the program does:
//   ./build/bench/theory_zoom_step [rounds]
#include "pages/theory/spread_canvas.h"
#include "pages/theory/theory_page.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void report(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %6.1f / %6.1f / %6.1f ms (min / median / max of %zu)\n", name, ms.front(), ms[ms.size() / 2],
                ms.back(), ms.size());
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    set_screen_size_override(QSize(1920, 1080));
    set_message_hook([](const ShownMessage& message) { std::fprintf(stderr, "%s\n", qPrintable(message.text)); });
    TheoryPage page(nullptr, nullptr);
    if (!page.has_document()) return 1;
    page.resize(1728, 918);
    page.show();
    settle(200);
    const QSize canvas = page.canvas()->canvas_size();
    std::printf("canvas %d x %d, %d pages\n", canvas.width(), canvas.height(), page.total_pages());
    const QPoint centre = page.canvas()->viewport()->rect().center();

    struct Step {
        const char* name;
        int from, to;
        std::vector<double> ms;
    } steps[] = {{"175 % -> 200 %", 175, 200, {}},
                 {"200 % -> 225 %", 200, 225, {}},
                 {"225 % -> 200 %", 225, 200, {}},
                 {"375 % -> 400 % (largest)", 375, 400, {}}};
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (int spread = 0; spread < page.total_pages(); spread += 2) {
            page.go_to_page(spread);  // the spread, drawn at the zoom before the step
            for (Step& step : steps) {
                page.set_zoom(step.from, centre);
                page.canvas()->viewport()->repaint();
                timer.start();
                page.set_zoom(step.to, centre);
                page.canvas()->viewport()->repaint();
                step.ms.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }
    for (const Step& step : steps) report(step.name, step.ms);
    return 0;
}
