// TrackPopupMenu against a test window procedure: the messages and their order, the width rule,
// keyboard and mouse, WM_MENUCHAR answers, the notify flags and the pop-up's place.
#include "gdi/system.h"
#include "menu/ownerdraw.h"
#include "menu/popuplayout.h"
#include "menu/trackpopup.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <vector>

namespace {

// One recorded message. The structures are copied because lParam points at data of the sender,
// which must not be read once the call has returned. popupShown tells whether a pop-up was active
// when the message arrived.
struct Message {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool popupShown = false;
    MEASUREITEMSTRUCT measure; // as asked, before the answer
    DRAWITEMSTRUCT draw;
    bool dcHasPainter = false;
};

// A shown form whose procedure chain starts with a recording procedure.
class Owner
{
public:
    // The form is shown before its handle is taken and its procedure replaced. A window procedure
    // has no argument for an object, so the static current_ leads Procedure back to this one; only
    // one Owner may live at a time.
    Owner()
    {
        form_.resize(240, 120);
        form_.show();
        hwnd = HwndOf(&form_);
        previous_ = SetWindowProc(hwnd, &Procedure);
        current_ = this;
    }
    ~Owner()
    {
        // The old procedure goes back first, while form_ still exists, so messages sent while the
        // form is destroyed no longer reach Procedure, which needs current_.
        SetWindowProc(hwnd, previous_);
        current_ = nullptr;
    }

    // Tracks the menu; the steps run on the open pop-up inside the menu loop. A pop-up still open
    // after five seconds is closed, so a failing test does not hang.
    int Track(HMENU menu, UINT flags, std::function<void(QWidget*)> steps, QPoint at = {20, 20})
    {
        // TrackPopupMenu returns only when the menu has closed, so the steps must be queued before
        // the call. The zero timer fires in the menu's event loop; with no pop-up open, the steps
        // are skipped.
        QTimer::singleShot(0, &form_, [steps] {
            if (QWidget* popup = QApplication::activePopupWidget())
                steps(popup);
        });
        // A failed QVERIFY or QCOMPARE inside the steps returns from the lambda at once and skips
        // the keys that would close the pop-up. The timer is a local, so it ends with this call
        // and cannot close a later menu.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        watchdog.start(5000);
        return TrackPopupMenu(menu, flags, at.x(), at.y(), hwnd);
    }

    // Returns copies in order of arrival, which stay valid while the log grows.
    std::vector<Message> Of(UINT message) const
    {
        std::vector<Message> found;
        for (const Message& m : log)
            if (m.message == message)
                found.push_back(m);
        return found;
    }
    int Count(UINT message) const { return int(Of(message).size()); }
    // The last draw of the item with this id, or none.
    const Message* LastDraw(UINT id) const
    {
        // Searches from the newest entry backwards. The pointer goes into log and may dangle after
        // the next recorded message, so the tests call this again for each check instead of
        // keeping the result.
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->message == WM_DRAWITEM && it->draw.itemID == id)
                return &*it;
        return nullptr;
    }

    HWND hwnd = 0;
    std::vector<Message> log;
    // Item data without an entry is answered with 50 x 20.
    std::map<uintptr_t, QSize> sizes; // WM_MEASUREITEM answers by item data
    LRESULT menuCharAnswer = 0;
    QColor fill;                                      // WM_DRAWITEM fills the item with it
    // May change the menu while it is being opened or closed; messagesInOrder uses it that way.
    std::function<void(UINT, WPARAM, LPARAM)> extra; // more handling, after recording

private:
    // Answers and records the menu messages and passes the rest to the previous procedure
    // unrecorded, so log holds menu traffic only and its indexes and size can be checked exactly.
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Owner* self = current_;
        // The pop-up is looked up now, because whether it is open at this moment is what the order
        // tests check.
        Message m{message, wParam, lParam, QApplication::activePopupWidget() != nullptr, {}, {}, false};
        switch (message) {
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Copied before the size is filled in, so the record shows what the menu sent.
            m.measure = *measure;
            const QSize size = self->sizes.count(measure->itemData) ? self->sizes[measure->itemData] : QSize(50, 20);
            measure->itemWidth = UINT(size.width());
            measure->itemHeight = UINT(size.height());
            break;
        }
        case WM_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            m.draw = *draw;
            // Drawing goes through the painter behind the DC. Without one, nothing is painted and
            // dcHasPainter records it for the test.
            QPainter* painter = PainterOf(draw->hDC);
            m.dcHasPainter = painter != nullptr;
            if (painter && self->fill.isValid()) {
                const RECT& r = draw->rcItem;
                // The right and bottom of a RECT are exclusive, so plain differences give the
                // size.
                painter->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), self->fill);
            }
            break;
        }
        case WM_INITMENUPOPUP:
        case WM_MENUSELECT:
        case WM_MENUCHAR:
        case WM_COMMAND:
            break;
        default:
            return CallWindowProc(self->previous_, hwnd, message, wParam, lParam);
        }
        self->log.push_back(m);
        // Called after the message is in the log, so the handler can also look at it there.
        if (self->extra)
            self->extra(message, wParam, lParam);
        // The answer comes from the test: the high word is the action and the low word an item
        // position.
        if (message == WM_MENUCHAR)
            return self->menuCharAnswer;
        // Measuring and drawing report 1 for handled; the other recorded messages report 0.
        return message == WM_MEASUREITEM || message == WM_DRAWITEM ? 1 : 0;
    }

    static inline Owner* current_ = nullptr;
    QWidget form_;
    WNDPROC previous_ = nullptr;
};

