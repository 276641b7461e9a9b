// mkskin: writes the skin pictures and title icons of the skinned windows into a component
// folder. Usage: mkskin <component folder>
#include "skinassets.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Runs at build time, where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkskin <component folder>\n");
        return 2;
    }
    QString error;
    if (!writeSkinAssets(args.at(1), &error)) {
        std::fprintf(stderr, "mkskin: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
