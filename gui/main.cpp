// vornax: the front panel program. The firmware runs on the GUI thread; the
// process ends when the window is closed, wherever the firmware is.
#include <QApplication>

#include "front_panel.h"
#include "host/power.h"

int main(int argc, char** argv) {
    // Whole device pixel ratios keep the panel and the LCD pixels crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    QApplication::setApplicationName(QStringLiteral("vornax"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vornax"));  // pairs the window with its desktop entry

    vx::program_reset();
    vx::FrontPanel panel(vx::copy_enabled_by(argc, argv));
    vx::g_platform = &panel;
    panel.place_centred();
    panel.show();
    try {
        vx::program_run();
    } catch (const vx::HostShutdown&) {
    }
    vx::g_platform = nullptr;
    return 0;
}