// Owner-drawn items with item data 1, 2, ... (a zero id for a separator).
struct ItemDesign {
    UINT id;
    UINT type;  // MFT_OWNERDRAW and/or MFT_SEPARATOR
    UINT state;
    QString text;
};

// Item data is counted over the owner-drawn items alone: a plain item gets 0 and uses up no
// number. The keys of Owner::sizes have to follow this count, not the positions.
HMENU BuildMenu(const std::vector<ItemDesign>& items)
{
    const HMENU menu = CreatePopupMenu();
    uintptr_t data = 1;
    for (const ItemDesign& design : items) {
        MENUITEMINFO info;
        // The separate type and caption bits let an owner-drawn item receive its text as well,
        // which a MIIM_TYPE write would not store.
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_DATA;
        info.fType = design.type;
        info.fState = design.state;
        info.wID = design.id;
        info.dwTypeData = design.text;
        info.dwItemData = (design.type & MFT_OWNERDRAW) ? data++ : 0;
        // Position 0xFFFFFFFF appends, which keeps the items in the order of the list.
        InsertMenuItem(menu, 0xFFFFFFFFu, true, info);
    }
    return menu;
}

UINT StateAt(HMENU menu, int position)
{
    MENUITEMINFO info;
    info.fMask = MIIM_STATE;
    GetMenuItemInfo(menu, UINT(position), true, &info);
    return info.fState;
}

void Keys(QWidget* popup, const QList<int>& keys)
{
    for (int key : keys)
        QTest::keyClick(popup, Qt::Key(key));
}

// A pointer move without buttons, delivered straight to the pop-up.
void MoveMouse(QWidget* popup, QPoint position)
{
    // The event carries its own position, so the real pointer does not matter.
    QMouseEvent move(QEvent::MouseMove, position, popup->mapToGlobal(position), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(popup, &move);
}

constexpr UINT OD = MFT_OWNERDRAW;
// The wParam of the closing WM_MENUSELECT: 0xFFFF in the high word and 0 in the low word, together
// 0xFFFF0000. It comes with a zero lParam.
constexpr WPARAM kMenuClosed = WPARAM(0xFFFF) << 16;

} // namespace

class TrackPopupTest : public QObject
{
    Q_OBJECT

private slots:
    void messagesInOrder();
    void widthRule_data();
    void widthRule();
    void ownerDrawsOnThePopup();
    void keyboardNavigation_data();
    void keyboardNavigation();
    void menuChar_data();
    void menuChar();
    void notifyFlagsAndButtons_data();
    void notifyFlagsAndButtons();
    void mouseHoverAndClickOutside();
    void placement_data();
    void placement();
    void refusedCalls();
};

