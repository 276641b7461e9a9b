#include "forms/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// A host that translates Qt itself answers this with its own text.
bool HostTranslatesQt()
{
    return QCoreApplication::translate("QPlatformTheme", "OK") != QLatin1String("OK");
}

bool Install()
{
    if (HostTranslatesQt())
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are missing: standard dialogs stay English");
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

bool InstallChineseTranslations()
{
    if (!QCoreApplication::instance())
        return false;
    static const bool installed = Install();
    return installed;
}

QLocale ComponentLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}
