/*
 * Carries a form through one life: load, paint and resize events, one unload. A field touch and
 * ShowModal both load through EnsureLoaded, while Unload, done, reject and the close event all
 * come to RunUnload. The flags loading_, loaded_ and unloaded_ decide what may still run, so
 * nested or repeated calls fall through. Exceptions reach the callers of EnsureLoaded and Unload,
 * but are logged where they would otherwise pass through Qt's event dispatch.
 */
#include "forms/formbase.h"

#include "forms/translations.h"
#include "forms/vbcolor.h"
#include "win/windowservices.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>

#include <exception>

namespace {

FormBase::ModalHook& Hook()
{
    static FormBase::ModalHook hook;
    return hook;
}

const QColor kDisabledText(0x6D, 0x6D, 0x6D), kDisabledFace(0xF0, 0xF0, 0xF0);

// The catch-all has to stay: this function is noexcept, so an exception that got past it would end
// the process.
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
    HwndOf(this); // from now on the form's events pass its procedure chain
    setLocale(ComponentLocale()); // date pickers and spin boxes of the form
    // Disabled fields as Windows draws them: the system's grey text on the button face, dark
    // enough to read a locked report by.
    QPalette palette = this->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kDisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, kDisabledFace);
    setPalette(palette);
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
    // Form_Load normally touches the form's own fields, and each touch comes back here; loading_
    // turns those calls into no-ops instead of endless recursion.
    if (loaded_ || loading_ || unloaded_)
        return;
    loading_ = true;
    try {
        Form_Load();
    } catch (...) {
        // Touches made by the cleanup must not start another load: loading_ is still set.
        if (!unloaded_)
            Logged("cleanup after a failed load", [this] { Form_Unload(); });
        // The cleanup calls Form_Unload directly, not through RunUnload, so unloaded_ stays false
        // and the next touch can load again.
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

    // Keeps the form on the modal window stack for the rest of the call; the destructor takes it
    // off on each way out, exceptions included.
    struct ModalEntry {
        FormBase* form; // compared only: the form may be gone when the show returns
        explicit ModalEntry(FormBase* f) : form(f) { PushModalWindow(f); }
        ~ModalEntry() { PopModalWindow(form); }
    } modalEntry(this);

    // Works on a copy, so the hook may install or clear a hook while it runs.
    if (ModalHook hook = Hook()) {
        const int answer = hook(this);
        if (loaded_)
            Unload();
        return answer;
    }

    setWindowModality(Qt::ApplicationModal);
    inModalLoop_ = true;
    // exec() deletes a form that has Qt::WA_DeleteOnClose before it returns.
    QPointer<FormBase> self(this);
    const int code = exec();
    // If the form was deleted inside exec(), writing the member would touch freed memory; the
    // result is already in a local.
    if (self)
        inModalLoop_ = false;
    return code;
}

void FormBase::Unload()
{
    try {
        RunUnload();
    } catch (...) {
        // The dialog is closed even when Form_Unload threw, else the modal loop would go on with a
        // form that counts as unloaded. The base done() is called because the unload has already
        // been tried.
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
    // A form still loading may be unloaded too: Form_Load can call Unload, and EnsureLoaded then
    // sees unloaded_ and leaves loaded_ false.
    if (unloaded_ || !(loaded_ || loading_))
        return;
    unloaded_ = true; // before the event, so that an Unload inside it does nothing
    // Clears loaded_ only after Form_Unload has ended, normally or by an exception, so IsLoaded()
    // still answers true inside the handler.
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
    if (!loaded_)
        return;
    inPaint_ = true;
    Logged("paint", [this] { Form_Paint(); });
    // The painter must be gone before this event returns, since Qt allows painting on a widget
    // only during its paint event. It is dropped even when Form_Paint threw, because Logged
    // swallows the exception.
    painter_.reset();
    inPaint_ = false;
}

void FormBase::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (loaded_)
        Logged("resize", [this] { Form_Resize(); });
}

void FormBase::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent can come to done() through reject(); by then unloaded_ is set, so the
    // second unload does nothing.
    RunUnloadLogged("unload on close");
    QDialog::closeEvent(event);
}

void FormBase::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept(); // QDialog would reject, and with it unload the form
        return;
    }
    QDialog::keyPressEvent(event);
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

HWND FormBase::hWnd() const
{
    return HwndOf(const_cast<FormBase*>(this));
}

int FormBase::WindowState() const
{
    return WindowStateOf(this);
}

void FormBase::SetWindowState(int state)
{
    SetWindowStateOf(this, state);
}

int FormBase::BorderStyle() const
{
    return BorderStyleOf(this);
}

void FormBase::SetBorderStyle(int style)
{
    SetBorderStyleOf(this, style);
}

int FormBase::ScaleWidth() const
{
    return vb::PixelsToTwips(width());
}

int FormBase::ScaleHeight() const
{
    return vb::PixelsToTwips(height());
}

int FormBase::Left() const
{
    return vb::PixelsToTwips(frameGeometry().x());
}

int FormBase::Top() const
{
    return vb::PixelsToTwips(frameGeometry().y());
}

int FormBase::Width() const
{
    return vb::PixelsToTwips(frameGeometry().width());
}

int FormBase::Height() const
{
    return vb::PixelsToTwips(frameGeometry().height());
}

void FormBase::Move(int left, int top, int width, int height)
{
    // The given size is the outer one, but resize() sets the inner one, so the frame is
    // subtracted. With a frame taking 10 x 35 pixels, 6000 x 4500 twips are 400 x 300 pixels
    // outside and 390 x 265 inside.
    const QSize frame = frameGeometry().size() - size();
    move(vb::TwipsToPixels(left), vb::TwipsToPixels(top));
    resize(QSize(vb::TwipsToPixels(width), vb::TwipsToPixels(height)) - frame);
}

bool FormBase::Enabled() const
{
    return isEnabled() && !IsBlockedByModal(this);
}

QPainter* FormBase::PaintPainter()
{
    if (!inPaint_) {
        qWarning("form %s: PaintPicture outside its Paint event draws nothing", metaObject()->className());
        return nullptr;
    }
    if (!painter_)
        painter_ = std::make_unique<QPainter>(this);
    // A painter that could not start on the form is reported as null, and PaintPicture then skips
    // the drawing.
    return painter_->isActive() ? painter_.get() : nullptr;
}

void FormBase::PaintPicture(const QImage& picture, int x, int y)
{
    // The natural size goes through twips, 100 pixels as 1500, because the stretching overload
    // converts it back.
    PaintPicture(picture, x, y, vb::PixelsToTwips(picture.width()), vb::PixelsToTwips(picture.height()));
}

void FormBase::PaintPicture(const QImage& picture, int x, int y, int width, int height)
{
    if (QPainter* painter = PaintPainter()) {
        painter->drawImage(QRect(vb::TwipsToPixels(x), vb::TwipsToPixels(y), vb::TwipsToPixels(width),
                               vb::TwipsToPixels(height)),
            picture);
    }
}

void FormBase::PaintPicture(const QPixmap& picture, int x, int y)
{
    PaintPicture(picture, x, y, vb::PixelsToTwips(picture.width()), vb::PixelsToTwips(picture.height()));
}

void FormBase::PaintPicture(const QPixmap& picture, int x, int y, int width, int height)
{
    if (QPainter* painter = PaintPainter()) {
        painter->drawPixmap(QRect(vb::TwipsToPixels(x), vb::TwipsToPixels(y), vb::TwipsToPixels(width),
                                vb::TwipsToPixels(height)),
            picture);
    }
}