// WM_INITMENUPOPUP, one WM_MEASUREITEM per owner-drawn item (made owner-drawn by the owner while
// it handles WM_INITMENUPOPUP), WM_DRAWITEM on each paint, ODA_SELECT draws on highlight changes,
// then after the close WM_MENUSELECT(0xFFFF, 0) and WM_COMMAND.
void TrackPopupTest::messagesInOrder()
{
    Owner owner;
    // No item is owner-drawn yet; the types are changed only when the menu opens. Position 2 holds
    // the item that stays plain.
    const HMENU menu = BuildMenu({{101, 0, 0, "A"}, {0, MFT_SEPARATOR, 0, ""}, {102, 0, 0, "Plain"}, {103, 0, 0, "B"}});
    owner.extra = [menu](UINT message, WPARAM wParam, LPARAM lParam) {
        // The conversion happens inside this message, so the menu must read the item types after
        // sending it, or no item would be measured.
        if (message == WM_INITMENUPOPUP && HMENU(wParam) == menu) {
            for (int position : {0, 1, 3}) { // convert, as the menu engine does
                MENUITEMINFO info;
                info.fMask = MIIM_FTYPE | MIIM_DATA;
                GetMenuItemInfo(menu, UINT(position), true, &info);
                info.fType |= MFT_OWNERDRAW;
                // Data is the position plus one, giving 1, 2 and 4. The gap at 3 belongs to the
                // plain item, and owner.sizes below uses the same keys.
                info.dwItemData = uintptr_t(position + 1);
                SetMenuItemInfo(menu, UINT(position), true, info);
            }
        }
        // The closing message arrives before WM_COMMAND, so a command handler already sees the
        // original items.
        if (message == WM_MENUSELECT && wParam == kMenuClosed && lParam == 0) {
            for (int position : {0, 1, 3}) { // and restore
                MENUITEMINFO info;
                info.fMask = MIIM_FTYPE | MIIM_DATA;
                GetMenuItemInfo(menu, UINT(position), true, &info);
                info.fType &= ~MFT_OWNERDRAW;
                info.dwItemData = 0;
                SetMenuItemInfo(menu, UINT(position), true, info);
            }
        }
    };
    owner.sizes = {{1, {80, 22}}, {2, {0, 9}}, {4, {70, 22}}};

    const int result = owner.Track(menu, TPM_LEFTALIGN, [&](QWidget* popup) {
        // Painting is asynchronous, so the test waits for it. Id 0 is the owner-drawn separator.
        // On a timeout the macro leaves the lambda, and the watchdog closes the menu.
        QTRY_VERIFY(owner.LastDraw(101) && owner.LastDraw(103) && owner.LastDraw(0));
        QCOMPARE(owner.LastDraw(101)->draw.itemAction, ODA_DRAWENTIRE);
        Keys(popup, {Qt::Key_Down});
        QTRY_VERIFY(owner.LastDraw(101)->draw.itemState & ODS_SELECTED);
        // A highlight change is drawn as ODA_SELECT, in contrast to the full paint checked before.
        QCOMPARE(owner.LastDraw(101)->draw.itemAction, ODA_SELECT);
        Keys(popup, {Qt::Key_Down}); // onto the plain item, past the separator
        // Leaving the item must send another draw without ODS_SELECTED, so the owner can paint it
        // back.
        QTRY_VERIFY(!(owner.LastDraw(101)->draw.itemState & ODS_SELECTED));
        QCOMPARE(owner.LastDraw(101)->draw.itemAction, ODA_SELECT);
        // Down moves from 102 to 103 and Return chooses it.
        Keys(popup, {Qt::Key_Down, Qt::Key_Return});
    });
    // Without TPM_RETURNCMD the result reports success and not the command, which arrives as
    // WM_COMMAND.
    QCOMPARE(result, 1);

    const auto& log = owner.log;
    // One opening message, three measurements, at least one draw, the closing message and the
    // command make seven. It also guards the indexes used below.
    QVERIFY(log.size() >= 7);
    QCOMPARE(log.front().message, WM_INITMENUPOPUP);
    QCOMPARE(log.front().wParam, WPARAM(menu));
    QCOMPARE(log.front().lParam, LPARAM(0));

    const auto measures = owner.Of(WM_MEASUREITEM);
    QCOMPARE(measures.size(), size_t(3));
    // In item order, with 0 for the separator; the plain 102 is not measured.
    const UINT measuredIds[] = {101, 0, 103};
    for (size_t i = 0; i < measures.size(); ++i) {
        // The measurements directly follow the opening message as log[1] to log[3], so no draw
        // comes before them.
        QCOMPARE(log[i + 1].message, WM_MEASUREITEM);
        QCOMPARE(measures[i].measure.CtlType, ODT_MENU);
        QCOMPARE(measures[i].measure.itemID, measuredIds[i]);
        // The data set during WM_INITMENUPOPUP must already be in the question: 1, 2 and then 4.
        QCOMPARE(measures[i].measure.itemData, uintptr_t(i == 2 ? 4 : i + 1));
    }
    for (const Message& draw : owner.Of(WM_DRAWITEM)) {
        QCOMPARE(draw.draw.CtlType, ODT_MENU);
        QCOMPARE(draw.draw.hwndItem, menu);
        QVERIFY(draw.dcHasPainter);
        QVERIFY(draw.popupShown);
        QVERIFY(draw.draw.itemID != 102); // the plain item is the pop-up's own
    }

    // Closing message second to last and command last: the order that lets the owner restore its
    // items before it acts.
    const Message& select = log[log.size() - 2];
    QCOMPARE(select.message, WM_MENUSELECT);
    QCOMPARE(select.wParam, kMenuClosed);
    QCOMPARE(select.lParam, LPARAM(0));
    // The pop-up is gone before the owner is told, so whatever the command opens does not compete
    // with it.
    QVERIFY(!select.popupShown);
    const Message& command = log.back();
    QCOMPARE(command.message, WM_COMMAND);
    QCOMPARE(command.wParam, WPARAM(103));
    QCOMPARE(command.lParam, LPARAM(0));
    QVERIFY(!command.popupShown);
    QCOMPARE(owner.Count(WM_MENUSELECT), 1);
    QCOMPARE(owner.Count(WM_INITMENUPOPUP), 1);

    // Restored before the command; no item is left highlighted.
    MENUITEMINFO info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
    // Position 3 is the chosen item: its owner-draw flag was removed by the handler above, and its
    // highlight by the menu.
    GetMenuItemInfo(menu, 3, true, &info);
    QCOMPARE(info.fType, MFT_STRING);
    QCOMPARE(info.fState & MFS_HILITE, 0u);
    DestroyMenu(menu);
}

