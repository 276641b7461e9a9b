/*
 * Stands between one control and its container: it answers ambient questions from the container,
 * keeps the control's extent and visibility, and passes on events and access keys. Extents are
 * held in twips while widgets work in pixels, so Move records both extent_ and placedAt_, and
 * ExtentTwips compares the widget with placedAt_ to choose its answer. ExtenderGet and ExtenderPut
 * serve the container's own names first and send others to the control's dispatch interface.
 * container_ is a plain pointer, valid because the container owns its sites.
 */
#include "activex/controlsite.h"

#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "win/windowservices.h"

#include <QWidget>

#include <cmath>

namespace {

// An inch has 1440 twips, which at 96 pixels to the inch makes 15 per pixel.
constexpr double kTwipsPerPixel = 15;

int ToPixels(int twips)
{
    // Rounds to the nearest pixel: 100 twips are 6.67 pixels and become 7.
    return int(std::nearbyint(twips / kTwipsPerPixel));
}

QRect ToPixels(const QRect& twips)
{
    return QRect(ToPixels(twips.x()), ToPixels(twips.y()), ToPixels(twips.width()), ToPixels(twips.height()));
}

QRect ToTwips(const QRect& pixels)
{
    const int t = int(kTwipsPerPixel);
    return QRect(pixels.x() * t, pixels.y() * t, pixels.width() * t, pixels.height() * t);
}

vb::Error ReadOnly()
{
    return vb::Error{383, QStringLiteral("不支持设置（只读属性）")};
}

} // namespace

ControlSite::ControlSite(ControlContainer* container, const QString& name)
    : container_(container)
    , name_(name)
{
}

ControlSite::~ControlSite() = default;

bool ControlSite::AmbientUserMode() const
{
    return container_->UserMode();
}

QFont ControlSite::AmbientFont() const
{
    return container_->AmbientFont();
}

QWidget* ControlSite::Widget() const
{
    return control_.Widget();
}

// The extent as last put, unless the control has since moved or sized its widget itself.
QRect ControlSite::ExtentTwips() const
{
    const QWidget* widget = Widget();
    // Converting back would drift: 100 twips become 7 pixels, which read back as 105. So the
    // widget's geometry is used only once it differs from where Move left it.
    if (widget && widget->geometry() != placedAt_)
        return ToTwips(widget->geometry());
    return extent_;
}

int ControlSite::Left() const
{
    return ExtentTwips().x();
}

int ControlSite::Top() const
{
    return ExtentTwips().y();
}

int ControlSite::Width() const
{
    return ExtentTwips().width();
}

int ControlSite::Height() const
{
    return ExtentTwips().height();
}

bool ControlSite::Visible() const
{
    const QWidget* widget = Widget();
    // isHidden tells only whether the widget itself was hidden, so a control on a form not yet
    // shown still counts as visible.
    return widget ? !widget->isHidden() : visible_;
}

QWidget* ControlSite::Parent() const
{
    return container_->Form();
}

void ControlSite::Move(int left, int top, int width, int height)
{
    extent_ = QRect(left, top, std::max(width, 0), std::max(height, 0));
    // Set before setGeometry, so that code run by the resize already reads the new extent.
    placedAt_ = ToPixels(extent_);
    if (QWidget* widget = Widget())
        widget->setGeometry(placedAt_);
    // If a widget with a minimum width of 50 pixels is put at 300 twips (20 pixels), 50 is
    // recorded here and Width still answers 300.
    placedAt_ = Widget() ? Widget()->geometry() : placedAt_; // as the widget took it (its limits)
}

void ControlSite::SetVisible(bool visible)
{
    visible_ = visible;
    if (QWidget* widget = Widget())
        widget->setVisible(visible);
}

vb::Result<VbVariant> ControlSite::ExtenderGet(const QString& name) const
{
    auto is = [&](const char* known) { return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0; };
    if (is("Name"))
        return VbVariant(name_);
    if (is("Left"))
        return VbVariant(float(Left()));
    if (is("Top"))
        return VbVariant(float(Top()));
    if (is("Width"))
        return VbVariant(float(Width()));
    if (is("Height"))
        return VbVariant(float(Height()));
    if (is("Visible"))
        return VbVariant(Visible());
    // A property of the control that shares one of the names above is not reachable this way.
    return DispatchRef(control_.Dispatch()).TryInvoke(name, MemberKind::PropGet, {});
}

vb::Result<void> ControlSite::ExtenderPut(const QString& name, const VbVariant& value)
{
    auto is = [&](const char* known) { return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0; };
    if (is("Name"))
        return ReadOnly();
    if (is("Visible")) {
        const auto visible = value.ToBoolean();
        if (!visible)
            return visible.error();
        SetVisible(*visible);
        return {};
    }
    const bool left = is("Left"), top = is("Top"), width = is("Width"), height = is("Height");
    if (left || top || width || height) {
        const auto twips = value.ToLong();
        if (!twips)
            return twips.error();
        // Left and Top may be negative, which puts the control partly or wholly off the form's
        // edge.
        if ((width || height) && *twips < 0)
            return vb::MakeError(vb::kErrInvalidPropertyValue);
        // The three values not being put are carried over from the current extent.
        const QRect e = ExtentTwips();
        Move(left ? *twips : e.x(), top ? *twips : e.y(), width ? *twips : e.width(), height ? *twips : e.height());
        return {};
    }
    // TryInvoke takes a span of writable cells, so the constant value is copied into one.
    VbVariant cell = value;
    const auto put = DispatchRef(control_.Dispatch()).TryInvoke(name, MemberKind::PropPut, std::span<VbVariant>(&cell, 1));
    if (!put)
        return put.error();
    return {};
}

void ControlSite::PropertyChanged(const QString& name)
{
    // Repeated and empty names are recorded too, so an unnamed change also makes the site dirty.
    changes_.append(name);
}

void ControlSite::SetAccessKeys(const QString& keys)
{
    // Stored first, because UpdateShortcuts reads the keys back from each site.
    accessKeys_ = keys;
    container_->UpdateShortcuts();
}

bool ControlSite::ParentEnabled() const
{
    const QWidget* form = container_->Form();
    return form && form->isEnabled() && !IsBlockedByModal(form->window());
}

vb::Result<void> ControlSite::RaiseEvent(DISPID, const QString& event, EventArgs args) const
{
    // Handlers are found by the site's name and the event's name; the DISPID plays no part.
    return container_->Events().Raise(name_, event, args);
}
