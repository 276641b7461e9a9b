// A small control for the tests of the control layer: a few persisted properties, methods that
// raise errors, write a ByRef argument and raise events.
#include "testcontrol.h"

#include "activex/classfactory.h"
#include "activex/control.h"
#include "activex/controlsite.h"
#include "com/registration.h"

#include <QPointer>
#include <QWidget>

namespace {

using namespace testctl;

// The function-local static is built on the first call and lives until the library goes, so the
// TestControl constructor can hand a plain reference to its base, and instances share one table.
const TypeTable& TestTable()
{
    // The class name repeats the text of kTestControlProgId, so the two change together. A
    // writable property has a get and a put entry under one DISPID; UserMode, AccessKeyCount,
    // ParentEnabled and FontName have just the get. In the braces the flags are byRef, then
    // optional: Twice takes its Long by reference, and the second argument of Fail may be left
    // out.
    static const TypeTable table(QStringLiteral("工程1.UCtestctl"), {
        {kTipText, QStringLiteral("TipText"), MemberKind::PropGet, {}, {}},
        {kTipText, QStringLiteral("TipText"), MemberKind::PropPut, {{ParamType::String}}, {}},
        {kCaption, QStringLiteral("Caption"), MemberKind::PropGet, {}, QStringLiteral("标题栏的文字")},
        {kCaption, QStringLiteral("Caption"), MemberKind::PropPut, {{ParamType::String}}, QStringLiteral("标题栏的文字")},
        {kSize, QStringLiteral("Size"), MemberKind::PropGet, {}, {}},
        {kSize, QStringLiteral("Size"), MemberKind::PropPut, {{ParamType::Integer}}, {}},
        {kKeys, QStringLiteral("Keys"), MemberKind::PropGet, {}, {}},
        {kKeys, QStringLiteral("Keys"), MemberKind::PropPut, {{ParamType::String}}, {}},
        {kUserMode, QStringLiteral("UserMode"), MemberKind::PropGet, {}, {}},
        {kAccessKeyCount, QStringLiteral("AccessKeyCount"), MemberKind::PropGet, {}, {}},
        {kParentEnabled, QStringLiteral("ParentEnabled"), MemberKind::PropGet, {}, {}},
        {kFontName, QStringLiteral("FontName"), MemberKind::PropGet, {}, {}},
        {kFail, QStringLiteral("Fail"), MemberKind::Method, {{ParamType::Long}, {ParamType::Variant, false, true}}, {}},
        {kTwice, QStringLiteral("Twice"), MemberKind::Method, {{ParamType::Long, true}}, {}},
        {kFire, QStringLiteral("Fire"), MemberKind::Method, {{ParamType::Integer}}, {}},
        {kExtenderTip, QStringLiteral("ExtenderTip"), MemberKind::Method, {}, {}},
    });
    return table;
}

// Caption, Size, TipText and the font survive a save and load; the keys and the access key count
// live just as long as the instance.
class TestControl final : public ControlImpl<> {
public:
    // The widget gets no parent here, so the destructor has to delete it.
    TestControl()
        : ControlImpl(TestTable())
        , widget_(new QWidget)
    {
    }
    QWidget* Widget() override { return widget_; }

protected:
    // The QPointer turns null if the widget was destroyed earlier, for instance by a Qt parent;
    // the delete then does nothing instead of freeing it twice.
    ~TestControl() override { delete widget_.data(); }

    // The values here are the same as the defaults in LoadProperties and SaveProperties. Change
    // the three together, or a new control and one loaded without stored values would differ.
    void InitNewProperties() override
    {
        caption_ = QStringLiteral("标题");
        size_ = 16;
        tipText_ = QStringLiteral("0");
        font_ = StoredFont::FromQFont(Site()->AmbientFont(), 134);
    }
    void LoadProperties(const PropertyBag& bag) override
    {
        caption_ = vb::CStr(bag.Read(QStringLiteral("Caption"), "标题"));
        // The int16_t makes the default an Integer variant, the type of size_; a plain 16 would be
        // a Long.
        size_ = vb::CInt(bag.Read(QStringLiteral("Size"), int16_t(16)));
        tipText_ = vb::CStr(bag.Read(QStringLiteral("TipText"), "0"));
        font_ = bag.ReadFont(QStringLiteral("Font"), AmbientFont());
    }
    // The property names must match those in LoadProperties, or a saved value is not found again.
    void SaveProperties(PropertyBag& bag) const override
    {
        bag.Write(QStringLiteral("Caption"), caption_, "标题").Check();
        bag.Write(QStringLiteral("Size"), size_, int16_t(16)).Check();
        bag.Write(QStringLiteral("TipText"), tipText_, "0").Check();
        bag.WriteFont(QStringLiteral("Font"), font_, AmbientFont());
    }
    void AccessKeyPressed(QChar) override { ++accessKeys_; }

