/*
 * Creates a control from its ProgID and keeps it alive through a counted holder. CreateControl
 * goes from ProgID to class id to dispatch interface to control interface, hands over the site,
 * then places the widget; a failing step drops what was gained and returns an empty holder. The
 * holder owns one reference to each interface, and its destructor and assignment give them up
 * through Reset.
 */
#include "activex/control.h"

#include <QWidget>

namespace {

QString Describe(HRESULT hr)
{
    ErrorInfo info;
    if (GetErrorInfo(&info) && !info.description.isEmpty())
        return QStringLiteral("%1 (error %2)").arg(info.description).arg(info.number);
    // The unsigned cast keeps a negative HRESULT at eight hex digits: E_FAIL prints as 0x80004005.
    return QStringLiteral("0x%1").arg(uint32_t(hr), 8, 16, QLatin1Char('0'));
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

ControlHolder::ControlHolder(IDispatch* dispatch, IControl* control)
    : dispatch_(dispatch)
    , control_(control)
{
    if (dispatch_)
        dispatch_->AddRef();
    if (control_)
        control_->AddRef();
}

ControlHolder::ControlHolder(const ControlHolder& other)
    : ControlHolder(other.dispatch_, other.control_)
{
}

ControlHolder::ControlHolder(ControlHolder&& other) noexcept
    : dispatch_(other.dispatch_)
    , control_(other.control_)
{
    other.dispatch_ = nullptr;
    other.control_ = nullptr;
}

// The parameter is already a copy or a moved-in holder, so after the swap its destructor releases
// the old references. Self-assignment works too.
ControlHolder& ControlHolder::operator=(ControlHolder other) noexcept
{
    std::swap(dispatch_, other.dispatch_);
    std::swap(control_, other.control_);
    return *this;
}

ControlHolder::~ControlHolder()
{
    Reset();
}

void ControlHolder::Reset()
{
    // Both members are cleared before either Release, so a call that comes back here during a
    // release finds an empty holder.
    IDispatch* dispatch = std::exchange(dispatch_, nullptr);
    IControl* control = std::exchange(control_, nullptr);
    try {
        if (control)
            control->Release();
        if (dispatch)
            dispatch->Release();
    } catch (...) {
    }
}

QWidget* ControlHolder::Widget() const
{
    try {
        return control_ ? control_->Widget() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

ControlHolder CreateControl(const QString& progId, QWidget* parent, const QString& name, ControlSite* site,
                            QString* error)
{
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(reinterpret_cast<const OLECHAR*>(progId.utf16()), &clsid);
    if (FAILED(hr)) {
        SetError(error, QStringLiteral("%1: no class is registered under this name").arg(progId));
        return {};
    }
    IDispatch* dispatch = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr)) {
        SetError(error, hr == CO_E_NOTINITIALIZED
                            ? QStringLiteral("%1: CoInitialize has not been called on this thread").arg(progId)
                            : QStringLiteral("%1: the control could not be created: %2").arg(progId, Describe(hr)));
        return {};
    }
    IControl* control = nullptr;
    try {
        hr = dispatch->QueryInterface(IID_IControl, reinterpret_cast<void**>(&control));
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    if (FAILED(hr) || !control) {
        dispatch->Release();
        SetError(error, QStringLiteral("%1: the class is not a control").arg(progId));
        return {};
    }
    // The holder adds two references of its own, so the two obtained above are dropped. With the
    // single count of ControlImpl that goes 2, 4, 2.
    ControlHolder holder(dispatch, control);
    control->Release();
    dispatch->Release();

    hr = control->SetSite(site);
    if (FAILED(hr)) {
        SetError(error, QStringLiteral("%1: the control refused its site: %2").arg(progId, Describe(hr)));
        return {};
    }
    if (QWidget* widget = holder.Widget()) {
        // setParent hides the widget, so the caller must show it afterwards.
        widget->setParent(parent);
        widget->setObjectName(name);
    }
    return holder;
}
