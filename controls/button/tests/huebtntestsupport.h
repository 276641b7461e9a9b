// What the button's tests share: a temporary registry with the library registered in it, a form
// with a control container, picture fixtures and small helpers to render and to drive the button.
#pragma once

#include "huebtnids.h"
#include "huebtnproxy.h"
#include "stdpicture.h"

#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "forms/fonts.h"
#include "gdi/dc.h"
#include "gdi/picture.h"
#include "regsvr/selfregister.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

namespace huebtntest {

inline QString ProgId()
{
    return QString::fromUtf16(kHuebtnProgId);
}

inline QRgb Rgb(COLORREF c)
{
    return ColorRefToQColor(c).rgb();
}

// A solid square bitmap or icon of side pixels, or any image made by the caller.
inline QImage Solid(int width, int height, COLORREF color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(ColorRefToQColor(color));
    return image;
}

inline DispatchRef PictureObject(const QImage& image, int type = vb::vbPicTypeBitmap)
{
    return stdole::MakePictureObject(vb::Picture::FromImage(image, type));
}

// One form with its controls, in a registry of its own where the library is registered.
class Fixture {
public:
    Fixture()
    {
        qputenv("REPCORE_REGISTRY", registry.path().toUtf8());
        QString error;
        registered = RunSelfRegistration(QStringLiteral(HUEBTN_PATH), false, &error) == S_OK;
        if (!registered)
            qWarning("registration failed: %s", qPrintable(error));
        CoInitialize(nullptr);
        RegisterFontSubstitutes();
        form = std::make_unique<QWidget>();
        form->resize(480, 320);
        controls = new ControlContainer(form.get());
        controls->SetAmbientFont(QFont(QStringLiteral("宋体"), 9));
    }
    ~Fixture()
    {
        form.reset();
        while (CoApartmentDepth() > 0)
            CoUninitialize();
        ClearErrorInfo();
    }

    // A button from stored properties; extent in twips.
    ControlSite* Add(const QString& name, const PropertyBag& bag = {}, const QRect& extent = QRect(0, 0, 900, 735))
    {
        QString error;
        ControlSite* site = controls->Add(ControlDesign{ProgId(), name, extent, bag}, &error);
        if (!site)
            qWarning("%s", qPrintable(error));
        return site;
    }
    // A button newly placed (the New values).
    ControlSite* AddNew(const QString& name, const QRect& extent = QRect(0, 0, 900, 735))
    {
        QString error;
        ControlSite* site = controls->AddNew(ProgId(), name, extent, &error);
        if (!site)
            qWarning("%s", qPrintable(error));
        return site;
    }
    void Show()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    QTemporaryDir registry;
    bool registered = false;
    std::unique_ptr<QWidget> form;
    ControlContainer* controls = nullptr;
};

inline HueButtonProxy Proxy(const ControlSite* site)
{
    return HueButtonProxy(site->Control().Dispatch());
}

inline QWidget* WidgetOf(const ControlSite* site)
{
    return site->Control().Widget();
}

// The button as it shows now.
inline QImage Render(const ControlSite* site)
{
    return WidgetOf(site)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::NoButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Qt::MouseButtons buttons = button;
    if (type == QEvent::MouseButtonRelease)
        buttons = Qt::NoButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (widget_)
            widget_->removeEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QPointer<QWidget> widget_;
};

} // namespace huebtntest
