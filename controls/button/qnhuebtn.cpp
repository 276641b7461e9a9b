#include "qnhuebtn.h"

#include "buttonstore.h"
#include "drawpic.h"
#include "huebtnids.h"
#include "activex/stdfontobject.h"
#include "stdpicture.h"

#include "activex/controlsite.h"

#include "activex/storedfont.h"
#include "forms/vbmouse.h"

#include <QMouseEvent>
#include <QPainter>

using namespace huebtn;

namespace {

void LogError(const char* where, const vb::Error& error)
{
    qWarning("huebtn.qnhuebtn: %s: error %d: %s", where, error.number, qUtf8Printable(error.description));
}

} // namespace

Qnhuebtn::Qnhuebtn()
    : ControlImpl(QnhuebtnTable(), IID__qnhuebtn)
    , widget_(new ButtonWidget(this))
    , toolTip_([this] { return TipTextForRequest(); })
{
}

Qnhuebtn::~Qnhuebtn()
{
    if (ButtonWidget* widget = widget_) {
        widget->Detach();
        // Released from inside one of its own events (a handler unloading the form): it goes
        // once that event is over.
        if (widget->InEvent())
            widget->deleteLater();
        else
            delete widget;
    }
    if (drawPic_)
        drawPic_->Release();
}

QWidget* Qnhuebtn::Widget()
{
    return widget_;
}

// ---- properties -------------------------------------------------------------------------------

vb::StdFont Qnhuebtn::AmbientFont() const
{
    return Site() ? vb::StdFontFromQFont(Site()->AmbientFont()) : vb::StdFont();
}

void Qnhuebtn::ApplyToWidget()
{
    if (!widget_)
        return;
    widget_->setEnabled(props_.enabled);
    widget_->setFont(vb::ToQFont(props_.font));
}

void Qnhuebtn::Notify(const QString& storedName)
{
    if (Site())
        Site()->PropertyChanged(storedName);
}

void Qnhuebtn::InitNewProperties()
{
    props_ = ButtonProperties{};
    props_.image = stdole::MakePictureObject(vb::Picture::Empty());
    props_.font = AmbientFont();
    ApplyToWidget();
    faceCurrent_ = false;
}

void Qnhuebtn::LoadProperties(const PropertyBag& bag)
{
    ButtonProperties p;
    for (const ButtonPropertyDef& def : ButtonPropertyDefs())
        if (int32_t* value = p.IntegerOf(def.id))
            *value = vb::CLng(bag.Read(def.storedName, *value));
    if (const std::optional<StoredPicture> stored = bag.ReadPicture(QStringLiteral("Image"))) {
        p.image = PictureFromStore(*stored).Value();
        p.storedImage = stored;
    }
    p.caption = vb::CStr(bag.Read(QStringLiteral("Caption"), QString()));
    p.enabled = vb::CBool(bag.Read(QStringLiteral("Enabled"), true));
    const vb::StdFont ambient = AmbientFont();
    p.font = FromStoredFont(bag.ReadFont(QStringLiteral("Font"), ToStoredFont(ambient)));
    p.keys = vb::CStr(bag.Read(QStringLiteral("Keys"), QString()));
    p.tipText = vb::CStr(bag.Read(QStringLiteral("TipText"), "0")); // the own-tip flag stays clear
    props_ = std::move(p);

    ApplyToWidget();
    if (Site())
        Site()->SetAccessKeys(props_.keys);
    faceCurrent_ = false; // nothing is painted now: the next repaint shows the loaded values
    toolTip_.InitToolTip(widget_, Site() && Site()->AmbientUserMode());
}

void Qnhuebtn::SaveProperties(PropertyBag& bag) const
{
    static const ButtonProperties defaults;
    for (const ButtonPropertyDef& def : ButtonPropertyDefs())
        if (const int32_t* value = props_.IntegerOf(def.id))
            bag.Write(def.storedName, *value, *defaults.IntegerOf(def.id)).Check();
    bag.WritePicture(QStringLiteral("Image"), PictureToStore(props_.image, props_.storedImage));
    bag.Write(QStringLiteral("Caption"), props_.caption, QString()).Check();
    bag.Write(QStringLiteral("Enabled"), props_.enabled, true).Check();
    bag.WriteFont(QStringLiteral("Font"), ToStoredFont(props_.font), ToStoredFont(AmbientFont()));
    bag.Write(QStringLiteral("Keys"), props_.keys, QString()).Check();
    bag.Write(QStringLiteral("TipText"), props_.tipText, "0").Check();
}

