/*
 * Shows a single label as the tip for any number of registered widgets. Pop sends the widget a
 * NeedTextEvent and shows the answer near the pointer, so no text is kept between requests. The
 * tip goes through HideTip, reached from a relayed press, release or move off the widget, from the
 * time limit, from the pointer check, or when the tool is removed or the window deactivated. A
 * widget has to be added before Pop shows anything for it.
 */
#include "tooltipwindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

namespace {

constexpr int kAutoPopMs = 5000; // the common controls' default: ten times the 500 ms initial delay
constexpr int kPointerWatchMs = 100;

} // namespace

QEvent::Type NeedTextEvent::EventType()
{
    // Registered once and kept: each registerEventType call yields a new number, and sender and
    // receiver must agree on one.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

ToolTipWindow::ToolTipWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) // a tool tip stays above other windows
{
    setObjectName(QStringLiteral("tooltips_class32"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(2);
    setTextFormat(Qt::PlainText);
    autoPop_.setSingleShot(true);
    autoPop_.setInterval(kAutoPopMs);
    connect(&autoPop_, &QTimer::timeout, this, &ToolTipWindow::HideTip);
    pointerWatch_.setInterval(kPointerWatchMs);
    connect(&pointerWatch_, &QTimer::timeout, this, &ToolTipWindow::CheckPointer);
}

ToolTipWindow::~ToolTipWindow() = default;

void ToolTipWindow::Activate(bool active)
{
    active_ = active;
    if (!active)
        HideTip();
}

void ToolTipWindow::AddTool(QWidget* tool)
{
    if (tool && !tools_.contains(tool))
        tools_.append(tool);
}

void ToolTipWindow::RemoveTool(QWidget* tool)
{
    tools_.removeAll(tool);
    tools_.removeAll(nullptr);
    if (shownFor_ == tool)
        HideTip();
}

void ToolTipWindow::RelayEvent(QWidget* tool, QEvent::Type type, const QPoint& toolPos)
{
    if (!tool || shownFor_ != tool)
        return;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        HideTip();
    else if (type == QEvent::MouseMove && !tool->rect().contains(toolPos))
        HideTip();
}

bool ToolTipWindow::Pop(QWidget* tool, const QPoint& globalPos)
{
    // A refused request also hides a tip still showing for another tool.
    if (!active_ || !tool || !tools_.contains(tool)) {
        HideTip();
        return false;
    }
    NeedTextEvent request(this);
    QCoreApplication::sendEvent(tool, &request);
    if (!request.Answered() || request.Text().isEmpty()) {
        HideTip();
        return false;
    }
    setText(request.Text());
    adjustSize();
    // Below and right of the pointer, kept on its screen.
    QPoint at = globalPos + QPoint(2, 20);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // With a right edge of 1919 and a tip 100 wide, x stops at 1819. The outer max lets the
        // left edge win when the tip is wider than the screen.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - width())));
        if (at.y() + height() > area.bottom())
            at.setY(globalPos.y() - height() - 2);
    }
    move(at);
    shownFor_ = tool;
    show();
    // Starting a running timer restarts it, so a repeated Pop gets the full 5000 ms again.
    autoPop_.start();
    pointerWatch_.start();
    return true;
}

void ToolTipWindow::HideTip()
{
    autoPop_.stop();
    pointerWatch_.stop();
    shownFor_ = nullptr;
    hide();
}

// The pointer left the tool without a relayed move (into another window): the tip goes.
void ToolTipWindow::CheckPointer()
{
    QWidget* tool = shownFor_;
    if (!tool || !tool->isVisible() || !tool->rect().contains(tool->mapFromGlobal(QCursor::pos())))
        HideTip();
}

ThreadToolTip& CurrentThreadToolTip()
{
    // Built on a thread's first call and shared by later calls on that thread; other threads get
    // their own.
    thread_local ThreadToolTip state;
    return state;
}
