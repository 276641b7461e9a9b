// Events from controls to their container. A control raises an event with its arguments as
// cells (all by reference: a handler may change them, as VB's Cancel arguments); the container
// binds one handler per control name and event name, both compared without regard to case
// ("menubutton1" + "MouseDown" is VB's menubutton1_MouseDown).
#pragma once

#include "activex/vbvariant.h"

#include <QHash>
#include <QString>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <type_traits>

using EventArgs = std::span<VbVariant>;

// A handler as the bindings keep it: it reports a vb::Error as a value. MakeEventHandler wraps
// a handler that may throw; the wrapper is inline, so the error is caught in the handler's own
// library.
using EventSink = std::function<std::optional<vb::Error>(EventArgs)>;

template <class F>
EventSink MakeEventHandler(F handler)
{
    return [handler = std::move(handler)](EventArgs args) mutable -> std::optional<vb::Error> {
        try {
            if constexpr (std::is_invocable_v<F&, EventArgs>)
                handler(args);
            else
                handler(); // an event without arguments (Click)
            return std::nullopt;
        } catch (const vb::Error& error) {
            return error;
        } catch (const std::bad_alloc&) {
            return vb::MakeError(vb::kErrOutOfMemory);
        } catch (...) {
            return vb::MakeError(vb::kErrInternal);
        }
    };
}

class EventBindings {
public:
    // handler: void(EventArgs) or void(); it may throw vb::Error. Replaces an earlier binding.
    template <class F>
    void Bind(const QString& control, const QString& event, F handler)
    {
        BindSink(control, event, MakeEventHandler(std::move(handler)));
    }
    void BindSink(const QString& control, const QString& event, EventSink sink);
    void Unbind(const QString& control, const QString& event);
    bool IsBound(const QString& control, const QString& event) const;

    // Runs the bound handler, if any; its error comes back to the control that raised the event.
    vb::Result<void> Raise(const QString& control, const QString& event, EventArgs args) const;

private:
    static QString Key(const QString& control, const QString& event);
    QHash<QString, EventSink> sinks_;
};
