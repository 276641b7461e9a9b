#include "forms/formbase.h"

#include <QCloseEvent>

#include <exception>

namespace {

FormBase::ModalHook& Hook()
{
    static FormBase::ModalHook hook;
    return hook;
}

template <class F>
void Logged(const char* what, F&& f) noexcept
{
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("form %s failed: %s", what, e.what());
    } catch (...) {
        qWarning("form %s failed", what);
    }
}

} // namespace

FormBase::FormBase(QWidget* parent)
    : QDialog(parent)
{
}

FormBase::~FormBase()
{
    if (loaded_ && !unloaded_)
        qWarning("form %s destroyed while loaded: its unload did not run", metaObject()->className());
}

void FormBase::SetModalHook(ModalHook hook)
{
    Hook() = std::move(hook);
}

void FormBase::EnsureLoaded()
{
    if (loaded_ || loading_ || unloaded_)
        return;
    loading_ = true;
    try {
        Form_Load();
    } catch (...) {
        // Touches made by the cleanup must not start another load: loading_ is still set.
        if (!unloaded_)
            Logged("cleanup after a failed load", [this] { Form_Unload(); });
        loading_ = false;
        throw;
    }
    loading_ = false;
    loaded_ = !unloaded_; // the load may have unloaded the form itself
}

int FormBase::ShowModal()
{
    if (inModalLoop_ || loading_) {
        qWarning("form %s: show while it is loading or already shown", metaObject()->className());
        return result();
    }
    EnsureLoaded();
    if (!loaded_)
        return result();

    if (ModalHook hook = Hook()) {
        const int answer = hook(this);
        if (loaded_)
            Unload();
        return answer;
    }

    setWindowModality(Qt::ApplicationModal);
    inModalLoop_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inModalLoop_};
    return exec();
}

void FormBase::Unload()
{
    try {
        RunUnload();
    } catch (...) {
        QDialog::done(QDialog::Rejected);
        throw;
    }
    QDialog::done(QDialog::Rejected);
}

void FormBase::UnloadBeforeDestroy() noexcept
{
    Logged("unload", [this] { Unload(); });
}

void FormBase::RunUnload()
{
    if (unloaded_ || !(loaded_ || loading_))
        return;
    unloaded_ = true; // before the event, so that an Unload inside it does nothing
    struct Done {
        bool& loaded;
        ~Done() { loaded = false; }
    } done{loaded_};
    Form_Unload();
}

void FormBase::RunUnloadLogged(const char* where) noexcept
{
    Logged(where, [this] { RunUnload(); });
}

void FormBase::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (loaded_)
        Logged("paint", [this] { Form_Paint(); });
}

void FormBase::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (loaded_)
        Logged("resize", [this] { Form_Resize(); });
}

void FormBase::closeEvent(QCloseEvent* event)
{
    RunUnloadLogged("unload on close");
    QDialog::closeEvent(event);
}

void FormBase::reject()
{
    QDialog::reject(); // through done(), which runs the unload
}

void FormBase::done(int result)
{
    RunUnloadLogged("unload on close");
    QDialog::done(result);
}
