// The report window's use of the menu control: its stored instance converts a window with an
// image list, and its "设置(S)" pop-up, opened with TrackPopupMenu, is measured, painted and
// put back through the engine; the pop-up is saved as a picture for viewing.
#include "activex/controlcontainer.h"
#include "forms/fonts.h"
#include "gdi/imagelist.h"
#include "gdi/system.h"
#include "menu/trackpopup.h"
#include "menuproxy.h"
#include "reportwindowbag.h"
#include "regsvr/selfregister.h"
#include "win/wndproc.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace {

const QString kProgIdText = QString::fromUtf16(qnmenu::kProgId);


// The items of the report window's "设置(S)" menu; "-" is a separator.
const QStringList kSettingsMenu{
    QStringLiteral("用户设置\tCtrl+U"), QStringLiteral("科室设置\tCtrl+K"), QStringLiteral("申请医师设置\tCtrl+D"),
    QStringLiteral("检查方法设置\tCtrl+J"), QStringLiteral("检查序列设置"), QStringLiteral("-"),
    QStringLiteral("医院名称设置"), QStringLiteral("机器名称设置"), QStringLiteral("项目设置"), QStringLiteral("-"),
    QStringLiteral("修改密码\tCtrl+P")};

// A COLORREF keeps red in its low byte and a QRgb keeps blue there, so 0xD28E00 is red 0x00, green
// 0x8E, blue 0xD2. Expected colours pass through here before they are compared with image pixels.
QRgb Rgb(COLORREF c)
{
    return ColorRefToQColor(c).rgba();
}

} // namespace

// Each test gets a fresh registry folder, form, container and menu from init; only the image list
// and the font are shared, and the tests do not change them.
class PopupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> registry_;
    std::unique_ptr<QWidget> form_;
    ControlContainer* controls_ = nullptr;
    vb::ImageList images_;
    HMENU menu_ = 0;
    QFont hostFont_;

    // Creates the control from its ProgID with the report window's stored bag, so it starts from
    // loaded values, not new-instance defaults. If the container refuses it, the reason is logged
    // and an empty proxy is returned.
    MenuProxy AddMenuControl(QWidget* form, ControlContainer* controls)
    {
        ControlDesign design;
        design.progId = kProgIdText;
        design.name = QStringLiteral("UCqnmenu1");
        design.extent = QRect(0, 0, 915, 315);
        design.bag = ReportWindowBag();
        QString error;
        ControlSite* site = controls->Add(design, &error);
        if (!site)
            qWarning("%s", qPrintable(error));
        Q_UNUSED(form);
        return site ? MenuProxy(site->Control().Dispatch()) : MenuProxy();
    }

    // Tracks the menu; steps run on the open pop-up, which is then closed with Escape.
    void Track(HWND owner, std::function<void(QWidget*)> steps)
    {
        // TrackPopupMenu does not return while the pop-up is open, so the steps are queued
        // beforehand and run from its event loop. Closing the pop-up lets the call return.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            ran = true;
            steps(popup);
            popup->close();
        });
        // A fallback against hanging: if the first timer found no pop-up and one opened later,
        // this closes it after five seconds. ran is then still false and the last check fails.
        QTimer::singleShot(5000, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        // TrackPopupMenu takes screen coordinates, so the point inside the owner is mapped first.
        const QPoint at = WidgetOf(owner)->mapToGlobal(QPoint(20, 30));
        QVERIFY(TrackPopupMenu(menu_, 0, at.x(), at.y(), owner) != 0);
        QVERIFY(ran);
    }

    // sendEvent delivers the move before it returns, so the highlight can be painted and grabbed
    // straight afterwards. No button is held, which makes it a hover and not a drag.
    static void Hover(QWidget* popup, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, popup->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &move);
    }

