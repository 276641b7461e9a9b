#include "forms/fonts.h"

#include <QFont>
#include <QString>

void RegisterFontSubstitutes()
{
    // insertSubstitution itself skips a substitute that is already listed.
    const QString song = QStringLiteral("AR PL UMing CN");
    const QString hei = QStringLiteral("WenQuanYi Micro Hei");
    for (const char16_t* face : {u"宋体", u"SimSun", u"新宋体", u"NSimSun"})
        QFont::insertSubstitution(QString::fromUtf16(face), song);
    for (const char16_t* face : {u"黑体", u"SimHei"})
        QFont::insertSubstitution(QString::fromUtf16(face), hei);
}
