// The colour button's window: hands its paint, size, show and mouse events to the button and
// tells it when its form gets blocked by a modal window.
#pragma once

#include <QPointer>
#include <QWidget>

class QMouseEvent;

class ButtonWidget final : public QWidget {
    Q_OBJECT
public:
    enum class MouseAction { Press, Move, Release };

    class Handler {
    public:
        virtual void Paint(QPainter* painter) = 0;
        virtual void Resized() = 0;
        virtual void Shown() = 0;
        virtual void Mouse(MouseAction action, QMouseEvent* event) = 0;
        virtual void PointerLeft() = 0;
        virtual void FormBlocked() = 0;

    protected:
        ~Handler() = default;
    };

    explicit ButtonWidget(Handler* handler);
    ~ButtonWidget() override;

    // The button is going: no further calls reach it.
    void Detach() { handler_ = nullptr; }
    // True while one of the widget's own event handlers runs (the widget must then not be
    // deleted directly).
    bool InEvent() const { return eventDepth_ > 0; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void WatchWindow();

    Handler* handler_;
    QPointer<QWidget> watchedWindow_;
    int eventDepth_ = 0;
};
