// System colours from the VB colour table, and the fixed metrics.
#include "gdi/system.h"
#include "forms/vbcolor.h"

#include <QGuiApplication>
#include <QScreen>

COLORREF GetSysColor(int index)
{
    if (index < 0) return 0;
    // The index becomes a VB system colour, so 15 is looked up as 0x8000000F. The mask keeps a
    // large index out of the top byte, which marks the value as a system colour.
    return vb::FromQColor(vb::ToQColor(0x80000000u | uint32_t(index & 0x00FFFFFF)));
}

COLORREF GetSysColorBrush(int index) { return GetSysColor(index); }

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        // The cast fails without an application object or with a console-only one, so the screen
        // is queried only when a GUI application exists. A GUI application without a screen gets
        // the fallback size too.
        const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                    ? QGuiApplication::primaryScreen()
                                    : nullptr;
        if (!screen) return index == SM_CXSCREEN ? 1024 : 768;
        return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    // SM_CXFIXEDFRAME and SM_CYFIXEDFRAME have these same values and are answered here; separate
    // labels for them would be duplicates and not compile.
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    default: return 0;
    }
}
