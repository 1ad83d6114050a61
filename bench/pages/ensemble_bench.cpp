// Time of a whole ensemble run in the ensemble window, end to end: from the press of
// "▶️ Рассчитать" to the end of the run with the charts redrawn every 100 ms and at the end, offscreen
// at the medium tier. Per dimension (the Brownian modes of 1D, 2D, 3D and 8D) with 1 and 2 worker
// threads: min / median of R runs in wall-clock seconds, and the speed-up of the medians. Also the
// model alone (no window) for comparison.
//
//     ./build/bench/ensemble_bench                      # 10^4 walkers x 10^3 steps, 3 runs each
//     ./build/bench/ensemble_bench --walkers 10000 --steps 1000 --runs 5 --dims 2
//     ./build/bench/ensemble_bench --screenshot window.png   # 1 000 walkers in 2D, then a picture
#include "pages/ensemble/ensemble_window.h"
#include "ui/screen.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

MovementMode mode_of_dimension(int dimension)
{
    switch (dimension) {
    case 1: return MovementMode::BROWNIAN_1D;
    case 3: return MovementMode::BROWNIAN_3D;
    case 8: return MovementMode::BROWNIAN_8D;
    default: return MovementMode::BROWNIAN_2D;
    }
}

EnsembleSettings settings_for(int dimension, int threads)
{
    EnsembleSettings s;
    s.mode = mode_of_dimension(dimension);
    s.dimension = dimension;
    s.threads = threads;
    return s;
}

double window_run(int dimension, int threads, int walkers, int steps)
{
    auto* window = new EnsembleWindow(nullptr, settings_for(dimension, threads));
    window->show();
    QCoreApplication::processEvents();
    window->set_walkers(std::uint64_t(walkers));
    window->set_steps(steps);
    window->set_seed_text(QStringLiteral("1"));
    QEventLoop loop;
    QObject::connect(window, &EnsembleWindow::run_finished, &loop, &QEventLoop::quit);
    const auto start = Clock::now();
    window->button(EnsembleWindow::Button::RUN)->click();
    loop.exec();
    QCoreApplication::processEvents();  // the last redraw's queued replots
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    delete window;
    return seconds;
}

double model_run(int dimension, int threads, int walkers, int steps)
{
    EnsembleSettings s = settings_for(dimension, threads);
    s.walkers = std::uint64_t(walkers);
    s.steps = steps;
    const auto start = Clock::now();
    const EnsembleStatistics result = run_ensemble(s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (result.walkers() != std::uint64_t(walkers)) std::abort();
    return seconds;
}

// The window after a run of 1 000 walkers of 1 000 steps in 2D (dry friction), as a picture.
int screenshot(const char* path)
{
    auto* window = new EnsembleWindow(nullptr, settings_for(2, 0));
    window->show();
    window->set_seed_text(QStringLiteral("2026"));
    QEventLoop loop;
    QObject::connect(window, &EnsembleWindow::run_finished, &loop, &QEventLoop::quit);
    window->button(EnsembleWindow::Button::RUN)->click();
    loop.exec();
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
    std::string dims = "1,2,3,8";
    const char* picture = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--walkers") == 0) walkers = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--steps") == 0) steps = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--dims") == 0) dims = argv[i + 1];
        if (std::strcmp(argv[i], "--screenshot") == 0) picture = argv[i + 1];
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    set_screen_size_override(QSize(1920, 1080));
    if (picture) return screenshot(picture);
    std::printf("%d walkers x %d steps, %d runs; seconds min / median\n", walkers, steps, runs);
    std::printf("| dim | window, 1 thread | window, 2 threads | speed-up | model, 1 thread | model, 2 threads | speed-up |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (char c : dims) {
        if (c < '1' || c > '9') continue;
        const int d = c - '0';
        const Summary w1 = measure(runs, [&] { return window_run(d, 1, walkers, steps); });
        const Summary w2 = measure(runs, [&] { return window_run(d, 2, walkers, steps); });
        const Summary m1 = measure(runs, [&] { return model_run(d, 1, walkers, steps); });
        const Summary m2 = measure(runs, [&] { return model_run(d, 2, walkers, steps); });
        std::printf("| %dD | %.3f / %.3f | %.3f / %.3f | %.2f | %.3f / %.3f | %.3f / %.3f | %.2f |\n", d, w1.min,
                    w1.median, w2.min, w2.median, w1.median / w2.median, m1.min, m1.median, m2.min, m2.median,
                    m1.median / m2.median);
        std::fflush(stdout);
    }
    return 0;
}