VbVariant Qnhuebtn::GetProperty(DISPID id) const
{
    if (const int32_t* value = props_.IntegerOf(id))
        return *value;
    switch (id) {
    case kImage: return props_.image.ToVariant();
    case kCaption: return props_.caption;
    case kEnabled: return props_.enabled;
    case kFont: return stdole::MakeFontObject(props_.font).ToVariant();
    case kKeys: return props_.keys;
    case kTipText: return props_.tipText;
    }
    throw vb::MakeError(vb::kErrNoSuchMember);
}

void Qnhuebtn::PutProperty(const ButtonPropertyDef& def, const VbVariant& value)
{
    if (int32_t* member = props_.IntegerOf(def.id)) {
        *member = vb::CLng(value);
        Notify(def.storedName);
    } else {
        switch (def.id) {
        case kImage: {
            props_.image = DispatchRef::FromVariant(value);
            props_.storedImage.reset();
            Notify(def.storedName);
            if (props_.image.IsNothing())
                throw vb::MakeError(vb::kErrObjectNotSet); // nothing to measure: ImageSize stays
            props_.imageSize = vb::HimetricToPixels(vb::CLng(props_.image.Get(stdole::kPictureWidth)));
            break;
        }
        case kCaption:
            props_.caption = vb::CStr(value);
            Notify(def.storedName);
            break;
        case kEnabled:
            props_.enabled = vb::CBool(value);
            ApplyToWidget();
            Notify(def.storedName);
            break;
        case kFont:
            props_.font = stdole::ReadFontObject(DispatchRef::FromVariant(value));
            ApplyToWidget();
            Notify(def.storedName);
            break;
        case kKeys:
            props_.keys = vb::CStr(value);
            if (Site())
                Site()->SetAccessKeys(props_.keys);
            Notify(def.storedName);
            break;
        case kTipText:
            props_.tipText = vb::CStr(value);
            if (!props_.tipText.isEmpty())
                ownTip_ = true; // never cleared again
            Notify(QString());
            break;
        default: throw vb::MakeError(vb::kErrNoSuchMember);
        }
    }
    if (def.repaints)
        Repaint();
}

void Qnhuebtn::Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result)
{
    if (id == kDrawbotton) {
        Drawbotton(vb::CLng(args[0]), vb::CLng(args[1]));
        return;
    }
    const ButtonPropertyDef* def = FindButtonProperty(id);
    if (!def)
        throw vb::MakeError(vb::kErrNoSuchMember);
    if (kind == MemberKind::PropGet)
        *result = GetProperty(id);
    else
        PutProperty(*def, args.back());
}

// ---- drawing ----------------------------------------------------------------------------------

void Qnhuebtn::CalcLayout()
{
    LayoutPicture picture = picture_;
    picture.present = !props_.image.IsNothing();
    if (picture.present) {
        const stdole::PictureFacts facts = stdole::ReadPictureFacts(props_.image);
        picture.type = facts.type;
        picture.width = vb::HimetricToPixels(facts.width);
        picture.height = vb::HimetricToPixels(facts.height);
    }
    const int w = widget_ ? widget_->width() : 0, h = widget_ ? widget_->height() : 0;
    ButtonRects rects = rects_;
    ::CalcLayout(w, h, props_.style, props_.persent, props_.imageSize, picture, &rects);
    rects_ = rects;
    picture_ = picture;
}

void Qnhuebtn::Repaint()
{
    CalcLayout();
    Drawbotton(RestingLook(), props_.borderStyleOut);
}

void Qnhuebtn::Compose(int look, int borderStyle)
{
    face_ = ComposeLook(props_, rects_, picture_, look, borderStyle, [this]() -> DrawPic& { return DrawPicObject(); });
    faceCurrent_ = true;
    shownLook_ = look;
}

DrawPic& Qnhuebtn::DrawPicObject()
{
    if (!drawPic_)
        drawPic_ = new DrawPic; // the one reference, released with the button
    return *drawPic_;
}

void Qnhuebtn::Drawbotton(int look, int borderStyle)
{
    Compose(look, borderStyle);
    if (widget_ && widget_->isVisible())
        widget_->repaint();
}

void Qnhuebtn::DrawFromEvent(int look, int borderStyle) noexcept
{
    try {
        Drawbotton(look, borderStyle);
    } catch (const vb::Error& error) {
        LogError("drawing", error);
    } catch (...) {
        qWarning("huebtn.qnhuebtn: drawing failed");
    }
}

