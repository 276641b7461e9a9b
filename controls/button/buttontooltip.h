// A colour button's part in its thread's tool tip: it counts itself in when it loads, at run
// time registers its widget as a tool of the thread's tool-tip window (made by the first button)
// and subclasses the widget with a filter that relays its mouse messages to that window and
// answers the window's text requests; destroyed, it counts itself out, and the last button of
// the thread takes the window down.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

class ButtonToolTip {
public:
    // The tip text at the time of a request; none when it cannot be read (no answer).
    using TextSource = std::function<std::optional<QString>()>;

    explicit ButtonToolTip(TextSource text) : text_(std::move(text)) {}
    ButtonToolTip(const ButtonToolTip&) = delete;
    ButtonToolTip& operator=(const ButtonToolTip&) = delete;
    ~ButtonToolTip(); // counts out, unsubclasses, and the last button destroys the window

    // Called as the last step of loading the button. At design time (userMode false) it only
    // counts the button in.
    void InitToolTip(QWidget* button, bool userMode);

private:
    class Subclass;
    friend class Subclass;

    void SubclassButton(QWidget* button);
    void UnsubclassButton();
    void AddTool(QWidget* button);
    // The subclass: false lets the widget handle the event itself as well.
    bool ButtonWindowProc(QWidget* button, QEvent* event);

    TextSource text_;
    bool countedIn_ = false;
    QPointer<QWidget> tool_;      // the registered tool
    QPointer<QObject> filter_;    // the subclass, a child of the subclassed widget
    QPointer<QWidget> subclassed_;
    QString tipText_; // the text of the last answered request, kept by the button
};
