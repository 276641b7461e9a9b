// The tool-tip window that the colour buttons of one thread share: tools are the buttons' own
// widgets, each asked for its text when its tip is to show (a NeedTextEvent sent to the tool,
// answered by the tool's subclass filter). Mouse presses and releases relayed to it hide the tip.
// The window itself is a top-level tip label named "tooltips_class32".
#pragma once

#include <QEvent>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

class ToolTipWindow;

// The window's request for a tool's text; a tool that does not answer gets no tip.
class NeedTextEvent final : public QEvent {
public:
    static QEvent::Type EventType();
    explicit NeedTextEvent(const ToolTipWindow* from) : QEvent(EventType()), from_(from) {}

    const ToolTipWindow* From() const { return from_; }
    void Answer(const QString& text)
    {
        text_ = text;
        answered_ = true;
    }
    bool Answered() const { return answered_; }
    const QString& Text() const { return text_; }

private:
    const ToolTipWindow* from_;
    QString text_;
    bool answered_ = false;
};

class ToolTipWindow final : public QLabel {
    Q_OBJECT
public:
    ToolTipWindow();
    ~ToolTipWindow() override;

    void Activate(bool active); // an inactive window shows no tips
    void AddTool(QWidget* tool);
    void RemoveTool(QWidget* tool);
    // A mouse message of the tool: a press or a release hides its tip, a move off it too.
    void RelayEvent(QWidget* tool, QEvent::Type type, const QPoint& toolPos);
    // The pointer rests over the tool at globalPos: asks for the text and shows it there; no
    // answer or an empty text hides the tip. False when no tip is shown.
    bool Pop(QWidget* tool, const QPoint& globalPos);

private:
    void HideTip();
    void CheckPointer();

    bool active_ = false;
    QList<QPointer<QWidget>> tools_;
    QPointer<QWidget> shownFor_;
    QTimer autoPop_;
    QTimer pointerWatch_;
};

// The tool-tip state of the calling thread: its window, whether it was made, and the count of
// buttons that started their tool tip.
struct ThreadToolTip {
    QPointer<ToolTipWindow> window;
    bool created = false;
    int32_t count = 0;
};
ThreadToolTip& CurrentThreadToolTip();
