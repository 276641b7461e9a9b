// The page frame's protocol (changed flags, OK / Cancel / Apply, the selection) with fake pages,
// and the stock pages against a fake control.
#include "activex/dispatchimpl.h"
#include "msgboxrecorder.h"
#include "com/vberror.h"
#include "forms/msgbox.h"
#include "pages/pageframe.h"
#include "pages/stockpages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// A page that logs its applies; it clears its flag on success and sets it again on failure.
class FakePage : public PropertyPage {
public:
    // The log is only pointed to, so it must outlive the page; the tests declare it before the
    // frame that owns the page.
    FakePage(QString caption, QStringList* log) : caption_(std::move(caption)), log_(log) {}
    QString Caption() const override { return caption_; }
    // Keeps the bare pointers without AddRef, so the reference counts in the tests show what the
    // frame holds and nothing of the pages.
    void SelectionChanged(const QList<IDispatch*>& selection) override { seen = selection; }
    void ApplyChanges() override
    {
        log_->append(caption_);
        // The frame calls this only while the page is changed. Success therefore flips the flag
        // and emits the signal, while failure sets the value it already has and emits nothing.
        SetChanged(fail);
    }
    bool fail = false;
    QList<IDispatch*> seen;

private:
    QString caption_;
    QStringList* log_;
};

constexpr DISPID kBackColor = 1, kForeColor = 2, kPicture = 3, kFont = 4, kIcon = 5;

// Picture and Font offer only a put by reference and Icon only a put by value, so the two ways
// through the stock pages' object put can each be tested. The table is built on the first call and
// shared by all fake controls.
const TypeTable& ControlTable()
{
    static const TypeTable table(QStringLiteral("test.control"), {
        {kBackColor, QStringLiteral("BackColor"), MemberKind::PropGet, {}, {}},
        {kBackColor, QStringLiteral("BackColor"), MemberKind::PropPut, {{ParamType::Long}}, {}},
        {kForeColor, QStringLiteral("ForeColor"), MemberKind::PropGet, {}, {}},
        {kForeColor, QStringLiteral("ForeColor"), MemberKind::PropPut, {{ParamType::Long}}, {}},
        {kPicture, QStringLiteral("Picture"), MemberKind::PropGet, {}, {}},
        {kPicture, QStringLiteral("Picture"), MemberKind::PropPutRef, {{ParamType::Object}}, {}},
        {kFont, QStringLiteral("Font"), MemberKind::PropGet, {}, {}},
        {kFont, QStringLiteral("Font"), MemberKind::PropPutRef, {{ParamType::Object}}, {}},
        {kIcon, QStringLiteral("Icon"), MemberKind::PropGet, {}, {}},
        {kIcon, QStringLiteral("Icon"), MemberKind::PropPut, {{ParamType::Object}}, {}},
    });
    return table;
}

struct Put {
    DISPID id;
    MemberKind kind;
    VbVariant value;
};

// A control with colour, picture and font properties that records every put.
class FakeControl final : public DispatchImpl<> {
public:
    FakeControl() : DispatchImpl(ControlTable()) {}
    // Release returns the count left after it, so the pair reads the current count and changes
    // nothing.
    ULONG Refs() { AddRef(); return Release(); }
    QHash<DISPID, VbVariant> values;
    std::vector<Put> puts;
    // With -1 no put in these tests is refused, since none of them sends a long with all bits set.
    int32_t refused = -1; // a colour the control rejects with error 380

protected:
    // Serves gets from values, with an empty variant for an id never set, and stores puts there so
    // that a later get sees them.
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override
    {
        if (kind == MemberKind::PropGet) {
            *result = values.value(id);
            return;
        }
        // Thrown before anything is recorded, so a refused put leaves both puts and values
        // untouched. The type is tested first to keep object puts out of the comparison.
        if (args[0].type() == VbVariant::Type::Long && args[0].ToLong().ValueOr(0) == refused)
            throw vb::MakeError(vb::kErrInvalidPropertyValue);
        puts.push_back({id, kind, args[0]});
        values[id] = args[0];
    }
};

