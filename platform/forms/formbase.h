// A VB-style form: loaded on the first touch of one of its fields or by its show, with Load,
// Paint, Resize and Unload events; shown modal in a nested event loop.
//
// A form object serves one opening: it loads once and unloads once; after its unload a touch
// does not load it again (its fields keep their last values) and a show returns at once.
#pragma once

#include "win/wndproc.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace vb {
// Window states, as VB numbers them.
constexpr int vbNormal = 0;
constexpr int vbMinimized = 1;
constexpr int vbMaximized = 2;
} // namespace vb

class QImage;
class QPainter;
class QPixmap;

class FormBase : public QDialog {
    Q_OBJECT
public:
    explicit FormBase(QWidget* parent = nullptr);
    // Cannot run the derived form's Form_Unload (the derived part is gone by then): a derived
    // form that may be destroyed while loaded calls UnloadBeforeDestroy() in its destructor.
    ~FormBase() override;

    bool IsLoaded() const { return loaded_; }
    // Runs Form_Load once. An exception thrown by the load leaves the form unloaded and reaches
    // the caller, which is the statement that touched the form; before it leaves, Form_Unload
    // runs to release what the load had taken (it must cope with a load stopped half-way). The
    // next touch loads again.
    void EnsureLoaded();
    // Loads the form, then runs its modal loop; returns when the form has been unloaded (or
    // hidden). Returns the dialog's result code, or the modal hook's answer.
    int ShowModal();
    // Runs Form_Unload (once in the form's life) and closes the form; inside the form's own
    // event handlers the modal loop ends when the handler has returned. An exception of
    // Form_Unload reaches the caller; the form counts as unloaded all the same.
    // Nothing is destroyed here, so a control may unload its form from its own event handler;
    // a form that deletes itself on close (Qt::WA_DeleteOnClose) goes once that handler has
    // returned to the event loop. The control must still not rely on the form afterwards.
    void Unload();

    // While set, ShowModal calls the hook instead of running the loop (a test drives the form
    // inside the hook and unloads it; a benchmark returns at once). A form the hook leaves
    // loaded is unloaded when the hook returns.
    using ModalHook = std::function<int(FormBase*)>;
    static void SetModalHook(ModalHook hook);

    // Window services, in VB's terms. Positions and sizes are in twips, 15 per pixel. The inner
    // (scale) area is the whole widget: a skinned form draws its caption and frame itself.
    // The form's messages pass its procedure chain (win/wndproc.h) from construction on.
    HWND hWnd() const;
    int WindowState() const; // vb::vbNormal, vb::vbMinimized or vb::vbMaximized
    void SetWindowState(int state);
    int BorderStyle() const; // 0 none ... 5 sizable tool window; 2 until one is put
    void SetBorderStyle(int style);
    int ScaleWidth() const;
    int ScaleHeight() const;
    // The outer extent, window manager frame included.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top, int width, int height);
    // False while a modal window above the form is open (or the widget is disabled).
    bool Enabled() const;
    // Paints the picture onto the form during its Paint event, at (x, y) in twips from the top
    // left of the form, at its own size or stretched to width x height twips (no smoothing);
    // outside the Paint event nothing is drawn. Form_Paint must not hold a painter of its own on
    // the form while it calls this.
    void PaintPicture(const QImage& picture, int x, int y);
    void PaintPicture(const QImage& picture, int x, int y, int width, int height);
    void PaintPicture(const QPixmap& picture, int x, int y);
    void PaintPicture(const QPixmap& picture, int x, int y, int width, int height);

public slots:
    // Every way the dialog closes (accept, reject, Escape) runs the unload.
    void done(int result) override;
    void reject() override;

protected:
    // The field accessors of a form call this before they hand out the field.
    template <class W>
    W* Touch(W* field)
    {
        EnsureLoaded();
        return field;
    }

    // For the derived destructor: runs the unload of a loaded form, and logs instead of
    // throwing.
    void UnloadBeforeDestroy() noexcept;

    virtual void Form_Load() {}
    virtual void Form_Paint() {}
    virtual void Form_Resize() {}
    virtual void Form_Unload() {}

    // Exceptions of the Paint, Resize and Unload events that come from the event loop (paint,
    // resize, the window's close button, Escape) are logged: they must not cross Qt's dispatch.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPainter* PaintPainter();
    void RunUnload();
    void RunUnloadLogged(const char* where) noexcept;
    bool loaded_ = false;
    bool loading_ = false;
    bool unloaded_ = false;
    bool inModalLoop_ = false;
    bool inPaint_ = false;
    std::unique_ptr<QPainter> painter_; // opened by the first PaintPicture of a Paint event
};
