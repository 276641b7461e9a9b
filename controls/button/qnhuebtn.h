// qnhuebtn: the colour button. Its rectangle is split into a picture part and a text part, each
// filled in the colours of the look shown (normal, mouse over, pressed, disabled), with the
// image centred in the picture part, the caption centred in the text part and a border per look.
// It raises Click on a left release over it and on its access keys, MouseDown and MouseUp on
// presses and releases, and shows its TipText as a tool tip.
#pragma once

#include "buttonface.h"
#include "buttonlayout.h"
#include "buttonproperties.h"
#include "buttontooltip.h"
#include "buttonwidget.h"

#include "activex/control.h"
#include "activex/events.h"

#include <QPointer>
#include <memory>

class DrawPic;

class Qnhuebtn final : public ControlImpl<>, private ButtonWidget::Handler {
public:
    Qnhuebtn();
    QWidget* Widget() override;

protected:
    ~Qnhuebtn() override;

    void InitNewProperties() override;
    void LoadProperties(const PropertyBag& bag) override;
    void SaveProperties(PropertyBag& bag) const override;
    void AccessKeyPressed(QChar key) override;
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override;

private:
    // ButtonWidget::Handler
    void Paint(QPainter* painter) override;
    void Resized() override;
    void Shown() override;
    void Mouse(ButtonWidget::MouseAction action, QMouseEvent* event) override;
    void PointerLeft() override;
    void FormBlocked() override;

    void PutProperty(const ButtonPropertyDef& def, const VbVariant& value);
    VbVariant GetProperty(DISPID id) const;
    void Notify(const QString& storedName);

    // The layout from the current size and picture.
    void CalcLayout();
    // Lays the button out and draws the normal look, or the disabled one, with BorderStyleOut.
    void Repaint();
    // Draws a look with a border style from the last layout, and shows it at once.
    void Drawbotton(int look, int borderStyle);
    // The same, to be shown by the next paint.
    void Compose(int look, int borderStyle);
    // The same from an event of the window, where errors cannot go anywhere but the log.
    void DrawFromEvent(int look, int borderStyle) noexcept;
    int RestingLook() const { return props_.enabled ? 0 : 3; }
    bool Inside(const QPointF& pos) const;
    // Raises an event of __qnhuebtn; a handler's error is logged.
    void Raise(DISPID id, const QString& name, EventArgs args);
    void RaiseMouse(DISPID id, const QString& name, QMouseEvent* event);
    DrawPic& DrawPicObject();
    std::optional<QString> TipTextForRequest() const;
    vb::StdFont AmbientFont() const;
    void ApplyToWidget();

    ButtonProperties props_;
    ButtonRects rects_{};
    LayoutPicture picture_;
    ButtonFace face_;
    bool faceCurrent_ = false; // face_ shows what the window should show (no repaint pending)
    int shownLook_ = 0;
    bool hover_ = false;
    bool ownTip_ = false;
    DrawPic* drawPic_ = nullptr;
    QPointer<ButtonWidget> widget_;
    ButtonToolTip toolTip_;
};
