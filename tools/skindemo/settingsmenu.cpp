#include "settingsmenu.h"

#include <QColor>
#include <QImage>
#include <QPainter>

const QStringList& SettingsMenuItems()
{
    static const QStringList items{
        QStringLiteral("用户设置\tCtrl+U"), QStringLiteral("科室设置\tCtrl+K"), QStringLiteral("申请医师设置\tCtrl+D"),
        QStringLiteral("检查方法设置\tCtrl+J"), QStringLiteral("检查序列设置"), QStringLiteral("-"),
        QStringLiteral("医院名称设置"), QStringLiteral("机器名称设置"), QStringLiteral("项目设置"), QStringLiteral("-"),
        QStringLiteral("修改密码\tCtrl+P")};
    return items;
}

HMENU CreateSettingsMenu(UINT firstId)
{
    const HMENU menu = CreatePopupMenu();
    UINT id = firstId;
    for (const QString& item : SettingsMenuItems())
        item == QLatin1String("-") ? AppendMenu(menu, MF_SEPARATOR, 0) : AppendMenu(menu, MF_STRING, id++, item);
    return menu;
}

namespace {

// A 16 x 16 icon: a coloured disc with a darker ring, transparent around it.
vb::Picture DiscIcon(const QColor& colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(180), 1.5));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.end();
    return vb::Picture::FromImage(image, vb::vbPicTypeIcon);
}

} // namespace

std::unique_ptr<vb::ImageList> CreateSettingsIcons()
{
    const struct { const char* tag; QRgb colour; } icons[] = {
        {"用户设置", 0x2E7D32}, {"科室设置", 0x1565C0}, {"申请医师", 0xEF6C00}, {"检查方法", 0x6A1B9A}, {"修改密码", 0xC62828}};
    auto list = std::make_unique<vb::ImageList>();
    for (const auto& icon : icons) {
        auto added = list->ListImages().Add(0, QString(), DiscIcon(QColor(icon.colour)));
        if (added.ok())
            (*added)->SetTag(QString::fromUtf8(icon.tag));
    }
    return list;
}