// The rows move the widest item around and include zero sizes. In the second row 93 gives items
// 105 wide and a pop-up of 111 x 67, since 26 + 26 + 9 + 6 is 67.
void TrackPopupTest::widthRule_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("heights");

    QTest::newRow("one item") << QList<int>{60} << QList<int>{26};
    QTest::newRow("widest first") << QList<int>{93, 60, 0} << QList<int>{26, 26, 9};
    QTest::newRow("widest in the middle") << QList<int>{10, 200, 5} << QList<int>{19, 20, 21};
    QTest::newRow("zero width") << QList<int>{0} << QList<int>{0};
}

// Every item rectangle is max(itemWidth) + SM_CXMENUCHECK - 1 wide, items stack inside a
// 3-pixel frame.
void TrackPopupTest::widthRule()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, heights);
    Owner owner;
    std::vector<ItemDesign> designs;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        designs.push_back({UINT(10 + i), OD, 0, "x"});
        // Keyed by i + 1 because BuildMenu numbers the item data from 1.
        owner.sizes[uintptr_t(i + 1)] = {widths[i], heights[i]};
    }
    const HMENU menu = BuildMenu(designs);
    // Worked out here from the number 13 instead of by calling OwnerDrawnItemWidth, so an error in
    // that function cannot hide in the expectation.
    const int itemWidth = *std::max_element(widths.begin(), widths.end()) + 13 - 1;
    const int itemsHeight = std::accumulate(heights.begin(), heights.end(), 0);
    QSize popupSize;
    owner.Track(menu, 0, [&](QWidget* popup) {
        // Taken while the menu is open and compared after Track has returned.
        popupSize = popup->size();
        for (qsizetype i = 0; i < widths.size(); ++i) {
            // An item without height gets no draw message, and waiting for one would time out.
            if (heights[i] > 0)
                QTRY_VERIFY(owner.LastDraw(UINT(10 + i)));
        }
        Keys(popup, {Qt::Key_Escape});
    });
    // The 6 is the 3-pixel frame on both sides.
    QCOMPARE(popupSize, QSize(itemWidth + 6, itemsHeight + 6));
    int top = 3;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (heights[i] == 0)
            continue; // nothing to draw
        // The rectangles handed to the owner are in pop-up coordinates, hence the first item
        // starts at 3, 3.
        const RECT r = owner.LastDraw(UINT(10 + i))->draw.rcItem;
        QCOMPARE(r.left, 3);
        QCOMPARE(r.right - r.left, itemWidth);
        QCOMPARE(r.top, top);
        QCOMPARE(r.bottom - r.top, heights[i]);
        top += heights[i];
    }
    // Escape ends the menu without a command, but the closing message is still sent once.
    QCOMPARE(owner.Count(WM_COMMAND), 0);
    QCOMPARE(owner.Count(WM_MENUSELECT), 1);
    DestroyMenu(menu);
}

