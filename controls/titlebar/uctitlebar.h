// The title bar control "工程1.UCtitlebar": a picture-skinned caption with a title icon, the
// caption text and the minimise, maximise/restore and close buttons, serving the window it is
// attached to (frame, background, drag, size limit: module1.h).
#pragma once

#include "activex/control.h"
#include "activex/dispatchref.h"
#include "controls/titlebar/titlebarsurface.h"
#include "gdi/dc.h"
#include "gdi/picture.h"
#include "gdi/stdfont.h"

#include <QPointer>
#include <QString>

class QMouseEvent;
class QPainter;

class UCtitlebar final : public ControlImpl<> {
public:
    UCtitlebar();
    QWidget* Widget() override;

    // ---- from the widgets (Qt events); errors are logged, never thrown ----
    void SurfacePaintRequested(bool fromElementsOnly);
    void Render(QPainter& painter);
    void SurfaceResized();
    void SurfacePressed(QMouseEvent* event);
    void SurfaceMoved(QMouseEvent* event);
    void SurfaceReleased(QMouseEvent* event);
    void SurfaceDoubleClicked(QMouseEvent* event);
    void ElementPressed(Element which, QMouseEvent* event);
    void ElementMoved(Element which, QMouseEvent* event);
    void ElementReleased(Element which, QMouseEvent* event);

protected:
    ~UCtitlebar() override;

    void InitNewProperties() override;
    void LoadProperties(const PropertyBag& bag) override;
    void SaveProperties(PropertyBag& bag) const override;
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override;

private:
    // The fifteen button pictures, in type-library order; the DISPID of slot i is
    // titlebar::kImageTitleN - i.
    enum Slot { TitleN, TitleF, TitleD, MaxN, MaxF, MaxD, RestoreN, RestoreF, RestoreD, MinN, MinF, MinD,
                CloseN, CloseF, CloseD, kSlotCount };
    // A picture property: the caller's object (shared) and its picture; none when the object is Nothing.
    struct PictureRef {
        DispatchRef object;
        vb::Picture picture;
        bool IsSet() const { return !object.IsNothing(); }
    };
    static PictureRef Resolve(const DispatchRef& object);
    static PictureRef EmptyPicture();
    static QString SlotName(int slot);

    // The element's N, F and D pictures.
    const PictureRef& StatePicture(Element which, int state) const; // 0 N, 1 F, 2 D
    void ShowOn(Element which, const PictureRef& picture);
    void ShowState(Element which, int state);
    ImageElement* ElementWidget(Element which) const;
    void SetElementVisible(Element which, bool visible);

    void PutPicture(int slot, const DispatchRef& object);
    void Notify(const char* property);
    // The bar's own paint: caption rectangle, maximise/restore pictures by the window's state,
    // every element back to N. Repaint = that, then the surface is drawn again.
    void Paint();
    void Repaint();
    void Layout();
    void TileBackground(HDC hdc) const;
    void SetOwnWidth(int twips);
    void ApplyFont();
    QColor ForeQColor() const;

    void Convert(const DispatchRef& window);
    void DrawBG(const DispatchRef& target, const QString& path);
    void ActOn(Element which);
    void ToggleMaximise();
    void UnloadWindow();
    void RaiseMouse(DISPID id, const char* event, QMouseEvent* mouse);

    vb::StdFont AmbientFont() const;

    bool bClose_ = true;
    DispatchRef frm_;
    int32_t backColor_ = 0xFF8080;
    PictureRef pictures_[kSlotCount];
    int32_t btnsize_ = 16;
    bool bMin_ = true;
    bool bMax_ = true;
    QString caption_;
    PictureRef bgpic_;
    PictureRef maxRestore_[3]; // N, F, D in force for Image3
    RECT captionRect_;
    vb::StdFont font_;
    int32_t foreColor_ = int32_t(0x80000012);

    QPointer<TitleBarSurface> surface_;
    Element pressedWith_ = Element::Image1;
    bool leftPressedOnElement_ = false;
    bool pressedOnSurface_ = false;
};
