// CPU time of the front panel program: waiting with the instrument off, on
// and waiting for a key, then with a measurement running (a TDR L1
// acquisition, a RETURN LOSS sweep). Keys go through the window's own key
// handling, as typed. The whole process is measured (the window system
// included), over wall-clock time.
// Usage: vornax_bench_gui [SECONDS [ZOOM]]   (ZOOM 1..3, default 1)
//   QT_QPA_PLATFORM=offscreen, or under an X server (QT_QPA_PLATFORM=xcb) to
//   count the images pushed to it too.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "front_panel.h"
#include "host/keyring.h"
#include "menu/power.h"

namespace {

double cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Key {
    int qt_key;
    const char* text;
    int wait_ms;  // after the key
};

struct Phase {
    const char* name;
    std::vector<Key> keys;  // typed before the phase is measured
    double limit_pct;
    double cpu0 = 0;
    qint64 wall0 = 0;
    vx::FrontPanel::RepaintStats stats0{};
};

const Key POWER{Qt::Key_F12, "", 4000}, ESC{Qt::Key_Escape, "\x1b", 600};
const Key DOWN{Qt::Key_Down, "", 200}, UP{Qt::Key_Up, "", 200}, ENTER{Qt::Key_Return, "\r", 1000};
const Key START{Qt::Key_S, "s", 1000}, F6{Qt::Key_F6, "", 1000};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (seconds < 1) seconds = 1;
    const int zoom = argc > 2 ? std::atoi(argv[2]) : 1;
    const int span = seconds * 1000, settle = 2000;

    vx::program_reset();
    vx::FrontPanel panel(false);
    vx::g_platform = &panel;
    panel.set_zoom(zoom);
    panel.show();
    std::printf("front panel at %dx\n", panel.zoom());

    std::vector<Phase> phases;
    phases.push_back({"instrument off, waiting for POWER", {}, 1.0});
    phases.push_back({"instrument on, waiting for a key", {POWER}, 1.0});
    // Main menu > TDR TESTS > L1, START.
    phases.push_back({"TDR L1 acquisition running", {DOWN, DOWN, DOWN, ENTER, ENTER, START}, 2.0});
    // Back to the main menu > SINGLE END > RETURN LOSS, F6 SWEEP, START.
    phases.push_back({"RETURN LOSS sweep running",
                      {START, ESC, ESC, UP, UP, UP, ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, F6, START},
                      2.0});

    bool over = false;
    QElapsedTimer clock;
    clock.start();
    auto type = [&panel](const Key& k) {
        QKeyEvent press(QEvent::KeyPress, k.qt_key, Qt::NoModifier, QString::fromLatin1(k.text));
        QKeyEvent release(QEvent::KeyRelease, k.qt_key, Qt::NoModifier, QString::fromLatin1(k.text));
        QApplication::sendEvent(&panel, &press);
        QApplication::sendEvent(&panel, &release);
    };
    int at = 0;
    for (Phase& ph : phases) {
        for (const Key& k : ph.keys) {
            QTimer::singleShot(at, [&type, k] { type(k); });
            at += k.wait_ms;
        }
        at += settle;
        QTimer::singleShot(at, [&, p = &ph] {
            p->cpu0 = cpu_seconds();
            p->wall0 = clock.elapsed();
            p->stats0 = panel.repaint_stats();
        });
        at += span;
        QTimer::singleShot(at, [&, p = &ph] {
            double cpu = cpu_seconds() - p->cpu0;
            double wall = double(clock.elapsed() - p->wall0) / 1000.0;
            double pct = 100.0 * cpu / wall;
            const vx::FrontPanel::RepaintStats s = panel.repaint_stats();
            double updates = double(s.updates - p->stats0.updates) / wall;
            double pixels = double(s.pixels - p->stats0.pixels) / wall;
            bool ok = pct < p->limit_pct;
            std::printf("%-34s %7.1f ms CPU in %5.1f s = %5.2f %% of one core (%s %.0f %%); %5.1f display updates/s, "
                        "%6.0f LCD pixels/s\n",
                        p->name, cpu * 1000.0, wall, pct, ok ? "ok, under" : "ABOVE", p->limit_pct, updates, pixels);
            std::fflush(stdout);
            if (!ok) over = true;
        });
    }
    QTimer::singleShot(at + 10, [&] { panel.close(); });

    try {
        vx::program_run();
    } catch (const vx::HostShutdown&) {
    }
    vx::g_platform = nullptr;
    return over ? 1 : 0;
}