void Qnhuebtn::Paint(QPainter* painter)
{
    if (!faceCurrent_) {
        try {
            // The repaint sequence, drawn by this paint.
            CalcLayout();
            Compose(RestingLook(), props_.borderStyleOut);
        } catch (const vb::Error& error) {
            LogError("paint", error);
        } catch (...) {
            qWarning("huebtn.qnhuebtn: paint failed");
        }
    }
    PaintButtonFace(painter, face_);
}

void Qnhuebtn::Resized()
{
    if (widget_ && widget_->width() == rects_.whole.right && widget_->height() == rects_.whole.bottom)
        return; // no change of size (a hidden widget being rendered gets these)
    try {
        CalcLayout();
    } catch (const vb::Error& error) {
        LogError("layout", error);
    }
    faceCurrent_ = false; // drawing waits for the repaint that follows
}

void Qnhuebtn::Shown()
{
    faceCurrent_ = false;
}

// ---- mouse and keys ---------------------------------------------------------------------------

bool Qnhuebtn::Inside(const QPointF& pos) const
{
    return pos.x() >= 0 && pos.x() <= rects_.whole.right && pos.y() >= 0 && pos.y() <= rects_.whole.bottom;
}

void Qnhuebtn::Mouse(ButtonWidget::MouseAction action, QMouseEvent* event)
{
    using Action = ButtonWidget::MouseAction;
    if (!props_.enabled)
        return;
    // The button may go while its events run (a handler unloading the form).
    AddRef();
    struct Keep {
        Qnhuebtn* self;
        ~Keep() { self->Release(); }
    } keep{this};

    if (Site() && !Site()->ParentEnabled()) {
        DrawFromEvent(0, props_.borderStyleOut);
        return;
    }
    if (!Inside(event->position())) {
        DrawFromEvent(0, props_.borderStyleOut);
        if (action == Action::Move)
            hover_ = false;
        return;
    }
    const bool left = event->button() == Qt::LeftButton;
    switch (action) {
    case Action::Press:
        if (left)
            DrawFromEvent(2, props_.borderStyleDown);
        RaiseMouse(kEventMouseDown, QStringLiteral("MouseDown"), event);
        break;
    case Action::Move:
        if (!hover_) {
            DrawFromEvent(1, props_.borderStyleMove);
            hover_ = true;
        }
        break;
    case Action::Release:
        if (left) {
            DrawFromEvent(1, props_.borderStyleMove);
            Raise(kEventClick, QStringLiteral("Click"), {});
        }
        RaiseMouse(kEventMouseUp, QStringLiteral("MouseUp"), event);
        break;
    }
}

// The pointer went off the button without a move outside reaching it.
void Qnhuebtn::PointerLeft()
{
    if (!props_.enabled)
        return;
    const bool parentEnabled = !Site() || Site()->ParentEnabled();
    DrawFromEvent(0, props_.borderStyleOut);
    if (parentEnabled)
        hover_ = false;
}

// A modal window opened above the form: the button shows its normal look, as at the first mouse
// message it gets while the form is disabled.
void Qnhuebtn::FormBlocked()
{
    if (props_.enabled && shownLook_ != 0)
        DrawFromEvent(0, props_.borderStyleOut);
}

void Qnhuebtn::AccessKeyPressed(QChar)
{
    if (!Site())
        return;
    Site()->RaiseEvent(kEventClick, QStringLiteral("Click"), {}).Check();
}

void Qnhuebtn::Raise(DISPID id, const QString& name, EventArgs args)
{
    if (!Site())
        return; // taken off its form by an earlier handler
    const vb::Result<void> raised = Site()->RaiseEvent(id, name, args);
    if (!raised)
        LogError(qPrintable(name), raised.error());
}

void Qnhuebtn::RaiseMouse(DISPID id, const QString& name, QMouseEvent* event)
{
    VbVariant args[] = {vb::MouseButtonOf(event->button()), vb::ShiftOf(event->modifiers()), float(event->position().x()),
                        float(event->position().y())};
    Raise(id, name, args);
}

// ---- tool tip ---------------------------------------------------------------------------------

std::optional<QString> Qnhuebtn::TipTextForRequest() const
{
    if (ownTip_)
        return props_.tipText;
    if (!Site())
        return std::nullopt;
    const vb::Result<VbVariant> text = Site()->ExtenderGet(QStringLiteral("TipText"));
    if (!text)
        return std::nullopt;
    const vb::Result<QString> asText = text->ToText();
    return asText ? std::optional<QString>(*asText) : std::nullopt;
}
