// What a control reaches of its container: the ambient properties, the extender, the property-
// changed notification, access keys, the parent form's Enabled and the event sink. One site per
// control, made and owned by the ControlContainer (controlcontainer.h) of its form. Nothing here
// throws; failures come back as vb::Result.
#pragma once

#include "activex/control.h"
#include "activex/events.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class ControlContainer;
class QWidget;

class ControlSite {
public:
    ControlSite(const ControlSite&) = delete;
    ControlSite& operator=(const ControlSite&) = delete;
    ~ControlSite();

    // ---- ambient properties ----
    // False at design time (the property-page tool), true when the program runs.
    bool AmbientUserMode() const;
    QFont AmbientFont() const;

    // ---- the extender: what the container adds to every control ----
    const QString& Name() const { return name_; }
    int Left() const; // twips
    int Top() const;
    int Width() const;
    int Height() const;
    bool Visible() const;
    QWidget* Parent() const; // the form
    // By name, without regard to case: Name, Left, Top, Width, Height (Single, twips) and Visible;
    // any other name is the control's own property, got through its dispatch interface (so the
    // extender's TipText is the control's TipText).
    vb::Result<VbVariant> ExtenderGet(const QString& name) const;
    // Left, Top, Width, Height and Visible; Name is read-only (383); other names go to the control.
    vb::Result<void> ExtenderPut(const QString& name, const VbVariant& value);
    void Move(int left, int top, int width, int height); // twips
    void SetVisible(bool visible);

    // ---- notifications ----
    // A property of the control changed (an empty name: "some property"): the container's
    // stored data are out of date.
    void PropertyChanged(const QString& name = QString());
    // Each character of keys is an access key: Alt with it calls the control's OnAccessKey.
    // When enabled, visible controls of one form share a key, the first in tab order takes it.
    void SetAccessKeys(const QString& keys);
    const QString& AccessKeys() const { return accessKeys_; }
    // The parent form's Enabled: false when the form is disabled or a modal window above it is open.
    bool ParentEnabled() const;
    // Runs the handler bound to (Name(), event), if any, with the arguments by reference; its
    // error comes back. id is the event's DISPID in the control's event interface.
    vb::Result<void> RaiseEvent(DISPID id, const QString& event, EventArgs args) const;

    // ---- for the container ----
    ControlContainer* Container() const { return container_; }
    const QString& ProgId() const { return progId_; }
    const ControlHolder& Control() const { return control_; }
    // The names given to PropertyChanged since the last ClearDirty, in order.
    const QStringList& PropertyChanges() const { return changes_; }
    bool IsDirty() const { return !changes_.isEmpty(); }
    void ClearDirty() { changes_.clear(); }

private:
    friend class ControlContainer;
    ControlSite(ControlContainer* container, const QString& name);
    QWidget* Widget() const;
    QRect ExtentTwips() const;

    ControlContainer* container_;
    QString name_;
    QString progId_;
    ControlHolder control_;
    QRect extent_;   // twips, as last put
    QRect placedAt_; // pixels, where extent_ put the widget
    bool visible_ = true;
    QString accessKeys_;
    QStringList changes_;
};
