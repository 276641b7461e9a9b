/*
 * Installs Qt's Chinese texts at most once per application object, after asking whether the
 * standard "OK" already comes back translated, and supplies the zh_CN locale.
 */
#include "forms/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// A host that translates Qt itself answers this with its own text.
bool HostTranslatesQt()
{
    return QCoreApplication::translate("QPlatformTheme", "OK") != QLatin1String("OK");
}

} // namespace

bool InstallChineseTranslations()
{
    static QPointer<QTranslator> installed; // owned by the application
    if (!QCoreApplication::instance())
        return false;
    // The QPointer turns null when the application deletes its translator, so a later application
    // object gets the translations loaded anew.
    if (installed || HostTranslatesQt())
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are missing: standard dialogs stay English");
        delete translator;
        return false;
    }
    // Until installation succeeds, installed stays null, so a later call tries again.
    if (!QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

QLocale ComponentLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}
