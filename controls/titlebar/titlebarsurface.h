// The widgets of the title bar: its surface and the four image elements on it (title icon,
// minimise, maximise/restore, close). They draw what the control tells them and hand every
// mouse event to it.
#pragma once

#include "gdi/picture.h"

#include <QPointer>
#include <QWidget>

class UCtitlebar;

// The element's index: Image1 title icon, Image2 minimise, Image3 maximise/restore, Image4 close.
enum class Element { Image1 = 0, Image2 = 1, Image3 = 2, Image4 = 3 };
constexpr int kElementCount = 4;

// A lightweight image: shows one picture stretched to its size, blank for an empty picture.
class ImageElement final : public QWidget {
public:
    ImageElement(QWidget* surface, Element which);
    void Detach() { owner_ = nullptr; }
    void SetOwner(UCtitlebar* owner) { owner_ = owner; }

    Element Which() const { return which_; }
    // The picture object shown (compared by identity in tests through the bar's properties).
    const vb::Picture& Shown() const { return shown_; }
    void ShowPicture(const vb::Picture& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    UCtitlebar* owner_ = nullptr;
    Element which_;
    vb::Picture shown_;
};

class TitleBarSurface final : public QWidget {
public:
    explicit TitleBarSurface(UCtitlebar* owner);
    // The control is gone: the widget stays only until it is deleted.
    void Detach();

    ImageElement* ElementAt(Element which) const { return elements_[int(which)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool OnlyElementsExposed(const QPaintEvent* event) const;

    UCtitlebar* owner_;
    ImageElement* elements_[kElementCount] = {};
};