// One table serves fonts and pictures alike: id 3 is listed as Bold, but a picture page reads its
// type there. It has no entry for 8, the id under which the font page asks for the charset.
const TypeTable& ObjectTable()
{
    static const TypeTable table(QStringLiteral("test.object"), {
        {0, QStringLiteral("Name"), MemberKind::PropGet, {}, {}},
        {2, QStringLiteral("Size"), MemberKind::PropGet, {}, {}},
        {3, QStringLiteral("Bold"), MemberKind::PropGet, {}, {}},
        {4, QStringLiteral("Italic"), MemberKind::PropGet, {}, {}},
        {5, QStringLiteral("Underline"), MemberKind::PropGet, {}, {}},
        {6, QStringLiteral("Strikethrough"), MemberKind::PropGet, {}, {}},
    });
    return table;
}

// A font or picture object: fixed values by DISPID (a picture's Type is id 3).
class FakeObject final : public DispatchImpl<> {
public:
    explicit FakeObject(QHash<DISPID, VbVariant> values) : DispatchImpl(ObjectTable()), values_(std::move(values)) {}

protected:
    void Dispatch(DISPID id, MemberKind, std::span<VbVariant>, VbVariant* result) override { *result = values_.value(id); }

private:
    QHash<DISPID, VbVariant> values_;
};

// Gives up the creator's reference at the end of the scope. It must not be copied, or the control
// would be released twice. Where it is declared after the frame it goes first, and the frame's own
// reference keeps the control alive until the frame is destroyed.
struct ControlRef {
    FakeControl* control = new FakeControl;
    ~ControlRef() { control->Release(); }
};

} // namespace

