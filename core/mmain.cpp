/*
 * Holds the process-wide user and hospital name, resolves files against the component folder and
 * prepares Qt for a host without an application object.
 */
#include "mmain.h"

#include "forms/fonts.h"
#include "forms/instance.h"
#include "forms/translations.h"
#include "fs/apppath.h"
#include "modini.h"

#include <QApplication>

QString gHospitalName;
QString gUserId;
QString gUserName;

QString AppFolder()
{
    const QString overridden = qEnvironmentVariable("REPCORE_COMPONENT_DIR");
    if (!overridden.isEmpty()) return overridden;
    static const QString folder = ModuleFolder(reinterpret_cast<const void*>(&AppFolder));
    return folder;
}

QString AppFile(const QString& relative)
{
    return AppPath(AppFolder(), relative);
}

void LoadHospitalName()
{
    gHospitalName = ReadIni(QStringLiteral("system"), QStringLiteral("hname"), QString(), AppFile(QStringLiteral("\\pz.ini")));
}

void EnsureGuiReady()
{
    if (!QCoreApplication::instance()) {
        // QApplication keeps using argc and argv after construction, so both must live as long as
        // it does.
        static int argc = 1;
        static char name[] = "repcore";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives as long as the process
    }
    // The static's initializer registers the fonts once; the translations call below runs every
    // time.
    static const bool fonts = (RegisterFontSubstitutes(), true);
    (void)fonts;
    InstallChineseTranslations();
}
