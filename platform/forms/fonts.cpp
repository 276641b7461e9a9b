/*
 * Makes windows that ask for Windows' Chinese faces get usable fonts, and centres windows on the
 * primary screen.
 */
#include "forms/fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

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

namespace vb {

QFont SongTiFont(double points)
{
    QFont font;
    // Qt tries the families in this order, so the substitute is used only where both names of the
    // Windows face are missing.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(points);
    return font;
}

void CentreOnScreen(QWidget* window)
{
    // Uses the window's size at this moment, so size it first; without a primary screen it stays
    // where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(0, 0), window->size());
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

} // namespace vb
