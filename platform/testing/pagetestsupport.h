// Shared by the page tests: an IDispatch that forwards every call to a control and records the
// dispatch ids of the property reads and writes in the order they came, the picture of a page saved for a look, and a field checked against its design.
#pragma once

#include "com/com.h"
#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "forms/fonts.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"
#include "regsvr/selfregister.h"
#include "msgboxrecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QtTest>

#include <QDir>
#include <QList>
#include <QWidget>
#include <QPair>
#include <atomic>

class RecordingDispatch final : public IDispatch {
public:
    explicit RecordingDispatch(IDispatch* inner) : inner_(inner) { inner_->AddRef(); }

    QList<DISPID> gets;
    QList<DISPID> puts;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return inner_->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(uint32_t* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(uint32_t index, LCID lcid, void** info) override { return inner_->GetTypeInfo(index, lcid, info); }
    HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, uint32_t count, LCID lcid, DISPID* ids) override
    {
        return inner_->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, uint32_t* argErr) override
    {
        if (flags & DISPATCH_PROPERTYGET)
            gets.append(id);
        else if (flags & DISPATCH_PROPERTYPUT)
            puts.append(id);
        return inner_->Invoke(id, iid, lcid, flags, params, result, excepInfo, argErr);
    }

private:
    ~RecordingDispatch() { inner_->Release(); }
    IDispatch* inner_;
    std::atomic<ULONG> refs_{1};
};

// Saves what the page shows as <temp>/repcore-page-tests/<name>.png (replaced on every run) and
// returns the path, "" when it could not be written.
inline QString SavePagePicture(QWidget* page, const QString& name)
{
    QDir folder(QDir::temp().filePath(QStringLiteral("repcore-page-tests")));
    if (!folder.mkpath(QStringLiteral(".")))
        return QString();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    return page->grab().save(path) ? path : QString();
}

// The text a label, check box, line edit or combo box shows.
inline QString ShownText(const QWidget* field)
{
    if (auto* label = qobject_cast<const QLabel*>(field))
        return label->text();
    if (auto* box = qobject_cast<const QCheckBox*>(field))
        return box->text();
    if (auto* list = qobject_cast<const QComboBox*>(field))
        return list->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    return {};
}

// The field of that name lies where the design puts it (twips, 15 per pixel) and shows text.
inline void CheckPageField(const QWidget& page, const QString& name, const QRect& twips, const QString& text)
{
    const QWidget* field = page.findChild<QWidget*>(name);
    QVERIFY2(field, qPrintable(name));
    QCOMPARE(field->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QCOMPARE(ShownText(field), text);
}

// One row of a page's layout table (columns name, twips, text): a new page has the caption and the
// designed size, and the named field its place and text.
template <class Page>
void CheckPageLayoutRow(const QString& caption)
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    Page page;
    QCOMPARE(page.Caption(), caption);
    QCOMPARE(page.size(), QSize(395, 233));
    CheckPageField(page, name, twips, text);
}

// A loaded form for controls made in a test; unloaded before it goes.
class LoadedTestForm : public FormBase {
public:
    LoadedTestForm() { EnsureLoaded(); }
    ~LoadedTestForm() override { UnloadBeforeDestroy(); }
};

// Controls of one class on a form, each seen through a Proxy, the first also through a
// RecordingDispatch (first); the Page under test shows them by Show().
template <class Proxy, class Page>
struct PageFixture {
    PageFixture(const char16_t* progId, std::initializer_list<const char*> names, const QRect& extent)
        : controls(&form)
    {
        QString error;
        for (const char* name : names) {
            ControlSite* site = controls.AddNew(QString::fromUtf16(progId), QLatin1String(name), extent, &error);
            if (!site)
                qFatal("control not created: %s", qPrintable(error));
            objects.append(DispatchRef(site->Control().Dispatch()));
            items.append(Proxy(objects.last()));
        }
        recorder = new RecordingDispatch(objects[0].get());
        recorded = DispatchRef(recorder);
        recorder->Release(); // recorded holds it
        first = Proxy(recorded);
    }
    // The page reads the selection: the first control through the recorder, then the others.
    void Show()
    {
        QList<IDispatch*> selection{recorded.get()};
        for (qsizetype i = 1; i < objects.size(); ++i)
            selection << objects[i].get();
        page.SelectionChanged(selection);
    }
    template <class W>
    W* Field(const char* name) const
    {
        return page.template findChild<W*>(QLatin1String(name));
    }
    QLineEdit* Text(const char* name) const { return Field<QLineEdit>(name); }
    QComboBox* List(const char* name) const { return Field<QComboBox>(name); }

    LoadedTestForm form;
    ControlContainer controls;
    QList<DispatchRef> objects;
    QList<Proxy> items;
    RecordingDispatch* recorder = nullptr;
    DispatchRef recorded;
    Proxy first;
    Page page;
};

// Registers a control library in the test's registry (named by $REPCORE_REGISTRY) and starts COM
// on the thread, as a control's tests need before their first control.
inline bool RegisterControlLibrary(const QString& registryFolder, const QString& library, QString* error)
{
    qputenv("REPCORE_REGISTRY", registryFolder.toUtf8());
    CoInitialize(nullptr);
    RegisterFontSubstitutes();
    return SUCCEEDED(RunSelfRegistration(library, false, error));
}
