// Shared by the page tests: an IDispatch that forwards every call to a control and records the
// dispatch ids of the property reads and writes in the order they came, the picture of a page saved for a look, and a field checked against its design.
#pragma once

#include "com/com.h"
#include "forms/msgbox.h"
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
