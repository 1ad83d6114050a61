// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of one complete step of the real simulation page (record keeping, labels, the four charts
// replotted and painted) at growing walk lengths, at the medium tier's window size; the resident
// memory per recorded step in 2D; the worst single step over a long run; and, with --startup, the
// time from process start to the start page being shown.
//
// Usage: page_step_bench [--steps K = 300] [--rounds R = 3] [--worst K = 10000] [--modes 1D,2D,3D,8D,CUSTOM]
//                        [--lengths 1000,1000000] (a subset of 10^3..10^6, for profiling one length)
//                        [--ballast MB] (holds that much touched memory throughout: tells costs that
//                        grow with the walk from costs that grow with the process's size)
//        page_step_bench --moving K [--modes ...] [--repeat R = 1] [--trace]: the worst single step
//                        of K steps from 10^6 records while the charts' limits keep moving (every
//                        500th step jumps farther than the walk has been), R times per mode
//        page_step_bench --startup [runs = 5]
//        page_step_bench --fast-forward [rounds = 3] [--modes ...]: "+1 000 000 шагов" on an empty
//                        walk, to the charts painted
//        page_step_bench --screenshot file.png [mode = 2D]: the window after "+1 000 000 шагов"
//        page_step_bench --analysis-screenshot prefix [mode = 2D]: the trajectory analysis window after
//                        10^4 steps (prefix-1e4.png) and after "+1 000 000 шагов" more (prefix-1e6.png)
//        page_step_bench --presses [P = 10]: "+1 000 000 шагов" P times in 2D (a walk of P * 10^6
//                        records): the time of each press and the resident memory
//        page_step_bench --export [rounds = 3]: the history file of 10^6 2D records, written to a
//                        temporary folder, and the growth of the resident memory while it is written
#include "app/main_app.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "pages/simulation/control_panel.h"
#include "pages/simulation/simulation_page.h"
#include "charts/kit/chart_style.h"
#include "charts/trajectory/space_view.h"
#include "charts/trajectory/trajectory_chart.h"
#include "ui/streamed_file.h"
#include "walk/files/byte_sink.h"
#include "walk/particle/allocator_policy.h"
#include "walk/files/history_file.h"
#include "walk/laws/random_source.h"
#include "walk/particle/walk.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <atomic>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

struct Case {
    const char* name;
    MovementMode mode;
};

const Case cases[] = {{"1D", MovementMode::BROWNIAN_1D},
                      {"2D", MovementMode::BROWNIAN_2D},
                      {"3D", MovementMode::BROWNIAN_3D},
                      {"8D", MovementMode::BROWNIAN_8D},
                      {"CUSTOM", MovementMode::CUSTOM}};

// The shipped images are looked up from the working directory: the checkout's root.
void enter_source_dir() { std::filesystem::current_path(SKITALIYA_SOURCE_DIR); }

void use_offscreen_platform()
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Seconds since the process started, from the kernel's start time and the uptime.
double seconds_since_process_start()
{
    std::ifstream uptime_file("/proc/uptime");
    double uptime = 0;
    uptime_file >> uptime;
    std::ifstream stat_file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold spaces) start behind the last ')'.
    std::size_t at = stat.rfind(')') + 2;
    unsigned long long start_ticks = 0;
    for (int field = 3; field <= 22; ++field) {
        const std::size_t end = stat.find(' ', at);
        if (field == 22) start_ticks = std::stoull(stat.substr(at, end - at));
        at = end + 1;
    }
    return uptime - double(start_ticks) / double(sysconf(_SC_CLK_TCK));
}

long status_kib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

long resident_kib() { return status_kib("VmRSS:"); }