// What the owner paints through the DC lands on the pop-up, in the pop-up's coordinates; the
// pop-up paints its own separator and string items.
void TrackPopupTest::ownerDrawsOnThePopup()
{
    Owner owner;
    owner.fill = QColor(255, 0, 0);
    // A measured width of 100 becomes 112, so the two items cover x 3 to 114 and y 3 to 42.
    owner.sizes = {{1, {100, 20}}, {2, {100, 20}}};
    const HMENU menu = BuildMenu({{1, OD, 0, "a"}, {2, OD, 0, "b"}, {0, MFT_SEPARATOR, 0, ""}, {3, 0, 0, "Plain"}});
    QImage shot;
    owner.Track(menu, 0, [&](QWidget* popup) {
        // With nothing highlighted, Up starts at the last item.
        Keys(popup, {Qt::Key_Up}); // highlights the plain item
        // grab() renders the pop-up into an image at once, so there is no need to wait for a
        // paint.
        shot = popup->grab().toImage();
        Keys(popup, {Qt::Key_Escape});
    });
    QVERIFY(!shot.isNull());
    const QColor red(255, 0, 0);
    // The first and last pixels of the red area are checked, then their neighbours outside it:
    // (114, 42) is still red and (115, 42) is not.
    QCOMPARE(shot.pixelColor(3, 3), red);
    QCOMPARE(shot.pixelColor(3 + 111, 3 + 39), red);
    QVERIFY(shot.pixelColor(2, 2) != red); // the frame is the pop-up's
    QVERIFY(shot.pixelColor(3 + 112, 3 + 39) != red);
    // The separator (SM_CYMENU / 2 = 9 rows from y 43) is etched in its middle.
    QCOMPARE(shot.pixelColor(10, 43 + 3), ColorRefToQColor(GetSysColor(COLOR_BTNSHADOW)));
    // The light line lies directly under the dark one, and the row after it is plain menu
    // background again.
    QCOMPARE(shot.pixelColor(10, 43 + 4), ColorRefToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    QCOMPARE(shot.pixelColor(10, 43 + 5), ColorRefToQColor(GetSysColor(COLOR_MENU)));
    // The highlighted plain item below it.
    QCOMPARE(shot.pixelColor(4, 52 + 1), ColorRefToQColor(GetSysColor(COLOR_HIGHLIGHT)));
    DestroyMenu(menu);
}

// Only 1, 3 and 5 can be reached with the arrow keys, so three steps down end on 5 and a fourth
// wraps to 1. Upwards the order is 5, 3, 1 and then 5 again.
void TrackPopupTest::keyboardNavigation_data()
{
    QTest::addColumn<QList<int>>("keys"); // the last key chooses or closes
    QTest::addColumn<int>("chosen");      // 0: none

    // Items: 1, separator, 2 grayed, 3, separator, 4 disabled, 5.
    QTest::newRow("down to the first") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 1;
    QTest::newRow("down past separator and grayed") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 3;
    QTest::newRow("down past separator and disabled") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << 5;
    QTest::newRow("down wraps to the top") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 1;
    QTest::newRow("up starts at the last") << QList<int>{Qt::Key_Up, Qt::Key_Return} << 5;
    QTest::newRow("up skips") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return} << 3;
    QTest::newRow("up wraps to the bottom") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return} << 5;
    QTest::newRow("space chooses") << QList<int>{Qt::Key_Down, Qt::Key_Space} << 1;
    QTest::newRow("escape closes") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << 0;
    QTest::newRow("left closes") << QList<int>{Qt::Key_Down, Qt::Key_Left} << 0;
    // Return with nothing highlighted must leave the menu open, so Escape is needed to end it.
    QTest::newRow("enter without a highlight, then escape") << QList<int>{Qt::Key_Return, Qt::Key_Escape} << 0;
}

// Also: the highlighted item carries MFS_HILITE while the menu is open, and none after.
void TrackPopupTest::keyboardNavigation()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, chosen);
    Owner owner;
    const HMENU menu = BuildMenu({{1, 0, 0, "One"}, {0, MFT_SEPARATOR, 0, ""}, {2, 0, MFS_GRAYED, "Two"},
                                  {3, 0, 0, "Three"}, {0, MFT_SEPARATOR, 0, ""}, {4, 0, MF_DISABLED, "Four"},
                                  {5, 0, 0, "Five"}});
    QList<int> hilited;
    // TPM_RETURNCMD makes the result the chosen id, with 0 for none, and no WM_COMMAND is sent.
    const int result = owner.Track(menu, TPM_RETURNCMD, [&](QWidget* popup) {
        // The last key closes the menu, so the highlight has to be read before it is sent.
        Keys(popup, keys.first(keys.size() - 1));
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (StateAt(menu, i) & MFS_HILITE)
                hilited.append(int(GetMenuItemID(menu, i)));
        Keys(popup, {keys.back()});
    });
    QCOMPARE(result, chosen);
    // Rows without a choice are left out: the Escape and Left rows had item 1 highlighted, while
    // the Return row had nothing.
    if (chosen)
        QCOMPARE(hilited, QList<int>{chosen});
    // Checked over the whole menu, since a leftover flag would show up when the same menu is
    // opened again.
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        QCOMPARE(StateAt(menu, i) & MFS_HILITE, 0u);
    QCOMPARE(owner.Count(WM_COMMAND), 0);
    DestroyMenu(menu);
}

