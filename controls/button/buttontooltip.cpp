/*
 * Ties one button to the tool-tip window its thread shares, by means of an event filter on the
 * button's widget. The thread's record holds the window, the number of counted buttons and whether
 * the window was made. InitToolTip counts first, then makes the window, installs the filter and
 * adds the tool; the destructor takes all of this back. The tip text is fetched only when the
 * window asks for it.
 */
#include "buttontooltip.h"

#include "tooltipwindow.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QWidget>

// The widget owns the filter as its parent, so it may go before the ButtonToolTip does. The plain
// owner_ pointer stays valid because the owner's destructor deletes the filter.
class ButtonToolTip::Subclass final : public QObject {
public:
    Subclass(ButtonToolTip* owner, QWidget* button) : QObject(button), owner_(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QWidget*>(watched);
        if (!button)
            return false;
        // No exception may travel through Qt's event delivery, and the text source can throw.
        try {
            return owner_->ButtonWindowProc(button, event);
        } catch (...) {
            return false; // an error in the subclass is ignored
        }
    }

private:
    ButtonToolTip* owner_;
};

ButtonToolTip::~ButtonToolTip()
{
    ThreadToolTip& thread = CurrentThreadToolTip();
    // A button that never reached InitToolTip was not counted and must not lower the count.
    if (countedIn_)
        --thread.count;
    UnsubclassButton();
    if (thread.window && tool_)
        thread.window->RemoveTool(tool_);
    // Design-time buttons count too, so the window outlives the run-time ones until they are gone
    // as well. Clearing created lets a later button make a new window.
    if (thread.created && thread.count == 0) {
        delete thread.window.data();
        thread.created = false;
    }
}

void ButtonToolTip::InitToolTip(QWidget* button, bool userMode)
{
    ThreadToolTip& thread = CurrentThreadToolTip();
    if (!countedIn_) {
        ++thread.count;
        countedIn_ = true;
    }
    if (!userMode)
        return;
    if (!thread.created) {
        thread.created = true;
        thread.window = new ToolTipWindow;
        thread.window->Activate(true);
    }
    SubclassButton(button);
    AddTool(button);
}

void ButtonToolTip::SubclassButton(QWidget* button)
{
    UnsubclassButton();
    if (!button)
        return; // nothing to subclass: the tool stays without mouse messages and text
    auto* filter = new Subclass(this, button);
    button->installEventFilter(filter);
    filter_ = filter;
    subclassed_ = button;
}

void ButtonToolTip::UnsubclassButton()
{
    // Null when no filter was installed, or when the widget has already deleted it.
    if (!filter_)
        return;
    if (subclassed_)
        subclassed_->removeEventFilter(filter_);
    delete filter_.data();
    filter_ = nullptr;
    subclassed_ = nullptr;
}

void ButtonToolTip::AddTool(QWidget* button)
{
    ToolTipWindow* window = CurrentThreadToolTip().window;
    if (!window || !button)
        return;
    if (tool_ && tool_ != button)
        window->RemoveTool(tool_);
    window->AddTool(button);
    tool_ = button;
    window->Activate(true);
}

bool ButtonToolTip::ButtonWindowProc(QWidget* button, QEvent* event)
{
    ToolTipWindow* window = CurrentThreadToolTip().window;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: // double clicks are not relayed
        if (window)
            window->RelayEvent(button, event->type(), static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::ToolTip:
        // The pointer rests on the button: the thread's window shows the tip.
        if (window)
            window->Pop(button, static_cast<QHelpEvent*>(event)->globalPos());
        // True ends the event here, so QWidget does not handle it with its own tool-tip text.
        return true;
    default:
        break;
    }
    if (event->type() == NeedTextEvent::EventType()) {
        auto* request = static_cast<NeedTextEvent*>(event);
        // Requests from another window stay unanswered. An empty string still counts as an answer;
        // only a missing value does not.
        if (request->From() == window) {
            const std::optional<QString> text = text_ ? text_() : std::nullopt;
            if (text) {
                tipText_ = *text;
                request->Answer(tipText_);
            }
        }
    }
    return false;
}
