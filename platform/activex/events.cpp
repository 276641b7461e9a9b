/*
 * Keeps one handler per control and event in a hash under a case-folded key and runs it on Raise;
 * with no handler bound, Raise succeeds without doing anything.
 */
#include "activex/events.h"

QString EventBindings::Key(const QString& control, const QString& event)
{
    return control.toCaseFolded() + QLatin1Char('.') + event.toCaseFolded(); // no identifier holds a dot
}

void EventBindings::BindSink(const QString& control, const QString& event, EventSink sink)
{
    // Calling an empty std::function would throw, so an empty sink removes the binding instead of
    // being stored.
    if (sink)
        sinks_.insert(Key(control, event), std::move(sink));
    else
        Unbind(control, event);
}

void EventBindings::Unbind(const QString& control, const QString& event)
{
    sinks_.remove(Key(control, event));
}

bool EventBindings::IsBound(const QString& control, const QString& event) const
{
    return sinks_.contains(Key(control, event));
}

vb::Result<void> EventBindings::Raise(const QString& control, const QString& event, EventArgs args) const
{
    try {
        const auto it = sinks_.constFind(Key(control, event));
        if (it == sinks_.constEnd())
            return {};
        const EventSink sink = *it; // the handler may rebind or unbind while it runs
        if (auto error = sink(args))
            return *error;
        return {};
    } catch (...) {
        return vb::MakeError(vb::kErrInternal);
    }
}
