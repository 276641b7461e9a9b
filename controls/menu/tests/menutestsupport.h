// Fixtures for the engine and painting tests: a shown form with a window handle, image lists of
// solid squares, a canvas with a DC, and an engine installed on the form.
#pragma once

#include "cmwndproc.h"
#include "cqnmenu.h"
#include "gdi/dc.h"
#include "gdi/imagelist.h"
#include "gdi/picture.h"
#include "menu/hmenu.h"
#include "menu/ownerdraw.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace menutest {

constexpr QRgb kBackground = 0xFF123456; // no colour the menu paints

inline QRgb Rgb(COLORREF c)
{
    return ColorRefToQColor(c).rgba();
}

// A solid square picture (opaque).
inline vb::Picture SolidPicture(QRgb colour, int size = 16, int type = vb::vbPicTypeBitmap)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return vb::Picture::FromImage(image, type);
}

// An image list of 16 x 16 solid squares, one per tag.
inline std::unique_ptr<vb::ImageList> MakeImageList(const QStringList& tags, QRgb colour = 0xFFFF0000)
{
    auto list = std::make_unique<vb::ImageList>();
    for (const QString& tag : tags) {
        auto added = list->ListImages().Add(0, QString(), SolidPicture(colour));
        if (added.ok())
            (*added)->SetTag(tag);
    }
    return list;
}

// A top-level form with its handle.
struct Form {
    Form()
    {
        widget.resize(300, 200);
        widget.show();
        hwnd = HwndOf(&widget);
    }
    QWidget widget;
    HWND hwnd = 0;
};

// An image with a painter and a DC on it.
struct Canvas {
    explicit Canvas(int w, int h, const QFont& font) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(kBackground);
        painter.begin(&image);
        painter.setFont(font);
        dc = CreatePainterDc(&painter);
    }
    ~Canvas()
    {
        ReleasePainterDc(dc);
        if (painter.isActive())
            painter.end();
    }
    const QImage& Done()
    {
        if (painter.isActive())
            painter.end();
        return image;
    }
    QImage image;
    QPainter painter;
    HDC dc = 0;
};

// An engine installed on a form, with the report window's settings unless changed.
struct Engine {
    explicit Engine(HWND hwnd, HIMAGELIST list = 0, bool mainMenu = false)
        : engine(std::make_shared<qnmenu::Cqnmenu>())
    {
        qnmenu::SetMenuEngine(engine);
        engine->Install(hwnd, list, false, mainMenu);
    }
    ~Engine()
    {
        engine->Install(0, 0, true, false);
        qnmenu::SetMenuEngine(nullptr);
    }
    std::shared_ptr<qnmenu::Cqnmenu> engine;
};

inline void ReportWindowSettings(qnmenu::MenuSettings& s)
{
    s.ItemHeight = 26;
    s.ColorLeft = 0xD28E00;
    s.ColorLeftSel = 0xDBDBDB;
    s.ColorRight = 0xF0F0F0;
    s.ColorRightSel = 0xFFE8D0;
    s.ColorForeSel = 0x0000FF;
    s.BorderColor = 0x804000;
    s.BorderSytleSel = 4;
}

inline MENUITEMINFO ItemInfo(HMENU menu, int position)
{
    MENUITEMINFO info;
    info.fMask = MIIM_ID | MIIM_TYPE | MIIM_DATA | MIIM_STATE;
    GetMenuItemInfo(menu, UINT(position), true, &info);
    return info;
}

inline WPARAM MakeWParam(int low, int high)
{
    return WPARAM(uint32_t(low & 0xFFFF) | uint32_t(high & 0xFFFF) << 16);
}

} // namespace menutest