// An answer holds the action in its high word and a position in its low word: 2 << 16 | 1 executes
// position 1, which is id 12. A 0 leaves the key to the menu, which then looks at the mnemonics of
// its plain items.
void TrackPopupTest::menuChar_data()
{
    QTest::addColumn<qlonglong>("answer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("then"); // keys after the typing
    QTest::addColumn<int>("chosen");

    // Items: 11, 12, 13 owner-drawn, 14 "E&xit", 15 "&Yes", 16 "Ma&ybe", 17 owner-drawn grayed.
    QTest::newRow("MNC_EXECUTE") << qlonglong(2 << 16 | 1) << "a" << QList<int>{} << 12;
    // Position 6 is the grayed 17; the menu stays open and needs Escape.
    QTest::newRow("MNC_EXECUTE on a grayed item does nothing") << qlonglong(2 << 16 | 6) << "a" << QList<int>{Qt::Key_Escape} << 0;
    // Selecting only highlights position 2, so Return is needed to choose 13.
    QTest::newRow("MNC_SELECT") << qlonglong(3 << 16 | 2) << "a" << QList<int>{Qt::Key_Return} << 13;
    QTest::newRow("MNC_SELECT again keeps it") << qlonglong(3 << 16 | 2) << "aa" << QList<int>{Qt::Key_Return} << 13;
    QTest::newRow("MNC_CLOSE") << qlonglong(1 << 16) << "a" << QList<int>{} << 0;
    // A single match is chosen at once, without Return.
    QTest::newRow("0, one plain mnemonic") << qlonglong(0) << "x" << QList<int>{} << 14;
    QTest::newRow("0, mnemonic in upper case") << qlonglong(0) << "X" << QList<int>{} << 14;
    // With two matches the key only moves the highlight: "y" goes to 15, "yy" to 16 and "yyy" back
    // to 15, and Return then chooses.
    QTest::newRow("0, two plain mnemonics: first") << qlonglong(0) << "y" << QList<int>{Qt::Key_Return} << 15;
    QTest::newRow("0, two plain mnemonics: second") << qlonglong(0) << "yy" << QList<int>{Qt::Key_Return} << 16;
    QTest::newRow("0, two plain mnemonics: wraps") << qlonglong(0) << "yyy" << QList<int>{Qt::Key_Return} << 15;
    QTest::newRow("0, no mnemonic") << qlonglong(0) << "q" << QList<int>{Qt::Key_Escape} << 0;
}

void TrackPopupTest::menuChar()
{
    QFETCH(qlonglong, answer);
    QFETCH(QString, typed);
    QFETCH(QList<int>, then);
    QFETCH(int, chosen);
    Owner owner;
    owner.menuCharAnswer = LRESULT(answer);
    const HMENU menu = BuildMenu({{11, OD, 0, "&a"}, {12, OD, 0, "&a"}, {13, OD, 0, "&a"}, {14, 0, 0, "E&xit"},
                                  {15, 0, 0, "&Yes"}, {16, 0, 0, "Ma&ybe"}, {17, OD, MFS_GRAYED, "&a"}});
    const int result = owner.Track(menu, TPM_RETURNCMD, [&](QWidget* popup) {
        for (QChar c : typed)
            QTest::keyClick(popup, c.toLatin1());
        Keys(popup, then);
    });
    QCOMPARE(result, chosen);
    const auto asked = owner.Of(WM_MENUCHAR);
    // One WM_MENUCHAR for each typed character; Return and Escape must not cause one.
    QCOMPARE(asked.size(), size_t(typed.size()));
    for (size_t i = 0; i < asked.size(); ++i) {
        // The shift binds tighter than the "|", so the character is in the low word and MF_POPUP
        // in the high word. It arrives in the case it was typed in: "X" gives 0x00100058.
        QCOMPARE(asked[i].wParam, WPARAM(typed[qsizetype(i)].unicode() | MF_POPUP << 16));
        QCOMPARE(asked[i].lParam, LPARAM(menu));
        QVERIFY(asked[i].popupShown);
    }
    DestroyMenu(menu);
}

// The result is the id 22 with TPM_RETURNCMD and a plain 1 for success without it. WM_COMMAND is
// sent only when neither that flag nor TPM_NONOTIFY is set.
void TrackPopupTest::notifyFlagsAndButtons_data()
{
    QTest::addColumn<UINT>("flags");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("command");

    QTest::newRow("notify") << 0u << int(Qt::LeftButton) << 1 << true;
    QTest::newRow("TPM_RETURNCMD") << TPM_RETURNCMD << int(Qt::LeftButton) << 22 << false;
    QTest::newRow("TPM_NONOTIFY") << TPM_NONOTIFY << int(Qt::LeftButton) << 1 << false;
    QTest::newRow("both") << (TPM_RETURNCMD | TPM_NONOTIFY) << int(Qt::LeftButton) << 22 << false;
    // The right click is ignored, so the Escape in the steps ends the menu and the result is 0.
    QTest::newRow("right button without TPM_RIGHTBUTTON") << TPM_RETURNCMD << int(Qt::RightButton) << 0 << false;
    QTest::newRow("right button with TPM_RIGHTBUTTON") << (TPM_RETURNCMD | TPM_RIGHTBUTTON) << int(Qt::RightButton) << 22 << false;
}

void TrackPopupTest::notifyFlagsAndButtons()
{
    QFETCH(UINT, flags);
    QFETCH(int, button);
    QFETCH(int, result);
    QFETCH(bool, command);
    Owner owner;
    owner.sizes = {{1, {100, 20}}, {2, {100, 20}}};
    const HMENU menu = BuildMenu({{21, OD, 0, "a"}, {22, OD, 0, "b"}});
    QPoint shownAt;
    const int answer = owner.Track(menu, flags, [&](QWidget* popup) {
        shownAt = popup->pos();
        // The second item starts at 3 + 20, and 10 more is its middle.
        QTest::mouseClick(popup, Qt::MouseButton(button), {}, QPoint(50, 3 + 20 + 10));
        // Only a click that chose nothing leaves the pop-up open; Escape then ends the loop.
        if (popup->isVisible())
            Keys(popup, {Qt::Key_Escape});
    }, QPoint(100, 50));
    QCOMPARE(answer, result);
    QCOMPARE(shownAt, QPoint(100, 50));
    QCOMPARE(owner.Count(WM_COMMAND), command ? 1 : 0);
    if (command)
        QCOMPARE(owner.Of(WM_COMMAND).front().wParam, WPARAM(22));
    // TPM_NONOTIFY holds back only the command: the closing WM_MENUSELECT still arrives and is
    // then the last message.
    QCOMPARE(owner.log.back().message, command ? WM_COMMAND : WM_MENUSELECT);
    DestroyMenu(menu);
}

// Hovering highlights (a grayed item too, drawn selected and grayed), a click on a grayed item
// leaves the menu open, and a click outside closes it without a command.
void TrackPopupTest::mouseHoverAndClickOutside()
{
    Owner owner;
    // The items cover y 3 to 22, 23 to 42 and 43 to 50; the pointer positions 13, 33 and 47 below
    // fall into them in turn.
    owner.sizes = {{1, {100, 20}}, {2, {100, 20}}, {3, {100, 8}}};
    const HMENU menu = BuildMenu({{31, OD, 0, "a"}, {32, OD, MFS_GRAYED, "b"}, {0, OD | MFT_SEPARATOR, 0, ""}});
    bool openAfterGrayedClick = false;
    const int result = owner.Track(menu, 0, [&](QWidget* popup) {
        MoveMouse(popup, QPoint(50, 13));
        QTRY_VERIFY(owner.LastDraw(31) && (owner.LastDraw(31)->draw.itemState & ODS_SELECTED));
        QVERIFY(StateAt(menu, 0) & MFS_HILITE);
        MoveMouse(popup, QPoint(50, 33));
        QTRY_VERIFY(owner.LastDraw(32) && (owner.LastDraw(32)->draw.itemState & ODS_SELECTED));
        // A grayed item is reported as disabled too, and hovering adds the selected flag to both.
        QCOMPARE(owner.LastDraw(32)->draw.itemState, ODS_SELECTED | ODS_GRAYED | ODS_DISABLED);
        QVERIFY(!(owner.LastDraw(31)->draw.itemState & ODS_SELECTED));
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(50, 33));
        openAfterGrayedClick = popup->isVisible();
        MoveMouse(popup, QPoint(50, 47)); // the separator takes no highlight
        QTRY_VERIFY(!(owner.LastDraw(32)->draw.itemState & ODS_SELECTED));
        // A press beyond the right edge, sent to the pop-up itself.
        QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(popup->width() + 30, 10));
    });
    QVERIFY(openAfterGrayedClick);
    // Without TPM_RETURNCMD a menu closed without a choice still counts as success; only the
    // missing WM_COMMAND tells the difference.
    QCOMPARE(result, 1);
    QCOMPARE(owner.Count(WM_COMMAND), 0);
    QCOMPARE(owner.log.back().message, WM_MENUSELECT);
    QCOMPARE(owner.log.back().wParam, kMenuClosed);
    DestroyMenu(menu);
}

