// Shared by the title bar tests: the library registered in a temporary registry, a loaded form
// with a control container, the bar created on it by ProgID, solid fixture pictures and mouse
// events sent straight to a widget.
#pragma once

#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "com/com.h"
#include "controls/titlebar/formobject.h"
#include "controls/titlebar/pictureobject.h"
#include "controls/titlebar/titlebarids.h"
#include "controls/titlebar/titlebarproxy.h"
#include "forms/formbase.h"
#include "regsvr/selfregister.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace titlebar;

// Registers libqntitlebar.so in a registry of its own for the life of the test process.
inline bool RegisterTitlebarLibrary(QString* error)
{
    static QTemporaryDir registry;
    qputenv("REPCORE_REGISTRY", registry.path().toUtf8());
    CoInitialize(nullptr);
    return SUCCEEDED(RunSelfRegistration(QStringLiteral(QNTITLEBAR_PATH), false, error));
}

class TestForm : public FormBase {
public:
    TestForm() { EnsureLoaded(); }
    ~TestForm() override { UnloadBeforeDestroy(); }
    std::function<void()> onUnload;
    std::function<void()> onPaint;
    int unloads = 0;

protected:
    void Form_Paint() override
    {
        if (onPaint)
            onPaint();
    }
    void Form_Unload() override
    {
        ++unloads;
        if (onUnload)
            onUnload();
    }
};

// A form 600 x 300 pixels with the bar "UCtitlebar1" at 0,0, 600 x 22 pixels, made new.
struct BarOnForm {
    explicit BarOnForm(int widthPx = 600, int heightPx = 300, int barHeightTwips = 330)
        : controls(&form)
    {
        form.resize(widthPx, heightPx);
        QString error;
        site = controls.AddNew(QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"),
                               QRect(0, 0, widthPx * 15, barHeightTwips), &error);
        if (!site)
            qWarning("bar not created: %s", qPrintable(error));
        else
            bar = TitleBarProxy::FromSite(site);
    }
    QWidget* Widget() const { return site->Control().Widget(); }
    QWidget* Element(const char* name) const { return Widget()->findChild<QWidget*>(QLatin1String(name)); }
    DispatchRef Window() { return MakeFormObject(&form); }

    TestForm form;
    ControlContainer controls;
    ControlSite* site = nullptr;
    TitleBarProxy bar;
};

inline QImage SolidImage(QRgb colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline DispatchRef SolidPicture(QRgb colour, int w = 15, int h = 15)
{
    return MakePictureObject(vb::Picture::FromImage(SolidImage(colour, w, h)));
}

// Mouse events as the widget receives them, with the buttons held after the event.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, p, b, b);
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}
inline void Move(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton)
{
    SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, held);
}

// The colour at the centre of what the widget draws by itself.
inline QRgb CentreOf(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000;
}
