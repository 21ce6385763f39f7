// vornax: the front panel program. The firmware runs on the GUI thread; the
// process ends when the window is closed, wherever the firmware is.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "front_panel.h"
#include "keyboard.h"
#include "menu/power.h"
#include "service/identity.h"

namespace {

void print_help() {
    std::string text =
        "usage: vornax [-d]\n"
        "The VORNAX demo: the instrument's front panel in a window.\n"
        "  -d            add the Copy command (the display to the clipboard) to the menu bar;\n"
        "                only when it is the whole command line\n"
        "  -h, --help    print this help and end\n"
        "      --version print the version and end\n"
        "Qt's own options (-platform NAME, -display DISPLAY, ...) are accepted too.\n"
        "\n"
        "Keyboard (also Help > Keyboard); combinations with Ctrl or Alt press no instrument key:\n";
    text += vx::keyboard_text("  ");
    std::fputs(text.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window-system connection: no display is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            print_help();
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vornax %s\n", vx::SOFTWARE_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }

    // Whole device pixel ratios keep the panel and the LCD pixels crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    QApplication::setApplicationName(QStringLiteral("vornax"));
    QApplication::setOrganizationName(QStringLiteral("vornax"));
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