void TrackPopupTest::placement_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<UINT>("flags");
    QTest::addColumn<QPoint>("expected");

    // A 100 x 50 pop-up on an 800 x 600 screen.
    QTest::newRow("left top") << QPoint(10, 20) << (TPM_LEFTALIGN | TPM_TOPALIGN) << QPoint(10, 20);
    QTest::newRow("right align") << QPoint(300, 20) << TPM_RIGHTALIGN << QPoint(200, 20);
    QTest::newRow("centre align") << QPoint(300, 20) << TPM_CENTERALIGN << QPoint(250, 20);
    QTest::newRow("bottom align") << QPoint(10, 300) << TPM_BOTTOMALIGN << QPoint(10, 250);
    QTest::newRow("vcentre align") << QPoint(10, 300) << TPM_VCENTERALIGN << QPoint(10, 275);
    QTest::newRow("right edge flips left") << QPoint(750, 20) << 0u << QPoint(650, 20);
    QTest::newRow("bottom edge flips up") << QPoint(10, 580) << 0u << QPoint(10, 530);
    // Aligned to the right it would start at 40 - 100 = -60, so it begins at the anchor instead.
    QTest::newRow("right align at the left edge flips right") << QPoint(40, 20) << TPM_RIGHTALIGN << QPoint(40, 20);
    QTest::newRow("bottom align at the top flips down") << QPoint(10, 30) << TPM_BOTTOMALIGN << QPoint(10, 30);
    // Centred it starts at 740 and ends at 840. Centring has no other side to flip to, so it is
    // shifted back to 800 - 100 = 700.
    QTest::newRow("centre align at the edge shifts in") << QPoint(790, 20) << TPM_CENTERALIGN << QPoint(700, 20);
    // Flipping would lead further out, to -140 and -60, so both axes are moved to the screen's
    // edge.
    QTest::newRow("off screen to the left shifts in") << QPoint(-40, -10) << 0u << QPoint(0, 0);
    // The far edges are exclusive: 700 + 100 equals 800 and still fits.
    QTest::newRow("exactly at the corner fits") << QPoint(700, 550) << 0u << QPoint(700, 550);
}