private slots:
    // Each tag is text found in one caption, such as "申请医师" in "申请医师设置". The pixel checks rely on
    // the order: the first item shows the first colour, the second item the second.
    void initTestCase()
    {
        RegisterFontSubstitutes();
        hostFont_ = QFont(QStringLiteral("宋体"));
        hostFont_.setPointSize(9);
        const QStringList tags{QStringLiteral("用户设置"), QStringLiteral("科室设置"), QStringLiteral("申请医师"),
                               QStringLiteral("检查方法"), QStringLiteral("修改密码")};
        const QList<QColor> colours{QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0), QColor(0xEF, 0x6C, 0x00),
                                    QColor(0x6A, 0x1B, 0x9A), QColor(0xC6, 0x28, 0x28)};
        for (int i = 0; i < tags.size(); ++i) {
            auto added = images_.ListImages().Add(0, QString(), vb::DiscIcon(colours[i]));
            QVERIFY(added.ok());
            (*added)->SetTag(tags[i]);
        }
    }
    void init()
    {
        // The variable must name the temporary folder before self-registration runs, so that the
        // registration uses this test's registry.
        registry_ = std::make_unique<QTemporaryDir>();
        qputenv("REPCORE_REGISTRY", registry_->path().toUtf8());
        QCOMPARE(RunSelfRegistration(QStringLiteral(QNMENU_PATH), false), S_OK);
        CoInitialize(nullptr);
        form_ = std::make_unique<QWidget>();
        form_->setFont(hostFont_);
        form_->resize(400, 300);
        form_->show();
        controls_ = new ControlContainer(form_.get());
        menu_ = CreatePopupMenu();
        // Separators take no id, so the nine commands get 200 to 208. They still take a position,
        // which keeps menu index i equal to kSettingsMenu index i.
        UINT id = 200;
        for (const QString& item : kSettingsMenu)
            item == QLatin1String("-") ? AppendMenu(menu_, MF_SEPARATOR, 0) : AppendMenu(menu_, MF_STRING, id++, item);
    }
    // The form goes first because the control on it is a COM object and COM must still be
    // initialised when it is released. The loop then undoes every remaining initialisation,
    // however many there were.
    void cleanup()
    {
        DestroyMenu(menu_);
        form_.reset();
        while (CoApartmentDepth() > 0)
            CoUninitialize();
    }

    void settingsMenuPopup()
    {
        const MenuProxy menu = AddMenuControl(form_.get(), controls_);
        const HWND hwnd = HwndOf(form_.get());
        QVERIFY(menu.Convert(hwnd, images_.hImageList(), true));

        QImage shot;
        QList<int> ownerDrawn;
        Track(hwnd, [&](QWidget* popup) {
            // Owner-draw state is read while the pop-up is open, since the items are plain again
            // once it closes. Positions are collected and checked later because a failed QCOMPARE
            // in here would leave only the lambda.
            for (int i = 0; i < GetMenuItemCount(menu_); ++i) {
                MENUITEMINFO info;
                info.fMask = MIIM_TYPE | MIIM_DATA;
                GetMenuItemInfo(menu_, UINT(i), true, &info);
                if ((info.fType & MFT_OWNERDRAW) && info.dwItemData != 0)
                    ownerDrawn.append(i);
            }
            // y is 42: the 3-pixel frame, the 26-pixel first item and half of the second, which
            // covers rows 29 to 54.
            Hover(popup, QPoint(40, 3 + 26 + 13)); // the second item, 科室设置
            popup->repaint();
            shot = popup->grab().toImage();
        });
        // All eleven entries count, the two separators included.
        QCOMPARE(ownerDrawn.size(), kSettingsMenu.size());

        // The picture goes to the system's temporary folder, not to registry_, whose folder is
        // deleted with the test.
        const QString folder = QDir::temp().filePath(QStringLiteral("qnmenu_popup_test"));
        QDir().mkpath(folder);
        const QString png = QDir(folder).filePath(QStringLiteral("settings_menu.png"));
        QVERIFY(shot.save(png));
        qInfo("settings menu popup: %s", qPrintable(png));

        // Width: the widest item's measure plus the check-mark column less one, and the frame.
        const QFontMetrics fm(hostFont_);
        // Nine items of 26 pixels (the stored ItemHeight, not the default 24) make 234. With
        // SM_CYMENU at 20, the two separators would add 10 each, giving 254, or 260 with the
        // frame.
        int widest = 0, height = 0;
        for (const QString& item : kSettingsMenu) {
            if (item == QLatin1String("-")) {
                height += GetSystemMetrics(SM_CYMENU) / 2;
                continue;
            }
            height += 26;
            widest = std::max(widest, fm.horizontalAdvance(QString(item).replace(QChar(9), QChar(' '))) + 33);
        }
        QCOMPARE(shot.width(), widest + GetSystemMetrics(SM_CXMENUCHECK) - 1 + 6);
        QCOMPARE(shot.height(), height + 6);

        // The first item: the band, the icon at (5, 5) of the item, the text part.
        QCOMPARE(shot.pixel(3, 3 + 13), Rgb(0xD28E00));
        QCOMPARE(shot.pixel(3 + 26, 3 + 2), Rgb(0xF0F0F0));
        // Eight pixels into the icon lies inside the disc, so this is the icon's colour and not
        // the band's.
        QCOMPARE(shot.pixel(3 + 5 + 8, 3 + 5 + 8), QColor(0x2E, 0x7D, 0x32).rgba());
        // The highlighted second item: its cell, framed selection right of it, raised icon.
        const int top = 3 + 26;
        QCOMPARE(shot.pixel(3 + 2, top + 2), Rgb(0xDBDBDB));
        QCOMPARE(shot.pixel(3 + 1, top + 1), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
        QCOMPARE(shot.pixel(3 + 27, top + 13), Rgb(0x804000));
        QCOMPARE(shot.pixel(3 + 28, top + 2), Rgb(0xFFE8D0));
        // The highlighted icon starts at (4, 4) instead of (5, 5), one pixel up and to the left.
        QCOMPARE(shot.pixel(3 + 4 + 8, top + 4 + 8), QColor(0x15, 0x65, 0xC0).rgba());
        // The first separator: etched at its middle, right of the band.
        const int separator = 3 + 5 * 26;
        // Five items precede the separator, so it starts at row 133; the dark line is row 137 and
        // the light one row 138.
        QCOMPARE(shot.pixel(3 + 30, separator + 4), Rgb(GetSysColor(COLOR_BTNSHADOW)));
        QCOMPARE(shot.pixel(3 + 30, separator + 5), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));

        // Closed: every item is plain again, with its caption.
        for (int i = 0; i < GetMenuItemCount(menu_); ++i) {
            MENUITEMINFO info;
            info.fMask = MIIM_TYPE | MIIM_DATA;
            GetMenuItemInfo(menu_, UINT(i), true, &info);
            QVERIFY(!(info.fType & MFT_OWNERDRAW));
            QCOMPARE(info.dwItemData, uintptr_t(0));
            if (!(info.fType & MFT_SEPARATOR))
                QCOMPARE(info.dwTypeData, kSettingsMenu[i]);
        }
    }

    // A value written after Convert is used only by the next Convert.
    void writeAfterConvertWaitsForTheNext()
    {
        const MenuProxy menu = AddMenuControl(form_.get(), controls_);
        const HWND hwnd = HwndOf(form_.get());
        menu.Convert(hwnd, images_.hImageList(), true);
        // This changes the control's own settings only; the running engine works on the copy
        // Convert gave it, so the band below keeps the stored colour.
        menu.SetColorLeft(0x00FF00);
        QRgb band = 0;
        Track(hwnd, [&](QWidget* popup) { band = popup->grab().toImage().pixel(3, 3 + 13); });
        QCOMPARE(band, Rgb(0xD28E00));

        menu.UnloadMenu();
        QWidget other;
        other.setFont(hostFont_);
        other.resize(200, 200);
        other.show();
        menu.Convert(HwndOf(&other), images_.hImageList(), true);
        Track(HwndOf(&other), [&](QWidget* popup) { band = popup->grab().toImage().pixel(3, 3 + 13); });
        QCOMPARE(band, Rgb(0x00FF00));
        // Unloads while other still exists, since the engine is installed on that window.
        menu.UnloadMenu();
    }
};

QTEST_MAIN(PopupTest)
#include "popup_test.moc"