// Sets the peak resident size (VmHWM) back to the present one.
void reset_resident_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Time the hypervisor gave this machine's processors to others, summed over them, ms (10 ms
// ticks): a step that it overlaps may be slow for reasons outside the program.
double host_steal_ms()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    unsigned long long user, nice, system, idle, iowait, irq, softirq, steal = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    return double(steal) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The time, ms, in which this thread could not run a 1 ms timer's signal handler: every gap between
// two runs of the handler beyond its millisecond counts. The thread runs the handler as soon as it
// is on a processor, even while it waits for something, so this is time it lost to other tasks or
// to a paused virtual processor, not time it worked.
class StallWatch {
public:
    StallWatch()
    {
        struct sigaction action {};
        action.sa_handler = &StallWatch::tick;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGRTMIN, &action, nullptr);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGRTMIN;
        event._sigev_un._tid = int(syscall(SYS_gettid));
        timer_create(CLOCK_MONOTONIC, &event, &timer_);
        const itimerspec every_ms{{0, 1'000'000}, {0, 1'000'000}};
        timer_settime(timer_, 0, &every_ms, nullptr);
    }
    ~StallWatch() { timer_delete(timer_); }
    void restart()
    {
        last_ns_.store(now_ns());
        lost_ns_.store(0);
    }
    double lost_ms() const { return double(lost_ns_.load() + beyond_period(now_ns() - last_ns_.load())) / 1e6; }

private:
    static long long now_ns()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
    }
    // Gaps up to half a period late are the timer's own jitter.
    static long long beyond_period(long long gap) { return gap > 1'500'000 ? gap - 1'000'000 : 0; }
    static void tick(int)
    {
        const long long now = now_ns();
        lost_ns_.store(lost_ns_.load() + beyond_period(now - last_ns_.load()));
        last_ns_.store(now);
    }
    static inline std::atomic<long long> last_ns_{0}, lost_ns_{0};
    timer_t timer_{};
};

double thread_cpu_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

class PaintSpy : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

int startup_once(int argc, char** argv)
{
    const double before_main = seconds_since_process_start();
    QElapsedTimer clock;
    clock.start();
    keep_large_blocks_mapped();  // as the program's entry point does
    use_offscreen_platform();
    enter_source_dir();
    QApplication app(argc, argv);
    QWidget root;
    MainApp main_app(&root);
    PaintSpy spy;
    QWidget* start = main_app.page(PageId::START);
    start->installEventFilter(&spy);
    root.show();
    while (!spy.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("%.1f\n", 1000.0 * before_main + double(clock.nsecsElapsed()) / 1e6);
    return 0;
}

int startup(int runs)
{
    // Each run is a fresh process: the path of this program, not of the shell that popen starts.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' --startup-once 2>/dev/null";
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        FILE* child = popen(command.c_str(), "r");
        double value = -1;
        if (child && std::fscanf(child, "%lf", &value) != 1) value = -1;
        if (child) pclose(child);
        ms.push_back(value);
    }
    std::printf("start page shown after (ms):");
    for (double v : ms) std::printf(" %.0f", v);
    std::sort(ms.begin(), ms.end());
    std::printf("  | median %.0f, max %.0f\n", ms[ms.size() / 2], ms.back());
    return 0;
}

struct Bench {
    QWidget root;
    MainApp app{&root};
    SimulationPage* page = nullptr;

