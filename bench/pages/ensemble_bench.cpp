// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Time of a whole ensemble run in the ensemble window, end to end: from the press of
// "▶️ Рассчитать" to the end of the run with the charts redrawn every 100 ms and at the end, offscreen
// at the medium tier; and the model alone (run_ensemble, no window). Per mode with 1 and 2 worker
// threads: min / median of R runs in wall-clock seconds, the speed-ups of the medians, and the
// model's best time per step and thread in nanoseconds. Modes: 1d, 2d, 3d, 8d (the Brownian modes
// with dry friction in 1D and 2D; 2dd the viscous one), custom (a drawn hump in 2D), mouse, cheetah, crawl (in 2D).
//
//     ./build/bench/ensemble_bench                      # 10^4 walkers x 10^3 steps, 3 runs each
//     ./build/bench/ensemble_bench --walkers 100000 --steps 10000 --runs 3 --modes 2d
//     ./build/bench/ensemble_bench --walkers 100000 --steps 10000 --watch 2d
//         a window run with 2 threads stopped after 2 s: the longest wait of the GUI thread's 10 ms
//         timer, the gaps between chart updates, the time "⏹️ Стоп" takes; then a whole run: its
//         time, the GUI thread's CPU time in it, and the resident memory
//     ./build/bench/ensemble_bench --screenshot window.png   # 1 000 walkers in 2D, then a picture
//     ./build/bench/ensemble_bench --screenshot window.png --screen 1366x768   # at another tier
//     ./build/bench/ensemble_bench --screenshot walls.png --condition wall=10 --walkers 10000
//         --steps 1000 --modes 2d --log 1   # under laboratory conditions (the lesson files' keys)
//     ./build/bench/ensemble_bench --screenshot answer.png --predict 0,05   # a prediction, revealed
#include "pages/ensemble/ensemble_window.h"
#include "ui/screen.h"
#include "walk/ensemble/condition_table.h"

#if __has_include("walk/ensemble/ensemble_kernel.h")
#include "walk/ensemble/ensemble_kernel.h"
#endif

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool settings_for(const std::string& name, int threads, EnsembleSettings& s)
{
    s = EnsembleSettings{};
    s.threads = threads;
    s.dimension = 2;
    if (name == "1d") {
        s.mode = MovementMode::BROWNIAN_1D;
        s.dimension = 1;
    } else if (name == "2d") {
        s.mode = MovementMode::BROWNIAN_2D;
    } else if (name == "2dd") {
        s.mode = MovementMode::BROWNIAN_2DD;
    } else if (name == "3d") {
        s.mode = MovementMode::BROWNIAN_3D;
        s.dimension = 3;
    } else if (name == "8d") {
        s.mode = MovementMode::BROWNIAN_8D;
        s.dimension = 8;
    } else if (name == "custom") {
        s.mode = MovementMode::CUSTOM;
        s.custom = CustomDistribution({{1.0, 0.0}, {3.0, 1.0}, {5.0, 0.0}});
    } else if (name == "mouse") {
        s.mode = MovementMode::MOUSE;
    } else if (name == "cheetah") {
        s.mode = MovementMode::CHEETAH;
    } else if (name == "crawl") {
        s.mode = MovementMode::CRAWLING_FLY;
    } else {
        return false;
    }
    return true;
}

EnsembleWindow* ready_window(const EnsembleSettings& s, int walkers, int steps)
{
    auto* window = new EnsembleWindow(nullptr, s);
    window->show();
    QCoreApplication::processEvents();
    window->set_walkers(std::uint64_t(walkers));
    window->set_steps(steps);
    window->set_seed_text(QStringLiteral("1"));
    return window;
}

double window_run(const EnsembleSettings& s, int walkers, int steps)
{
    EnsembleWindow* window = ready_window(s, walkers, steps);
    QEventLoop loop;
    QObject::connect(window, &EnsembleWindow::run_finished, &loop, &QEventLoop::quit);
    const auto start = Clock::now();
    window->button(EnsembleWindow::Button::RUN)->click();
    loop.exec();
    QCoreApplication::processEvents();  // the last redraw's queued replots
    const double seconds = seconds_since(start);
    delete window;
    return seconds;
}

