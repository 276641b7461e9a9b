#include "designface.h"

#include "gdi/dc.h"
#include "gdi/text.h"
#include "qnmenuids.h"

#include <QPainter>
#include <QResizeEvent>

namespace qnmenu {

namespace {
constexpr int kTwipsPerPixel = 15;
}

QImage DesignFaceBackground()
{
    QImage image(62, 21, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A light top edge, mid grey below it shading to near white at the middle, white bottom rows.
    constexpr int middle = 10;
    for (int y = 0; y < 19; ++y) {
        const int t = std::clamp(y - 1, 0, middle - 1);
        const int level = y == 0 ? 0xF6 : 0xC0 + (0xF6 - 0xC0) * t / (middle - 1);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(level, level, level));
    }
    return image;
}

DesignFace::DesignFace(std::function<void()> keepSize, QWidget* parent)
    : QWidget(parent)
    , keepSize_(std::move(keepSize))
{
    resize(kDesignWidthTwips / kTwipsPerPixel, kDesignHeightTwips / kTwipsPerPixel);
}

void DesignFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, DesignFaceBackground());
    const HDC dc = CreatePainterDc(&painter);
    SelectFont(dc, font());
    SetTextColor(dc, 0x000000);
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, width(), height()};
    DrawText(dc, QStringLiteral("QNmenu"), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ReleasePainterDc(dc);
}

// Whatever size the container asks for, the control puts its own back (width, then height).
void DesignFace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize fixed(kDesignWidthTwips / kTwipsPerPixel, kDesignHeightTwips / kTwipsPerPixel);
    if (event->size() == fixed || keeping_)
        return;
    keeping_ = true;
    if (keepSize_)
        keepSize_();
    else
        resize(fixed);
    keeping_ = false;
}

} // namespace qnmenu
