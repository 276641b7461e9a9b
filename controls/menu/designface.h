// What the menu control shows while its window is designed: "QNmenu" over a shaded grey bar,
// always 915 x 315 twips.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace qnmenu {

// The 62 x 21 background picture of the face.
QImage DesignFaceBackground();

class DesignFace final : public QWidget {
public:
    // keepSize runs when the face is given another size: the control sets its extent back.
    explicit DesignFace(std::function<void()> keepSize, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> keepSize_;
    bool keeping_ = false;
};

} // namespace qnmenu