void TrackPopupTest::placement()
{
    QFETCH(QPoint, anchor);
    QFETCH(UINT, flags);
    QFETCH(QPoint, expected);
    // PlacePopup is called directly with an invented screen, so the outcome does not depend on the
    // display running the test.
    QCOMPARE(PlacePopup(anchor, QSize(100, 50), flags, QRect(0, 0, 800, 600)), expected);
    // Larger than the screen: its top-left corner is kept on the screen.
    QCOMPARE(PlacePopup(anchor, QSize(900, 700), flags, QRect(0, 0, 800, 600)), QPoint(0, 0));
}

void TrackPopupTest::refusedCalls()
{
    Owner owner;
    const HMENU menu = BuildMenu({{1, 0, 0, "One"}});
    QCOMPARE(TrackPopupMenu(menu, 0, 10, 10, 0), 0);
    QCOMPARE(TrackPopupMenu(0x7FFFFFF0, 0, 10, 10, owner.hwnd), 0);
    // Calls refused for a null owner or an unknown menu send no message at all.
    QVERIFY(owner.log.empty());

    // An empty menu: the owner still hears of the menu loop, nothing is shown.
    const HMENU empty = CreatePopupMenu();
    QCOMPARE(TrackPopupMenu(empty, TPM_RETURNCMD, 10, 10, owner.hwnd), 0);
    // With no items there is nothing to measure or draw, leaving just the opening and closing
    // messages, so an owner that prepares and restores its menu stays balanced.
    QCOMPARE(owner.log.size(), size_t(2));
    QCOMPARE(owner.log[0].message, WM_INITMENUPOPUP);
    QCOMPARE(owner.log[1].message, WM_MENUSELECT);

    // One menu at a time: a second call while one is tracked fails.
    int nested = -1;
    owner.Track(menu, 0, [&](QWidget* popup) {
        // Runs inside the first menu's loop. The start value -1 shows whether this line was
        // reached, as the refusal itself gives 0.
        nested = TrackPopupMenu(empty, 0, 10, 10, owner.hwnd);
        Keys(popup, {Qt::Key_Escape});
    });
    QCOMPARE(nested, 0);
    DestroyMenu(empty);
    DestroyMenu(menu);
}

QTEST_MAIN(TrackPopupTest)
#include "trackpopup_test.moc"
