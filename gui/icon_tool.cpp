// vornax-icons OUTDIR: writes the application icon as vornax-48.png,
// vornax-128.png, vornax-256.png and vornax.svg (run at build time).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "panel_art.h"

// Exit status 2 means wrong usage, 3 a directory or file that could not be written. The argument
// count is tested before QGuiApplication removes its own options, so an extra Qt option is a usage
// error.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vornax-icons OUTDIR\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath creates missing parent directories too.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "vornax-icons: cannot create %s\n", argv[1]);
        return 3;
    }
    for (int size : {48, 128, 256}) {
        const QString path = out.filePath(QStringLiteral("vornax-%1.png").arg(size));
        if (!vx::icon_image(size).save(path, "PNG")) {
            std::fprintf(stderr, "vornax-icons: cannot write %s\n", qPrintable(path));
            return 3;
        }
    }
    QFile svg(out.filePath(QStringLiteral("vornax.svg")));
    // A failed open short-circuits, so nothing is written to a closed file.
    if (!svg.open(QIODevice::WriteOnly) || svg.write(vx::icon_svg()) < 0) {
        std::fprintf(stderr, "vornax-icons: cannot write %s\n", qPrintable(svg.fileName()));
        return 3;
    }
    return 0;
}
