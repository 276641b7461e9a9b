/*
 * Runs the controls of a form from creation to removal. Create enters a site in sites_, makes the
 * control, loads or initialises it and places it; once the site is entered, a failure ends in
 * Remove, which takes it out again. Name lookup, key handling and shortcuts all read sites_.
 * UpdateShortcuts has to run when user mode or the claimed keys change, and the shortcuts it makes
 * lead to HandleAccessKey, which picks the control.
 */
#include "activex/controlcontainer.h"

#include <QKeySequence>
#include <QShortcut>
#include <QSet>
#include <QWidget>

namespace {

QString ErrorOf(HRESULT hr)
{
    ErrorInfo info;
    if (GetErrorInfo(&info))
        return QStringLiteral("error %1: %2").arg(info.number).arg(info.description);
    return QStringLiteral("0x%1").arg(uint32_t(hr), 8, 16, QLatin1Char('0'));
}

QChar KeyOf(QChar key)
{
    // Keys are compared and stored in upper case, so s and S count as one key.
    return key.toUpper();
}

} // namespace

ControlContainer::ControlContainer(QWidget* form)
    : QObject(form)
    , form_(form)
{
}

ControlContainer::~ControlContainer()
{
    // Last created first: detach each control from its site before its references go.
    while (!sites_.empty())
        Remove(sites_.back().get());
}

void ControlContainer::SetUserMode(bool userMode)
{
    userMode_ = userMode;
    UpdateShortcuts();
}

QFont ControlContainer::AmbientFont() const
{
    if (ambientFont_)
        return *ambientFont_;
    // form_ is a guarded pointer and turns null when the form is destroyed; the application's
    // default font then stands in.
    return form_ ? form_->font() : QFont();
}

void ControlContainer::SetAmbientFont(const QFont& font)
{
    ambientFont_ = font;
}

ControlSite* ControlContainer::Site(const QString& name) const
{
    for (const auto& site : sites_)
        if (site->Name().compare(name, Qt::CaseInsensitive) == 0)
            return site.get();
    return nullptr;
}

QList<ControlSite*> ControlContainer::Sites() const
{
    QList<ControlSite*> sites;
    for (const auto& site : sites_)
        sites.append(site.get());
    return sites;
}

ControlSite* ControlContainer::Add(const ControlDesign& design, QString* error)
{
    return Create(design.progId, design.name, design.extent, &design.bag, error);
}

ControlSite* ControlContainer::AddNew(const QString& progId, const QString& name, const QRect& extent, QString* error)
{
    return Create(progId, name, extent, nullptr, error);
}

ControlSite* ControlContainer::Create(const QString& progId, const QString& name, const QRect& extent,
                                      const PropertyBag* stored, QString* error)
{
    auto fail = [&](const QString& why) -> ControlSite* {
        if (error)
            *error = QStringLiteral("%1 (%2): %3").arg(name, progId, why);
        return nullptr;
    };
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("a control needs a name"));
    if (Site(name))
        return fail(QStringLiteral("the form already has a control of this name"));

    // The site joins sites_ before its control exists, so that Remove can find it on failure and
    // UpdateShortcuts counts keys the control sets during SetSite, Load or InitNew. The unique_ptr
    // keeps the site's address fixed when the vector grows.
    sites_.push_back(std::unique_ptr<ControlSite>(new ControlSite(this, name)));
    ControlSite* site = sites_.back().get();
    site->progId_ = progId;
    QString why;
    // CreateControl calls SetSite before this assignment happens, so during SetSite the site still
    // has no control and no widget.
    site->control_ = CreateControl(progId, form_, name, site, &why);
    if (!site->control_) {
        Remove(site);
        return fail(why);
    }
    IControl* control = site->control_.Control();
    const HRESULT hr = stored ? control->Load(*stored) : control->InitNew();
    if (FAILED(hr)) {
        why = QStringLiteral("%1 failed: %2").arg(stored ? QStringLiteral("Load") : QStringLiteral("InitNew"), ErrorOf(hr));
        Remove(site);
        return fail(why);
    }
    site->ClearDirty(); // what the load or the defaults wrote is what is stored
    // Placing comes after the load, so the given extent wins over a size the control gave its
    // widget meanwhile.
    site->Move(extent.x(), extent.y(), extent.width(), extent.height());
    if (QWidget* widget = site->Widget())
        widget->setVisible(site->visible_);
    return site;
}

