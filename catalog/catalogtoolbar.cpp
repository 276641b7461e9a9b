/*
 * Paints the grey strip and gives colour buttons their common look. AddToolButton creates a
 * control in the container, wraps its dispatch interface in a proxy, styles it through
 * DesignToolButton and returns the proxy. DesignToolButton also works alone, on a button that
 * already exists.
 */
#include "catalogtoolbar.h"

#include "core/dialogdesign.h"
#include "forms/vbcolor.h"

#include <QPainter>

namespace {
constexpr int32_t kFace = 0xE0E0E0, kActive = 0xEEEEEE, kCaptionColour = 0x000080;
constexpr int kLineAboveBottom = 10; // twips
} // namespace

CatalogToolBar::CatalogToolBar(QWidget* parent, const QRect& twips) : QWidget(parent)
{
    setObjectName(QStringLiteral("Pictool"));
    setGeometry(TwipsToPixels(twips));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, vb::ToQColor(kFace));
    setPalette(palette);
}

void CatalogToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    // The last pixel row is height() - 1, so the offset counts upwards from there and the line
    // follows a change of height.
    const int y = height() - 1 - vb::TwipsToPixels(kLineAboveBottom);
    painter.drawLine(0, y, width(), y);
}

void DesignToolButton(const HueButtonProxy& button, const QString& caption)
{
    button.SetPersent(70);
    button.SetStyle(1);
    button.SetImageSize(32);
    button.SetColorPnormal(kFace);
    button.SetColorTnormal(kFace);
    button.SetColorPmove(kActive);
    button.SetColorPdown(kActive);
    button.SetColorTmove(kActive);
    button.SetColorTdown(kActive);
    button.SetColorFnormal(kCaptionColour);
    button.SetCaption(caption);
    button.SetTipText(caption);
}

HueButtonProxy AddToolButton(ControlContainer& controls, const ToolButton& button)
{
    ControlSite* site = AddDesignedControl(controls, QString::fromUtf16(kHuebtnProgId), button.name, button.twips);
    HueButtonProxy proxy(site->Control().Dispatch());
    DesignToolButton(proxy, button.caption);
    // Without keys the call is skipped and the control keeps its own default.
    if (!button.keys.isEmpty())
        proxy.SetKeys(button.keys);
    return proxy;
}