    // The puts read args[0] and the gets write through result without a check, so the caller must
    // pass the arguments that the table declares and a result for a get. A put converts before it
    // assigns: if the conversion throws, the old value stays and no notification goes out.
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override
    {
        const bool put = kind == MemberKind::PropPut;
        switch (id) {
        case kTipText:
            if (put) {
                tipText_ = vb::CStr(args[0]);
                Notify(QString()); // as the button's TipText: no name
            } else {
                *result = tipText_;
            }
            return;
        case kCaption:
            if (put) {
                caption_ = vb::CStr(args[0]);
                Notify(QStringLiteral("Caption"));
            } else {
                *result = caption_;
            }
            return;
        case kSize:
            if (put) {
                const int16_t size = vb::CInt(args[0]);
                // The test runs on a local copy, so a put of -1 raises the error while size_ keeps
                // its former value, say 16.
                if (size < 0)
                    throw vb::MakeError(vb::kErrInvalidPropertyValue);
                size_ = size;
                Notify(QStringLiteral("Size"));
            } else {
                *result = size_;
            }
            return;
        case kKeys:
            if (put) {
                keys_ = vb::CStr(args[0]);
                // Without a site the keys are just stored and can still be read back.
                if (Site())
                    Site()->SetAccessKeys(keys_);
                Notify(QStringLiteral("Keys"));
            } else {
                *result = keys_;
            }
            return;
        // Without a site the && stops early and the answer is False, not an error.
        case kUserMode: *result = Site() && Site()->AmbientUserMode(); return;
        case kAccessKeyCount: *result = accessKeys_; return;
        case kParentEnabled: *result = Site() && Site()->ParentEnabled(); return;
        case kFontName: *result = font_.name; return;
        case kFail: {
            vb::Error error = vb::MakeError(vb::CLng(args[0]));
            // When the text is omitted, the description set by MakeError stays.
            if (!args[1].IsMissing())
                error.description = vb::CStr(args[1]);
            throw error;
        }
        // Doubling as a double cannot wrap: 21 gives 42, while 1500000000 gives 3000000000, which
        // ToLong reports as an overflow. The result goes back into args[0] because the argument is
        // by reference.
        case kTwice: args[0] = VbVariant(double(vb::CLng(args[0])) * 2).ToLong().Value(); return;
        case kFire: {
            if (!Site())
                throw vb::MakeError(vb::kErrObjectNotSet);
            // int16_t and the f suffixes choose Integer and Single, the argument types declared
            // for MouseDown.
            VbVariant mouse[] = {vb::CInt(args[0]), int16_t(0), 1.5f, 2.5f};
            Site()->RaiseEvent(kMouseDown, QStringLiteral("MouseDown"), mouse).Check();
            // Closing starts with Cancel False. The handler can write into this array, so the
            // result is read from it after the event.
            VbVariant closing[] = {false};
            Site()->RaiseEvent(kClosing, QStringLiteral("Closing"), closing).Check();
            *result = vb::CBool(closing[0]);
            return;
        }
        case kExtenderTip:
            if (!Site())
                throw vb::MakeError(vb::kErrObjectNotSet);
            *result = Site()->ExtenderGet(QStringLiteral("TipText")).Value();
            return;
        }
        // Each case above returns or throws, so this is reached just for an id that the switch
        // does not know.
        throw vb::MakeError(vb::kErrNoSuchMember);
    }

private:
    // Falls back to a default QFont, so a load or save without a site still has a font to compare
    // with.
    StoredFont AmbientFont() const { return StoredFont::FromQFont(Site() ? Site()->AmbientFont() : QFont(), 134); }
    void Notify(const QString& name)
    {
        if (Site())
            Site()->PropertyChanged(name);
    }

    QPointer<QWidget> widget_;
    // The initial values equal those of InitNewProperties, so a get before any initialisation
    // gives the same answers.
    QString caption_ = QStringLiteral("标题");
    int16_t size_ = 16;
    QString tipText_ = QStringLiteral("0");
    QString keys_;
    StoredFont font_;
    int32_t accessKeys_ = 0;
};

ClassRegistration Registration()
{
    // The address of this function lies inside the library, which is what ties the module path to
    // this file. Registering and unregistering both use this record, so they agree on the class.
    return {CLSID_ActiveXTestControl, QString::fromUtf16(kTestControlProgId), QStringLiteral("control layer test control"),
            ModulePathOf(reinterpret_cast<const void*>(&Registration))};
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return ClassFactory<TestControl>::Get(clsid, CLSID_ActiveXTestControl, iid, object);
}

HRESULT DllCanUnloadNow()
{
    return S_FALSE; // loaded for good, as every server here
}

HRESULT DllRegisterServer()
{
    return RegisterClass(Registration());
}

HRESULT DllUnregisterServer()
{
    return UnregisterClass(Registration());
}

} // extern "C"