    Bench()
    {
        root.resize(1728, 918);
        root.show();
        app.show_page(PageId::SIMULATION);
        page = app.simulation_page();
        settle();
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    void choose(MovementMode mode)
    {
        const int index = page->panel()->mode_var->findText(to_qstring(display_name(mode)));
        page->panel()->mode_var->setCurrentIndex(index);
        page->on_mode_change();
        if (mode == MovementMode::CUSTOM) {
            page->on_dimension_change(2);
            page->apply_custom_distribution(CustomDistribution({{0, 0.2}, {2, 1}, {6, 0.1}}));
        }
        page->set_animation_delay(1 << 30);
        settle();
    }
    void fill_to(std::size_t n)
    {
        // The walk is filled the way the page fills it: a fast-forward, waited for.
        const std::size_t have = page->walk().record_count();
        if (have >= n) return;
        page->fast_forward((long long)(n - have));
        while (page->fast_forwarding()) QCoreApplication::processEvents();
    }
    // One step as the timer would run it, and everything it queues: wall time; `cpu_ms` gets the
    // time this thread ran, which a busy machine does not inflate.
    double step_ms(double* cpu_ms = nullptr)
    {
        const double cpu0 = thread_cpu_ms();
        QElapsedTimer t;
        t.start();
        if (page->running()) page->simulation_step();
        else page->toggle_simulation();  // starts the loop with one step
        settle();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (cpu_ms) *cpu_ms = thread_cpu_ms() - cpu0;
        page->step_timer()->stop();
        return ms;
    }
};

struct Stats {
    double min, median, max;
};

Stats stats_of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

int run(int steps, int rounds, int worst_steps, const std::string& only, const std::string& only_lengths)
{
    set_screen_size_override(QSize(1920, 1080));
    Bench bench;
    const std::size_t lengths[] = {1000, 10000, 100000, 1000000};
    // First, while no walk has grown yet: a reset keeps the records' capacity.
    if (only.empty() || only.find("2D") != std::string::npos) {
        bench.choose(MovementMode::BROWNIAN_2D);
        bench.step_ms();
        const long before = resident_kib();
        bench.fill_to(1000000);
        bench.step_ms();
        const long after = resident_kib();
        bench.page->reset_simulation();
        std::printf("resident memory per recorded step in 2D (10^6 steps, charts included): %.1f bytes\n",
                    double(after - before) * 1024.0 / 1e6);
    }

    // The lengths are measured in rounds, each growing a fresh walk through all of them, so that a
    // machine that slows down or speeds up over minutes weighs on every length alike.
    const int per_round = std::max(1, steps / rounds);
    std::printf("step of the page, ms: min / median / max over %d steps (%d rounds of %d)\n", per_round * rounds,
                rounds, per_round);
    std::printf("%-7s %22s %22s %22s %22s %8s %10s %9s %12s\n", "mode", "N=1e3", "N=1e4", "N=1e5", "N=1e6", "1e6/1e3",
                "worst@1e5", "(cpu)", "redraw@1e6");
    std::vector<std::size_t> chosen;
    for (std::size_t at = 0; at < only_lengths.size();) {
        const std::size_t comma = std::min(only_lengths.find(',', at), only_lengths.size());
        chosen.push_back(std::size_t(std::atoll(only_lengths.substr(at, comma - at).c_str())));
        at = comma + 1;
    }
    const auto measured = [&](std::size_t n) {
        return chosen.empty() || std::find(chosen.begin(), chosen.end(), n) != chosen.end();
    };
    for (const Case& c : cases) {
        if (!only.empty() && only.find(c.name) == std::string::npos) continue;
        bench.choose(c.mode);
        std::printf("%-7s", c.name);
        std::fflush(stdout);
        std::vector<std::vector<double>> ms(std::size(lengths));
        double full_redraw = 0;
        for (int round = 0; round < rounds; ++round) {
            bench.page->reset_simulation();
            for (std::size_t i = 0; i < std::size(lengths); ++i) {
                if (!measured(lengths[i])) continue;
                bench.fill_to(lengths[i]);
                // The first step catches up with every record and redraws the charts from scratch.
                if (lengths[i] == 1000000) full_redraw = std::max(full_redraw, bench.step_ms());
                for (int w = 0; w < 2; ++w) bench.step_ms();
                for (int k = 0; k < per_round; ++k) ms[i].push_back(bench.step_ms());
            }
        }
        double first_median = 0, last_median = 0;
        for (std::size_t i = 0; i < std::size(lengths); ++i) {
            if (ms[i].empty()) {
                std::printf(" %22s", "-");
                continue;
            }
            const Stats s = stats_of(ms[i]);
            if (first_median == 0) first_median = s.median;
            last_median = s.median;
            std::printf(" %6.2f / %6.2f / %6.1f", s.min, s.median, s.max);
        }
        std::printf(" %7.2fx", last_median / first_median);
        bench.page->reset_simulation();
        double worst = 0, worst_cpu = 0;
        if (worst_steps > 0) {
            bench.fill_to(100000);
            bench.step_ms();
            for (int k = 0; k < worst_steps; ++k) {
                double cpu = 0;
                worst = std::max(worst, bench.step_ms(&cpu));
                worst_cpu = std::max(worst_cpu, cpu);
            }
        }
        std::printf(" %10.1f %9.1f %12.1f\n", worst, worst_cpu, full_redraw);
        bench.page->reset_simulation();
        Bench::settle();
    }

    return 0;
}

std::string stats_text(const std::vector<double>& v)
{
    const Stats s = stats_of(v);
    char text[64];
    std::snprintf(text, sizeof text, "%.0f / %.0f / %.0f", s.min, s.median, s.max);
    return text;
}

// "+1 000 000 шагов" from an empty walk, until the charts are painted: wall and GUI-thread CPU
// time, ms.
int fast_forward(int rounds, const std::string& only)
{
    set_screen_size_override(QSize(1920, 1080));
    Bench bench;
    std::printf("fast-forward of 10^6 steps from an empty walk, charts included, ms: min / median / max of %d\n",
                rounds);
    std::printf("%-7s %22s %22s\n", "mode", "wall", "cpu");
    for (const Case& c : cases) {
        if (!only.empty() && only.find(c.name) == std::string::npos) continue;
        bench.choose(c.mode);
        std::vector<double> wall, cpu;
        for (int r = 0; r < rounds; ++r) {
            bench.page->reset_simulation();
            Bench::settle();
            const double cpu0 = thread_cpu_ms();
            QElapsedTimer t;
            t.start();
            bench.page->fast_forward(1'000'000);
            while (bench.page->fast_forwarding()) QCoreApplication::processEvents(QEventLoop::AllEvents);
            Bench::settle();
            wall.push_back(double(t.nsecsElapsed()) / 1e6);
            cpu.push_back(thread_cpu_ms() - cpu0);
        }
        std::printf("%-7s %22s %22s\n", c.name, stats_text(wall).c_str(), stats_text(cpu).c_str());
        std::fflush(stdout);
        bench.page->reset_simulation();
    }
    return 0;
}

// "+1 000 000 шагов" pressed `presses` times in 2D, each to the charts painted: the time of each
// press and the resident memory after it.
int fast_forward_presses(int presses)
{
    set_screen_size_override(QSize(1920, 1080));
    Bench bench;
    bench.choose(MovementMode::BROWNIAN_2D);
    const long before = resident_kib();
    std::printf("presses of \"+1 000 000 шагов\" in 2D: records, wall ms, resident MB (growth per record, bytes)\n");
    for (int press = 0; press < presses; ++press) {
        QElapsedTimer t;
        t.start();
        bench.page->fast_forward(1'000'000);
        while (bench.page->fast_forwarding()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        Bench::settle();
        const std::size_t records = bench.page->walk().record_count();
        const long now = resident_kib();
        std::printf("%10zu %8.0f %8.0f (%.1f)\n", records, double(t.nsecsElapsed()) / 1e6, double(now) / 1024.0,
                    double(now - before) * 1024.0 / double(records));
        std::fflush(stdout);
    }
    return 0;
}

// The window after "+1 000 000 шагов" from an empty walk (2D unless another mode is named), saved
// as a picture.
int fast_forward_screenshot(const char* path, const std::string& mode)
{
    set_screen_size_override(QSize(1920, 1080));
    Bench bench;
    bench.choose(MovementMode::BROWNIAN_2D);
    for (const Case& c : cases)
        if (mode == c.name) bench.choose(c.mode);
    bench.page->fast_forward(1'000'000);
    while (bench.page->fast_forwarding()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The paths' rebuilds for the new limits go on a frame apart: a second covers them.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool saved = bench.root.grab().save(QString::fromLocal8Bit(path));
    std::printf("%s %s\n", saved ? "saved" : "could not save", path);
    return saved ? 0 : 1;
}

// The analysis window of a walk of 10^4 steps and of the same walk 10^6 steps on, as pictures.
int analysis_screenshots(const std::string& prefix, const std::string& mode)
{
    set_screen_size_override(QSize(1920, 1080));
    Bench bench;
    bench.choose(MovementMode::BROWNIAN_2D);
    for (const Case& c : cases)
        if (mode == c.name) bench.choose(c.mode);
    bool ok = true;
    QWidget* window = nullptr;
    for (long long steps : {10'000LL, 1'000'000LL}) {
        bench.page->fast_forward(steps);
        while (bench.page->fast_forwarding()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!window) window = bench.page->open_analysis_window();
        if (!window) return 1;
        // The window polls four times a second and analyses long walks on a worker thread.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString path = QString::fromStdString(prefix + (steps == 10'000 ? "-1e4.png" : "-1e6.png"));
        const bool saved = window->grab().save(path);
        std::printf("%s %s (%zu records)\n", saved ? "saved" : "could not save", qPrintable(path),
                    bench.page->walk().record_count());
        ok = ok && saved;
    }
    return ok ? 0 : 1;
}

// The history file of 10^6 2D records, as the name window writes it.
int export_history(int rounds)
{
    set_screen_size_override(QSize(1920, 1080));
    Bench bench;
    bench.choose(MovementMode::BROWNIAN_2D);
    bench.fill_to(1'000'000);
    bench.step_ms();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.txt"));
    std::vector<double> wall, cpu, growth;
    for (int r = 0; r < rounds; ++r) {
        const long before = resident_kib();
        reset_resident_peak();
        const double cpu0 = thread_cpu_ms();
        QElapsedTimer t;
        t.start();
        const QString reason = write_file_streamed(path, [&](const ByteSink& sink) {
            return write_history_file(bench.page->walk(), sink);
        });
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(thread_cpu_ms() - cpu0);
        growth.push_back(double(status_kib("VmHWM:") - before) / 1024.0);
        if (!reason.isEmpty()) std::printf("failed: %s\n", qPrintable(reason));
    }
    std::printf("export of 10^6 records (%lld bytes): wall %s ms, cpu %s ms, resident growth at peak (MB): max %.1f\n",
                QFileInfo(path).size(), stats_text(wall).c_str(), stats_text(cpu).c_str(),
                *std::max_element(growth.begin(), growth.end()));
    return 0;
}

// The trajectory chart's limits as shown: the plane figure's ranges or the 3D view's cube.
std::vector<double> shown_limits(const SimulationPage& page)
{
    const TrajectoryChart& chart = *page.trajectory_chart();
    if (chart.shows_space_view()) {
        std::vector<double> cube;
        for (const Interval& axis : chart.space_view()->limits()) cube.insert(cube.end(), {axis.lo, axis.hi});
        return cube;
    }
    const QCPRange x = chart.figure()->xAxis->range(), y = chart.figure()->yAxis->range();
    return {x.lower, x.upper, y.lower, y.upper};
}

// The worst step over `steps` steps from 10^6 records while the limits keep moving: every 500th
// step is taken with a time step large enough that it jumps farther than the walk has spread, each
// jump three times farther than the one before, so the extent keeps growing. Prints wall and GUI
// thread CPU time of the worst and the median step, the steps over one 60 Hz frame (wall), how
// many of those are within it once the time the thread stalled (could not run, see StallWatch) is
// taken off, the worst step with its stalls taken off, and how often the limits moved; with
// --trace, each step over a frame and the hypervisor's stolen time during it.
int run_moving(int steps, int repeat, const std::string& only, bool trace)
{
    set_screen_size_override(QSize(1920, 1080));
    Bench bench;
    std::printf("steps from 10^6 records with moving limits, ms (%d steps per run, %d runs per mode)\n", steps, repeat);
    std::printf("%-7s %4s %10s %10s %10s %10s %12s %10s %10s %12s %9s\n", "mode", "run", "worst", "(cpu)", "median",
                "(cpu)", ">16.7 ms", "(stalled)", "net worst", "limit moves", "worst at");
    StallWatch stalls;
    for (const Case& c : cases) {
        if (!only.empty() && only.find(c.name) == std::string::npos) continue;
        bench.choose(c.mode);
        for (int run = 0; run < repeat; ++run) {
            bench.page->reset_simulation();
            Bench::settle();
            bench.fill_to(1000000);
            for (int w = 0; w < 3; ++w) bench.step_ms();  // catches up with the records
            const double dt = bench.page->walk().dt();
            double jump = 20000.0;
            std::vector<double> ms, cpu_ms;
            int over_frame = 0, over_frame_stalled = 0, moves = 0;
            double worst_unstalled = 0;
            std::vector<double> limits = shown_limits(*bench.page);
            for (int k = 0; k < steps; ++k) {
                const bool jumping = k % 500 == 250;
                if (jumping) bench.page->on_dt_change(dt * jump);
                double cpu = 0;
                const double steal0 = host_steal_ms();
                stalls.restart();
                ms.push_back(bench.step_ms(&cpu));
                const double stalled = stalls.lost_ms();
                const double stolen = host_steal_ms() - steal0;
                const double net = ms.back() - stalled;
                worst_unstalled = std::max(worst_unstalled, net);
                if (ms.back() > 1000.0 / 60.0) {
                    over_frame_stalled += net <= 1000.0 / 60.0;
                    if (trace) {
                        // The monotonic clock's reading at the step's end, to find it in a profile.
                        timespec now{};
                        clock_gettime(CLOCK_MONOTONIC, &now);
                        std::printf(
                            "  step %d: %.1f ms wall, %.1f ms cpu, stalled %.1f ms, steal %.0f ms, ended at "
                            "%.6f s\n",
                            k, ms.back(), cpu, stalled, stolen, double(now.tv_sec) + double(now.tv_nsec) / 1e9);
                        std::fflush(stdout);
                    }
                }
                if (jumping) {
                    bench.page->on_dt_change(dt);
                    jump *= 3.0;
                }
                cpu_ms.push_back(cpu);
                over_frame += ms.back() > 1000.0 / 60.0;
                const std::vector<double> now = shown_limits(*bench.page);
                moves += now != limits;
                limits = now;
            }
            const Stats s = stats_of(ms), cpu = stats_of(cpu_ms);
            const long worst_at = std::max_element(cpu_ms.begin(), cpu_ms.end()) - cpu_ms.begin();
            std::printf("%-7s %4d %10.1f %10.1f %10.2f %10.2f %12d %10d %10.1f %12d %9ld\n", c.name, run + 1, s.max,
                        cpu.max, s.median, cpu.median, over_frame, over_frame_stalled, worst_unstalled, moves,
                        worst_at);
            std::fflush(stdout);
        }
        bench.page->reset_simulation();
        Bench::settle();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--startup-once") == 0) return startup_once(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--startup") == 0) return startup(argc > 2 ? std::atoi(argv[2]) : 5);
    keep_large_blocks_mapped();  // as the program's entry point does
    use_offscreen_platform();
    enter_source_dir();
    int steps = 300, rounds = 3, worst = 10000, moving = 0, repeat = 1;
    bool trace = false;
    for (int i = 1; i < argc; ++i) trace = trace || std::strcmp(argv[i], "--trace") == 0;
    std::string only, only_lengths;
    std::vector<char> ballast;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--steps") == 0) steps = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--worst") == 0) worst = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--modes") == 0) only = argv[i + 1];
        if (std::strcmp(argv[i], "--lengths") == 0) only_lengths = argv[i + 1];
        if (std::strcmp(argv[i], "--ballast") == 0) ballast.assign(std::size_t(std::atol(argv[i + 1])) << 20, 1);
        if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--moving") == 0) moving = std::atoi(argv[i + 1]);
    }
    QApplication app(argc, argv);
    if (moving > 0) return run_moving(moving, repeat, only, trace);
    if (argc > 1 && std::strcmp(argv[1], "--fast-forward") == 0)
        return fast_forward(argc > 2 && argv[2][0] != '-' ? std::atoi(argv[2]) : 3, only);
    if (argc > 2 && std::strcmp(argv[1], "--screenshot") == 0)
        return fast_forward_screenshot(argv[2], argc > 3 ? argv[3] : "2D");
    if (argc > 2 && std::strcmp(argv[1], "--analysis-screenshot") == 0)
        return analysis_screenshots(argv[2], argc > 3 ? argv[3] : "2D");
    if (argc > 1 && std::strcmp(argv[1], "--presses") == 0)
        return fast_forward_presses(argc > 2 ? std::atoi(argv[2]) : 10);
    if (argc > 1 && std::strcmp(argv[1], "--export") == 0)
        return export_history(argc > 2 && argv[2][0] != '-' ? std::atoi(argv[2]) : 3);
    return run(steps, rounds, worst, only, only_lengths);
}
