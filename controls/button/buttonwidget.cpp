#include "buttonwidget.h"

#include <QMouseEvent>
#include <QPainter>

ButtonWidget::ButtonWidget(Handler* handler)
    : handler_(handler)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus); // a tab stop, so that forms can order it (the access keys follow the tab order)
    resize(57, 49);
}

ButtonWidget::~ButtonWidget()
{
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
}

bool ButtonWidget::event(QEvent* event)
{
    ++eventDepth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{eventDepth_};
    if (event->type() == QEvent::ParentChange)
        WatchWindow();
    return QWidget::event(event);
}

// The form's own events: a modal window opening above it.
bool ButtonWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::WindowBlocked && handler_) {
        ++eventDepth_;
        handler_->FormBlocked();
        --eventDepth_;
    }
    return false;
}

void ButtonWidget::WatchWindow()
{
    QWidget* top = window();
    if (top == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top != this ? top : nullptr;
    if (watchedWindow_)
        watchedWindow_->installEventFilter(this);
}

void ButtonWidget::paintEvent(QPaintEvent*)
{
    if (!handler_)
        return;
    QPainter painter(this);
    handler_->Paint(&painter);
}

void ButtonWidget::resizeEvent(QResizeEvent*)
{
    if (handler_)
        handler_->Resized();
}

void ButtonWidget::showEvent(QShowEvent*)
{
    WatchWindow();
    if (handler_)
        handler_->Shown();
}

void ButtonWidget::mousePressEvent(QMouseEvent* event)
{
    if (handler_)
        handler_->Mouse(MouseAction::Press, event);
}

void ButtonWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (handler_)
        handler_->Mouse(MouseAction::Move, event);
}

void ButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (handler_)
        handler_->Mouse(MouseAction::Release, event);
}

// The second press of a double click is no press for the button (no MouseDown, no pressed look);
// its release is an ordinary release.
void ButtonWidget::mouseDoubleClickEvent(QMouseEvent*)
{
}

void ButtonWidget::leaveEvent(QEvent*)
{
    if (handler_)
        handler_->PointerLeft();
}