// Each test builds its own frame and pages. The pages are created with new and never deleted here
// because AddPage makes the frame their owner; the recorded message boxes are the only state
// shared between tests, so init clears them before each one.
class PageFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        boxes_.clear();
    }

    void applyEnabledOnlyWhileSomePageIsChanged()
    {
        QStringList log;
        PropertyPageFrame frame;
        auto* a = new FakePage("A", &log);
        auto* b = new FakePage("B", &log);
        frame.AddPage(a);
        frame.AddPage(b);
        ControlRef ctl;
        frame.SetSelection({ctl.control});
        QVERIFY(!frame.ApplyButton()->isEnabled());
        a->SetChanged(true);
        QVERIFY(frame.ApplyButton()->isEnabled());
        b->SetChanged(true);
        // A is clean again while B is still changed. A button that followed only the last signal
        // would go grey here; the frame has to ask all its pages.
        a->SetChanged(false);
        QVERIFY(frame.ApplyButton()->isEnabled());
        b->SetChanged(false);
        QVERIFY(!frame.ApplyButton()->isEnabled());

        a->SetChanged(true);
        // The frame must be on screen for the visibility check below to mean anything: a frame
        // that was never shown is invisible whatever Apply does.
        frame.show();
        QTest::mouseClick(frame.ApplyButton(), Qt::LeftButton);
        // B was clean, so it was not asked to apply.
        QCOMPARE(log, QStringList{"A"});
        QVERIFY(!a->Changed());
        QVERIFY(!frame.ApplyButton()->isEnabled());
        QVERIFY(frame.isVisible()); // Apply keeps the frame open
    }

    void okAppliesChangedPagesInTabOrderAndCloses()
    {
        QStringList log;
        PropertyPageFrame frame;
        FakePage* pages[3] = {new FakePage("A", &log), new FakePage("B", &log), new FakePage("C", &log)};
        for (FakePage* page : pages)
            frame.AddPage(page);
        ControlRef ctl;
        frame.SetSelection({ctl.control});
        // Marked in the order C, A so that the log "A", "C" proves that the tab order counts and
        // not the order of the edits. B stays clean and must not appear.
        pages[2]->SetChanged(true);
        pages[0]->SetChanged(true);
        frame.show();
        QTest::mouseClick(frame.OkButton(), Qt::LeftButton);
        QCOMPARE(log, (QStringList{"A", "C"}));
        QCOMPARE(frame.result(), int(QDialog::Accepted));
        QVERIFY(!frame.isVisible());
    }

    void cancelAppliesNothing()
    {
        QStringList log;
        PropertyPageFrame frame;
        auto* a = new FakePage("A", &log);
        frame.AddPage(a);
        ControlRef ctl;
        frame.SetSelection({ctl.control});
        a->SetChanged(true);
        frame.show();
        QTest::mouseClick(frame.CancelButton(), Qt::LeftButton);
        // The page was changed, so an empty log shows that Cancel bypasses the apply path
        // altogether.
        QVERIFY(log.isEmpty());
        QCOMPARE(frame.result(), int(QDialog::Rejected));
        QVERIFY(!frame.isVisible());
    }

    void failingApplyKeepsFrameOpen()
    {
        QStringList log;
        PropertyPageFrame frame;
        auto* a = new FakePage("A", &log);
        auto* b = new FakePage("B", &log);
        frame.AddPage(a);
        frame.AddPage(b);
        ControlRef ctl;
        frame.SetSelection({ctl.control});
        a->SetChanged(true);
        b->SetChanged(true);
        // A applies and clears its flag, B keeps its flag set. A is the current tab up to here as
        // the first one added, so finding B current afterwards shows that the frame switched to
        // it.
        b->fail = true;
        frame.show();
        QTest::mouseClick(frame.OkButton(), Qt::LeftButton);
        QCOMPARE(log, (QStringList{"A", "B"}));
        QVERIFY(frame.isVisible());
        QVERIFY(frame.ApplyButton()->isEnabled());
        QCOMPARE(frame.findChild<QTabWidget*>()->currentWidget(), b); // the refusing page is shown

        // On the second OK the page accepts. A was cleared by the first round and is not applied
        // twice.
        b->fail = false;
        QTest::mouseClick(frame.OkButton(), Qt::LeftButton);
        QCOMPARE(log, (QStringList{"A", "B", "B"})); // only the page still changed
        QVERIFY(!frame.isVisible());
        QCOMPARE(frame.result(), int(QDialog::Accepted));
    }

    // Follows the counts through a selection of two controls, a change to one of them, and the end
    // of the frame. Both controls are created alike, so the count taken from the first also serves
    // as the base for the second.
    void selectionHandedToEveryPageAndHeld()
    {
        QStringList log;
        ControlRef first, second;
        const ULONG before = first.control->Refs();
        {
            PropertyPageFrame frame;
            auto* a = new FakePage("A", &log);
            frame.AddPage(a);
            frame.SetSelection({first.control, second.control});
            // Added after SetSelection, so it can only have got the selection from AddPage.
            auto* late = new FakePage("B", &log);
            frame.AddPage(late);
            const QList<IDispatch*> expected{first.control, second.control};
            QCOMPARE(a->seen, expected);
            QCOMPARE(late->seen, expected);
            // One more reference in all, although two pages were given the control.
            QCOMPARE(first.control->Refs(), before + 1);

            // The second control is in the old and the new selection: it goes to before + 2 and
            // back to before + 1, while the first drops back to before.
            frame.SetSelection({second.control});
            QCOMPARE(a->seen, QList<IDispatch*>{second.control});
            QCOMPARE(late->seen, QList<IDispatch*>{second.control});
            QCOMPARE(first.control->Refs(), before);
            QCOMPARE(second.control->Refs(), before + 1);
        }
        QCOMPARE(second.control->Refs(), before); // the frame let go
    }

    void colorPageReadsAndAppliesThroughPut()
    {
        ControlRef ctl;
        ctl.control->values[kBackColor] = VbVariant(int32_t(0x00332211));
        ctl.control->values[kForeColor] = VbVariant(int32_t(0x80000008)); // a system colour
        PropertyPageFrame frame;
        auto* page = new StandardColorPage({{"BackColor", kBackColor}, {"ForeColor", kForeColor}});
        frame.AddPage(page);
        frame.SetSelection({ctl.control});
        auto* chooser = page->findChild<QColorDialog*>();
        QVERIFY(chooser);
        QCOMPARE(page->Value(0), 0x00332211u);
        // Red is the low byte: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
        QCOMPARE(chooser->currentColor(), QColor(0x11, 0x22, 0x33));
        QCOMPARE(page->Value(1), 0x80000008u);
        page->SelectProperty(1); // showing another property is no edit
        QVERIFY(!page->Changed());
        QVERIFY(!frame.ApplyButton()->isEnabled());

        // Setting the colour from code raises the same signal as a user's pick. The list is on row
        // 1, so the edit belongs to ForeColor.
        chooser->setCurrentColor(QColor(0x10, 0x20, 0x30));
        QVERIFY(page->Changed());
        frame.Apply();
        QCOMPARE(ctl.control->puts.size(), size_t(1)); // the unedited BackColor is left alone
        QCOMPARE(ctl.control->puts[0].id, kForeColor);
        QCOMPARE(ctl.control->puts[0].kind, MemberKind::PropPut);
        // The reverse of the reading: red 0x10 ends up in the low byte and blue 0x30 in the third.
        QCOMPARE(ctl.control->puts[0].value.ToLong().ValueOr(0), int32_t(0x00302010));
        QVERIFY(!page->Changed());
        QVERIFY(boxes_.isEmpty());
    }

    void colorPageKeepsRefusedValue()
    {
        ControlRef ctl;
        // Pure red as the page will send it, with 0xFF in the low byte.
        ctl.control->refused = 0x000000FF;
        PropertyPageFrame frame;
        auto* page = new StandardColorPage({{"BackColor", kBackColor}});
        frame.AddPage(page);
        frame.SetSelection({ctl.control});
        page->findChild<QColorDialog*>()->setCurrentColor(QColor(0xFF, 0, 0));
        frame.show();
        // Called directly instead of through a click; the put throws, the page shows one box and
        // stays changed, and so Ok does not close the frame.
        frame.Ok();
        QCOMPARE(boxes_.size(), 1);
        QVERIFY(page->Changed());
        QVERIFY(frame.isVisible());
        QVERIFY(ctl.control->puts.empty());
    }

    // The same steps run against a property that takes a put by reference and one that takes only
    // a put by value; kind is the put the control should end up seeing. Both columns are plain
    // ints, cast back where they are used.
    void picturePageAppliesFactoryObject_data()
    {
        QTest::addColumn<int>("dispid");
        QTest::addColumn<int>("kind");
        QTest::newRow("put by reference") << int(kPicture) << int(MemberKind::PropPutRef);
        QTest::newRow("put only") << int(kIcon) << int(MemberKind::PropPut);
    }
    void picturePageAppliesFactoryObject()
    {
        QFETCH(int, dispid);
        QFETCH(int, kind);
        ControlRef ctl;
        QStringList asked;
        // Kept only to compare addresses. The page takes over the reference the factory returns,
        // and the test has none of its own to release.
        IDispatch* made = nullptr;
        PropertyPageFrame frame;
        auto* page = new StandardPicturePage({{"Picture", DISPID(dispid)}}, [&](const QString& path) {
            asked.append(path);
            made = new FakeObject({{3, VbVariant(int32_t(path.isEmpty() ? 0 : 1))}});
            return made;
        });
        frame.AddPage(page);
        frame.SetSelection({ctl.control});
        QVERIFY(!page->Changed());
        page->ChoosePicture("/pics/a.bmp");
        QVERIFY(page->Changed());
        frame.Apply();
        QCOMPARE(asked, QStringList{"/pics/a.bmp"});
        // Exactly one put in both cases. For the icon the page first tries a put by reference, and
        // that attempt must not reach the control's Dispatch, which would have recorded it.
        QCOMPARE(ctl.control->puts.size(), size_t(1));
        QCOMPARE(int(ctl.control->puts[0].kind), kind);
        QCOMPARE(ctl.control->puts[0].value.Object(), static_cast<IUnknown*>(made));
        QVERIFY(!page->Changed());

        page->ChoosePicture(QString()); // 清除
        frame.Apply();
        // Clearing also goes through the factory, this time with an empty path, and the picture it
        // makes is put like any other. The first path is not asked for again because its row was
        // no longer pending.
        QCOMPARE(asked, (QStringList{"/pics/a.bmp", ""}));
        QCOMPARE(ctl.control->puts.size(), size_t(2));
    }

    void picturePageReportsLoadFailure()
    {
        ControlRef ctl;
        PropertyPageFrame frame;
        // The return type is spelled out because the body only throws; it would otherwise be
        // deduced as void and not fit the factory type.
        auto* page = new StandardPicturePage({{"Picture", kPicture}}, [](const QString&) -> IDispatch* {
            throw vb::MakeError(vb::kErrInvalidPicture);
        });
        frame.AddPage(page);
        frame.SetSelection({ctl.control});
        page->ChoosePicture("/pics/broken.bmp");
        frame.Apply();
        QCOMPARE(boxes_.size(), 1);
        QVERIFY(page->Changed());
        // The factory failed before the put, so the control saw nothing, and the choice stays
        // pending on the page.
        QVERIFY(ctl.control->puts.empty());
    }

    void fontPageReadsAndAppliesFont()
    {
        ControlRef ctl;
        auto* font = new FakeObject({{0, VbVariant("宋体")}, {2, VbVariant(10.5)}, {3, VbVariant(true)},
                                     {4, VbVariant(false)}, {5, VbVariant(false)}, {6, VbVariant(true)}});
        ctl.control->values[kFont] = VbVariant(static_cast<IDispatch*>(font));
        // The variant holds a reference of its own, so the test gives up the one from new.
        font->Release();
        vb::StdFont given;
        IDispatch* made = nullptr;
        PropertyPageFrame frame;
        auto* page = new StandardFontPage({"Font", kFont}, [&](const vb::StdFont& f) {
            given = f;
            // An object without values is enough: the font asked for is checked through given, and
            // the object put is compared only by address.
            made = new FakeObject({});
            return made;
        });
        frame.AddPage(page);
        frame.SetSelection({ctl.control});
        const vb::StdFont shown = page->Font();
        QCOMPARE(shown.Name(), QStringLiteral("宋体"));
        QCOMPARE(shown.Size(), 10.5);
        QVERIFY(shown.Bold());
        QVERIFY(!shown.Italic());
        QVERIFY(shown.Strikethrough());
        QVERIFY(!page->Changed());

        QCheckBox* italic = nullptr;
        // The page gives no access to its check boxes, so the one for italic is found by its
        // label.
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("斜体")) italic = box;
        QVERIFY(italic);
        italic->setChecked(true); // the user's edit
        QVERIFY(page->Changed());
        // Starts from the font the page showed, so the comparison also requires that everything
        // but italic, the charset included, comes through the apply unchanged.
        vb::StdFont edited = shown;
        edited.SetItalic(true);
        frame.Apply();
        QCOMPARE(given, edited);
        QCOMPARE(ctl.control->puts.size(), size_t(1));
        QCOMPARE(ctl.control->puts[0].kind, MemberKind::PropPutRef);
        QCOMPARE(ctl.control->puts[0].value.Object(), static_cast<IUnknown*>(made));
    }

private:
    MsgBoxRecorder boxes_;
};

// Supplies main with the application object that widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PageFrameTest)
#include "pageframe_test.moc"
