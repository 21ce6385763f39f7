// CPU time of the front panel program while the firmware waits: first with
// the instrument off, then switched on and waiting for a key. The whole
// process is measured (the window system included), over wall-clock time.
// Usage: vornax_bench_gui [SECONDS]   (run with QT_QPA_PLATFORM=offscreen)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "front_panel.h"
#include "host/keyring.h"
#include "host/power.h"

namespace {

double cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Phase {
    const char* name;
    double cpu0 = 0;
    qint64 wall0 = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (seconds < 1) seconds = 1;
    const int span = seconds * 1000, settle = 2000;

    vx::program_reset();
    vx::FrontPanel panel(false);
    vx::g_platform = &panel;
    panel.show();

    QElapsedTimer clock;
    clock.start();
    bool over = false;
    auto measure = [&](Phase* ph, int start_ms) {
        QTimer::singleShot(start_ms, [&, ph] {
            ph->cpu0 = cpu_seconds();
            ph->wall0 = clock.elapsed();
        });
        QTimer::singleShot(start_ms + span, [&, ph] {
            double cpu = cpu_seconds() - ph->cpu0;
            double wall = double(clock.elapsed() - ph->wall0) / 1000.0;
            double pct = 100.0 * cpu / wall;
            std::printf("%-34s %7.1f ms CPU in %5.1f s = %5.2f %% of one core %s\n", ph->name, cpu * 1000.0, wall,
                        pct, pct < 1.0 ? "(ok)" : "(ABOVE 1 %)");
            std::fflush(stdout);
            if (pct >= 1.0) over = true;
        });
    };
    Phase off{"instrument off, waiting for POWER"};
    Phase on{"instrument on, waiting for a key"};
    measure(&off, settle);
    QTimer::singleShot(settle + span, [] { vx::push_key(vx::HK_POWER); });
    measure(&on, 2 * settle + span);
    QTimer::singleShot(2 * settle + 2 * span + 10, [&] { panel.close(); });

    try {
        vx::program_run();
    } catch (const vx::HostShutdown&) {
    }
    vx::g_platform = nullptr;
    return over ? 1 : 0;
}
