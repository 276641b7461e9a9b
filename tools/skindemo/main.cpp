// skindemo [--component DIR] [--screenshot FILE]
//
// Registers the title bar, colour button and menu libraries of the component folder (default:
// the folder of libplatform) in the registry ($REPCORE_REGISTRY or the default one) and shows
// the demo window. With --screenshot it grabs the window into FILE and the open settings menu
// into FILE with "-menu" before the extension (PNG), then quits.
#include "com/com.h"
#include "demowindow.h"
#include "forms/fonts.h"
#include "forms/instance.h"
#include "regsvr/selfregister.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kLibraries[] = {"libqntitlebar.so", "libhuebtn.so", "libqnmenu.so"};

bool RegisterLibraries(const QString& folder)
{
    for (const char* library : kLibraries) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(library));
        QString error;
        const HRESULT hr = RunSelfRegistration(path, false, &error);
        if (FAILED(hr)) {
            std::fprintf(stderr, "skindemo: cannot register %s: %s\n", qPrintable(path), qPrintable(error));
            return false;
        }
    }
    return true;
}

QString MenuShotPath(const QString& file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QStringLiteral("-menu") + (suffix.isEmpty() ? QString() : "." + suffix));
}

// Grabs the window and then the open settings menu; the exit code tells whether both were saved.
void TakeScreenshots(QApplication& app, DemoWindow& window, const QString& file)
{
    QTimer::singleShot(500, &window, [&app, &window, file] {
        int code = 0;
        window.ShowLooks();
        if (!window.grab().toImage().save(file, "PNG")) {
            std::fprintf(stderr, "skindemo: cannot write %s\n", qPrintable(file));
            code = 1;
        }
        bool menuShot = false;
        const QString menuFile = MenuShotPath(file);
        window.OpenSettingsMenu([&](QWidget* popup) {
            // Hover the second item to show the highlighted look as well.
            const QPoint at(40, 3 + 26 + 13);
            QMouseEvent move(QEvent::MouseMove, at, popup->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(popup, &move);
            popup->repaint();
            menuShot = popup->grab().toImage().save(menuFile, "PNG");
        });
        if (!menuShot) {
            std::fprintf(stderr, "skindemo: cannot grab the settings menu into %s\n", qPrintable(menuFile));
            code = 1;
        }
        window.Unload();
        app.exit(code);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the skinned controls on one window."));
    parser.addHelpOption();
    const QCommandLineOption component(QStringLiteral("component"), QStringLiteral("The component folder."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Grab the window and its settings menu into FILE, then quit."),
                                        QStringLiteral("FILE"));
    parser.addOption(component);
    parser.addOption(screenshot);
    parser.process(app);

    const QString folder = parser.isSet(component)
                               ? QDir(parser.value(component)).absolutePath()
                               : ModuleFolder(reinterpret_cast<const void*>(&RunSelfRegistration));
    CoInitialize(nullptr);
    if (!RegisterLibraries(folder))
        return 2;
    RegisterFontSubstitutes();

    int code = 0;
    {
        // Released (with its controls) before the apartment ends.
        DemoWindow window(folder);
        try {
            window.EnsureLoaded();
        } catch (const vb::Error& e) {
            std::fprintf(stderr, "skindemo: the window did not load: %s\n", qPrintable(e.description));
            return 3;
        }
        window.move(40, 40);
        window.show();
        if (parser.isSet(screenshot))
            TakeScreenshots(app, window, parser.value(screenshot));
        code = app.exec();
        window.Unload();
    }
    CoUninitialize();
    return code;
}
