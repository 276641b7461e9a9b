// The control object: what a container needs of an ActiveX control besides its dispatch
// interface, a base that control classes derive from, and creation of a control by ProgID.
#pragma once

#include "activex/dispatchimpl.h"
#include "activex/propertybag.h"

#include <QChar>
#include <QString>

class ControlSite;
class QWidget;

// {C0A07F0C-2FA9-4CB9-9AA0-D4F4D9486129}
inline constexpr IID IID_IControl{0xC0A07F0C, 0x2FA9, 0x4CB9, {0x9A, 0xA0, 0xD4, 0xF4, 0xD9, 0x48, 0x61, 0x29}};

// Every method reports failure as an HRESULT with the thread's error information; none throws.
struct IControl : IUnknown {
    // The control's window; null for a control that shows nothing (the container then places
    // nothing). The container puts it on the form; the control deletes it when its last
    // reference goes, unless the form has taken it with it already (keep it in a QPointer).
    virtual QWidget* Widget() = 0;
    // The container's services for this control, given before InitNew or Load; null detaches.
    virtual HRESULT SetSite(ControlSite* site) = 0;
    // A new instance placed in a container (design time): the "New" values.
    virtual HRESULT InitNew() = 0;
    // The stored properties, each read with its default.
    virtual HRESULT Load(const PropertyBag& bag) = 0;
    virtual HRESULT Save(PropertyBag& bag) const = 0;
    // The user pressed Alt with one of the keys the control registered (ControlSite::SetAccessKeys).
    virtual HRESULT OnAccessKey(QChar key) = 0;

protected:
    ~IControl() = default;
};

// Base of a control class: IDispatch from the member table, IControl from the hooks below.
// The hooks may throw vb::Error; the wrappers (inline, in the control's library) turn it into
// an HRESULT with error information.
template <class Base = IDispatch>
class ControlImpl : public DispatchImpl<Base>, public IControl {
public:
    using DispatchImpl<Base>::DispatchImpl;

    HRESULT QueryInterface(REFIID iid, void** object) override { return DispatchImpl<Base>::QueryInterface(iid, object); }
    ULONG AddRef() override { return DispatchImpl<Base>::AddRef(); }
    ULONG Release() override { return DispatchImpl<Base>::Release(); }

    HRESULT SetSite(ControlSite* site) override
    {
        return Guard([&] {
            site_ = site;
            SiteChanged();
        });
    }
    HRESULT InitNew() override { return Guard([&] { InitNewProperties(); }); }
    HRESULT Load(const PropertyBag& bag) override { return Guard([&] { LoadProperties(bag); }); }
    HRESULT Save(PropertyBag& bag) const override { return Guard([&] { SaveProperties(bag); }); }
    HRESULT OnAccessKey(QChar key) override { return Guard([&] { AccessKeyPressed(key); }); }

    ControlSite* Site() const { return site_; }

protected:
    virtual void SiteChanged() {}
    virtual void InitNewProperties() {}
    virtual void LoadProperties(const PropertyBag&) {}
    virtual void SaveProperties(PropertyBag&) const {}
    virtual void AccessKeyPressed(QChar) {}

    void* QueryOther(REFIID iid) override { return iid == IID_IControl ? static_cast<IControl*>(this) : nullptr; }

    template <class F>
    HRESULT Guard(F&& f) const noexcept
    {
        vb::Error error;
        try {
            f();
            return S_OK;
        } catch (const vb::Error& e) {
            error = e;
        } catch (const std::bad_alloc&) {
            error = vb::MakeError(vb::kErrOutOfMemory);
        } catch (...) {
            error = vb::MakeError(vb::kErrInternal);
        }
        try {
            SetErrorInfo({error.number, error.description, this->Table().ClassName()});
        } catch (...) {
        }
        return error.number < 0 ? error.number : HResultFromVbError(error.number);
    }

private:
    ControlSite* site_ = nullptr;
};

// A created control: one reference to each of its two interfaces.
class ControlHolder {
public:
    ControlHolder() = default;
    ControlHolder(IDispatch* dispatch, IControl* control); // takes references of its own
    ControlHolder(const ControlHolder& other);
    ControlHolder(ControlHolder&& other) noexcept;
    ControlHolder& operator=(ControlHolder other) noexcept;
    ~ControlHolder();

    explicit operator bool() const { return dispatch_ != nullptr; }
    IDispatch* Dispatch() const { return dispatch_; }
    IControl* Control() const { return control_; }
    QWidget* Widget() const;
    void Reset();

private:
    IDispatch* dispatch_ = nullptr;
    IControl* control_ = nullptr;
};

// Creates a control of the class registered under progId (compared without regard to case):
// CLSIDFromProgID, CoCreateInstance (the calling thread needs CoInitialize), then the site is
// given and the control's widget, if any, is placed on parent and named name. The control is
// neither initialised nor loaded yet: the caller runs InitNew or Load. On failure the holder is
// empty and *error says why.
ControlHolder CreateControl(const QString& progId, QWidget* parent, const QString& name, ControlSite* site,
                            QString* error);