double model_run(EnsembleSettings s, int walkers, int steps)
{
    s.walkers = std::uint64_t(walkers);
    s.steps = steps;
    const auto start = Clock::now();
    const EnsembleStatistics result = run_ensemble(s);
    const double seconds = seconds_since(start);
    if (result.walkers() != std::uint64_t(walkers)) std::abort();
    return seconds;
}

double resident_mib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// CPU seconds of the calling thread (the GUI thread here).
double thread_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double peak_resident_mib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One run with 2 threads, watched from the GUI thread: a 10 ms timer's longest wait, the gaps
// between the moments the window's statistics grow, "⏹️ Стоп" after 2 s (the time the click takes,
// which waits for the workers), then a second whole run for the memory.
int watch(const EnsembleSettings& s, int walkers, int steps)
{
    const double before = resident_mib();
    EnsembleWindow* window = ready_window(s, walkers, steps);
    double longest_tick = 0.0, longest_gap = 0.0, peak_during = 0.0;
    std::vector<double> gaps;
    auto last_tick = Clock::now(), last_growth = Clock::now();
    std::uint64_t seen = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest_tick = std::max(longest_tick, std::chrono::duration<double>(now - last_tick).count());
        last_tick = now;
        if (window->statistics().walkers() != seen) {
            seen = window->statistics().walkers();
            const double gap = std::chrono::duration<double>(now - last_growth).count();
            gaps.push_back(gap);
            longest_gap = std::max(longest_gap, gap);
            last_growth = now;
        }
        peak_during = std::max(peak_during, resident_mib());
    });
    window->button(EnsembleWindow::Button::RUN)->click();
    last_tick = last_growth = Clock::now();
    ticker.start(10);
    QEventLoop wait_two;
    QTimer::singleShot(2000, &wait_two, &QEventLoop::quit);
    wait_two.exec();
    const auto press = Clock::now();
    window->button(EnsembleWindow::Button::RUN)->click();
    const double stop_seconds = seconds_since(press);
    ticker.stop();
    std::sort(gaps.begin(), gaps.end());
    std::printf(
        "2 s of a %d x %d run: walkers done %llu; GUI 10 ms timer's longest wait %.1f ms; chart updates %zu, "
        "gaps median %.1f ms, longest %.1f ms; \"Стоп\" took %.1f ms\n",
        walkers, steps, (unsigned long long)window->statistics().walkers(), longest_tick * 1e3, gaps.size(),
        gaps.empty() ? 0.0 : gaps[gaps.size() / 2] * 1e3, longest_gap * 1e3, stop_seconds * 1e3);
    QEventLoop loop;
    QObject::connect(window, &EnsembleWindow::run_finished, &loop, &QEventLoop::quit);
    const auto start = Clock::now();
    const double gui_before = thread_cpu_seconds();
    window->button(EnsembleWindow::Button::RUN)->click();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak_during = std::max(peak_during, resident_mib()); });
    sampler.start(50);
    loop.exec();
    const double whole = seconds_since(start);
    std::printf(
        "whole run: %.2f s, of which the GUI thread computed %.2f s; resident memory before the window "
        "%.0f MiB, at most %.0f MiB while it ran (process peak %.0f MiB)\n",
        whole, thread_cpu_seconds() - gui_before, before, peak_during, peak_resident_mib());
    delete window;
    return 0;
}

// The window after a run (by default 1 000 walkers of 1 000 steps in 2D, dry friction) under
// `conditions`, as a picture.
int screenshot(const char* path, const std::string& mode, int walkers, int steps, const EnsembleConditions& conditions,
               bool log_axes, const char* prediction)
{
    EnsembleSettings s;
    if (!settings_for(mode, 0, s)) return 2;
    auto* window = new EnsembleWindow(nullptr, s);
    window->show();
    window->set_seed_text(QStringLiteral("2026"));
    window->set_walkers(std::uint64_t(walkers));
    window->set_steps(steps);
    window->set_conditions(conditions);
    window->set_log_axes(log_axes);
    if (prediction) {
        window->set_predict_first(true);
        window->set_prediction_text(QString::fromLocal8Bit(prediction));
    }
    QEventLoop loop;
    QObject::connect(window, &EnsembleWindow::run_finished, &loop, &QEventLoop::quit);
    window->button(EnsembleWindow::Button::RUN)->click();
    loop.exec();
    if (prediction) window->reveal_answer();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const bool saved = window->grab().save(QString::fromLocal8Bit(path));
    delete window;
    return saved ? 0 : 1;
}

