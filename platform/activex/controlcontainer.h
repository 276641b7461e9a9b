// The controls of one form: creates them by ProgID from their design data, gives each its site,
// holds the ambient properties, the event bindings and the form's access keys.
//
//   ControlContainer controls(form);
//   controls.Bind("cmdSave", "Click", [&] { Save(); });
//   ControlSite* save = controls.Add(design, &error); // ProgID, name, extent, stored properties
//   DispatchRef(save->Control().Dispatch()).Put("Caption", "保存");
//
// Destroying the container detaches every site and releases the controls. Everything here runs
// on the GUI thread.
#pragma once

#include "activex/controlsite.h"
#include "activex/formdesign.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QShortcut;

class ControlContainer : public QObject {
    Q_OBJECT
public:
    explicit ControlContainer(QWidget* form);
    ~ControlContainer() override;

    QWidget* Form() const { return form_; }

    // Ambient properties. UserMode is true unless set (the property-page tool sets false);
    // the font is the form's font unless set.
    bool UserMode() const { return userMode_; }
    void SetUserMode(bool userMode);
    QFont AmbientFont() const;
    void SetAmbientFont(const QFont& font);

    // Creates the control, gives it its site, loads design.bag, places its widget on the form at
    // design.extent and shows it. Null with *error set on failure (no class under the ProgID, a
    // name already used on the form, a failing Load), and nothing stays behind.
    ControlSite* Add(const ControlDesign& design, QString* error);
    // The same for a new instance: InitNew in place of Load.
    ControlSite* AddNew(const QString& progId, const QString& name, const QRect& extent, QString* error);
    // The control's design data as it stands: the ProgID it was made from, its name, extent and Save.
    bool SaveDesign(const ControlSite* site, ControlDesign* design, QString* error) const;
    // By name, without regard to case; null if none.
    ControlSite* Site(const QString& name) const;
    QList<ControlSite*> Sites() const; // in creation order

    // Event handlers, per control name and event name (events.h).
    template <class F>
    void Bind(const QString& control, const QString& event, F handler)
    {
        events_.Bind(control, event, std::move(handler));
    }
    const EventBindings& Events() const { return events_; }
    EventBindings& Events() { return events_; }

    // Alt + key on the form: the first control in tab order that is enabled and visible and
    // claims the key gets it. False when none does, or at design time.
    bool HandleAccessKey(QChar key);

private:
    friend class ControlSite;
    ControlSite* Create(const QString& progId, const QString& name, const QRect& extent, const PropertyBag* stored,
                        QString* error);
    void Remove(ControlSite* site);
    void UpdateShortcuts();

    QPointer<QWidget> form_;
    bool userMode_ = true;
    std::optional<QFont> ambientFont_;
    std::vector<std::unique_ptr<ControlSite>> sites_;
    EventBindings events_;
    QHash<QChar, QPointer<QShortcut>> shortcuts_; // upper-case key -> Alt+key on the form
};