bool ControlContainer::SaveDesign(const ControlSite* site, ControlDesign* design, QString* error) const
{
    if (!site || site->container_ != this || !site->control_) {
        if (error)
            *error = QStringLiteral("not a control of this form");
        return false;
    }
    // Saving into a local bag leaves *design untouched when Save fails. With a null design the
    // call only tests that Save succeeds.
    PropertyBag bag;
    const HRESULT hr = site->control_.Control()->Save(bag);
    if (FAILED(hr)) {
        if (error)
            *error = QStringLiteral("%1: Save failed: %2").arg(site->Name(), ErrorOf(hr));
        return false;
    }
    if (design)
        *design = ControlDesign{site->progId_, site->Name(), site->ExtentTwips(), std::move(bag)};
    return true;
}

void ControlContainer::Remove(ControlSite* site)
{
    const auto it = std::find_if(sites_.begin(), sites_.end(), [&](const auto& s) { return s.get() == site; });
    if (it == sites_.end())
        return;
    // The site leaves the list first but stays alive in owned until the function ends. If the
    // control calls back while being detached, UpdateShortcuts no longer counts its keys and a
    // second Remove finds nothing.
    std::unique_ptr<ControlSite> owned = std::move(*it);
    sites_.erase(it);
    if (IControl* control = owned->control_.Control()) {
        try {
            control->SetSite(nullptr);
        } catch (...) {
        }
    }
    owned->control_.Reset();
    // Drops the shortcuts that only this control claimed; a key another control also claims keeps
    // its shortcut.
    UpdateShortcuts();
}

bool ControlContainer::HandleAccessKey(QChar key)
{
    if (!userMode_ || !form_)
        return false;
    const QChar wanted = KeyOf(key);
    QHash<const QWidget*, ControlSite*> byWidget;
    for (const auto& site : sites_)
        if (QWidget* widget = site->Widget())
            byWidget.insert(widget, site.get());
    // The focus chain is the tab order.
    for (QWidget* w = form_->nextInFocusChain(); w && w != form_; w = w->nextInFocusChain()) {
        // The chain also contains widgets that belong to no site or lie inside a control; only the
        // widget a control reports as its own maps to a site.
        ControlSite* site = byWidget.value(w);
        if (!site || !w->isEnabled() || !w->isVisibleTo(form_))
            continue;
        bool claims = false;
        for (const QChar c : site->AccessKeys())
            claims = claims || KeyOf(c) == wanted;
        if (!claims)
            continue;
        ControlHolder holder = site->control_; // the handler may remove the control meanwhile
        // The result is not looked at: the first control that claims the key uses it up, even if
        // its handler fails.
        holder.Control()->OnAccessKey(key);
        return true;
    }
    return false;
}

// One Alt+key shortcut on the form per key that some control claims (two shortcuts on one key
// would both stay silent).
void ControlContainer::UpdateShortcuts()
{
    // This set stays empty at design time or without a form, so the first loop below then removes
    // every shortcut.
    QSet<QChar> wanted;
    if (userMode_ && form_)
        for (const auto& site : sites_)
            for (const QChar c : site->AccessKeys())
                if (!c.isSpace())
                    wanted.insert(KeyOf(c));
    for (auto it = shortcuts_.begin(); it != shortcuts_.end();) {
        if (!wanted.contains(it.key())) {
            // The value is a guarded pointer, null if the form has already deleted the shortcut,
            // and deleting null does nothing.
            delete it.value();
            it = shortcuts_.erase(it);
        } else {
            ++it;
        }
    }
    for (const QChar key : wanted) {
        if (shortcuts_.contains(key))
            continue;
        // The cast works for Latin letters because Qt's key codes equal the upper-case character
        // codes: S is 0x53 in both. The form is the parent and so owns the shortcut.
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.unicode()))), form_);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] { HandleAccessKey(key); });
        shortcuts_.insert(key, shortcut);
    }
}