struct Summary {
    double min, median;
};

template <typename F>
Summary measure(int runs, F f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) t.push_back(f());
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2]};
}

}  // namespace

int main(int argc, char** argv)
{
    int walkers = 10000, steps = 1000, runs = 3;
    bool sized = false, log_axes = false;
    EnsembleConditions conditions;
    std::string modes = "1d,2d,3d,8d,custom,mouse";
    const char* picture = nullptr;
    const char* watched = nullptr;
    const char* prediction = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--walkers") == 0) walkers = std::atoi(argv[i + 1]), sized = true;
        if (std::strcmp(argv[i], "--steps") == 0) steps = std::atoi(argv[i + 1]), sized = true;
        if (std::strcmp(argv[i], "--predict") == 0) prediction = argv[i + 1];
        if (std::strcmp(argv[i], "--log") == 0) log_axes = std::atoi(argv[i + 1]) != 0;
        if (std::strcmp(argv[i], "--condition") == 0) {
            const std::string pair = argv[i + 1];
            const std::size_t equals = pair.find('=');
            const ConditionDescription* known =
                equals == std::string::npos ? nullptr : condition_by_key(std::string_view(pair).substr(0, equals));
            if (known) conditions.*(known->field) = std::atof(pair.c_str() + equals + 1);
            if (!known) {
                std::fprintf(stderr, "unknown condition: %s\n", pair.c_str());
                return 2;
            }
        }
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--modes") == 0) modes = argv[i + 1];
        if (std::strcmp(argv[i], "--screenshot") == 0) picture = argv[i + 1];
        if (std::strcmp(argv[i], "--watch") == 0) watched = argv[i + 1];
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QSize screen(1920, 1080);
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--screen") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &screen.rwidth(), &screen.rheight());
    set_screen_size_override(screen);
    if (picture)
        return screenshot(picture, modes.find(',') == std::string::npos ? modes : "2d", sized ? walkers : 1000,
                          sized ? steps : 1000, conditions, log_axes, prediction);
    if (watched) {
        EnsembleSettings s;
        if (!settings_for(watched, 2, s)) return 2;
        return watch(s, walkers, steps);
    }
#if __has_include("walk/ensemble/ensemble_kernel.h")
    std::printf("vector path: %s\n", vector_kernel_target());
#endif
    std::printf("%d walkers x %d steps, %d runs; seconds min / median\n", walkers, steps, runs);
    std::printf(
        "| mode | window, 1 thread | window, 2 threads | speed-up | model, 1 thread | model, 2 threads | "
        "speed-up | model ns per step and thread, 1 / 2 threads |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    std::stringstream names(modes);
    std::string name;
    while (std::getline(names, name, ',')) {
        EnsembleSettings one, two;
        if (!settings_for(name, 1, one) || !settings_for(name, 2, two)) {
            std::fprintf(stderr, "unknown mode %s\n", name.c_str());
            return 2;
        }
        const Summary w1 = measure(runs, [&] { return window_run(one, walkers, steps); });
        const Summary w2 = measure(runs, [&] { return window_run(two, walkers, steps); });
        const Summary m1 = measure(runs, [&] { return model_run(one, walkers, steps); });
        const Summary m2 = measure(runs, [&] { return model_run(two, walkers, steps); });
        const double per_step = 1e9 / (double(walkers) * double(steps));
        std::printf("| %s | %.3f / %.3f | %.3f / %.3f | %.2f | %.3f / %.3f | %.3f / %.3f | %.2f | %.1f / %.1f |\n",
                    name.c_str(), w1.min, w1.median, w2.min, w2.median, w1.median / w2.median, m1.min, m1.median,
                    m2.min, m2.median, m1.median / m2.median, m1.min * per_step, 2.0 * m2.min * per_step);
        std::fflush(stdout);
    }
    return 0;
}
