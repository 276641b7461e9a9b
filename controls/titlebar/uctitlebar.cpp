/*
 * Runs the title bar control: it keeps the properties, draws the bar, lays out its four elements
 * and carries out button clicks on the attached window. Calls come in through Dispatch, whose
 * errors go back to the caller, and through Qt events from the surface and elements, whose errors
 * are logged. Paint prepares captionRect_ and maxRestore_, which Render and ShowState then read,
 * so it has to run after a change of width, button size or window state. surface_ becomes null
 * when the widget is deleted before the control, while the properties go on working.
 */
#include "controls/titlebar/uctitlebar.h"

#include "activex/controlsite.h"
#include "controls/titlebar/backgrounderror.h"
#include "controls/titlebar/formobject.h"
#include "activex/stdfontobject.h"
#include "controls/titlebar/module1.h"
#include "controls/titlebar/pictureobject.h"
#include "controls/titlebar/titlebarids.h"
#include "controls/titlebar/titlebartable.h"
#include "forms/formbase.h"
#include "forms/vbcolor.h"
#include "gdi/blit.h"
#include "gdi/nearest.h"
#include "gdi/text.h"

#include "activex/storedfont.h"
#include "forms/vbmouse.h"
#include <QBuffer>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>

#include <exception>
#include <vector>

using namespace titlebar;

namespace {

const QString kDefaultCaption = QStringLiteral("标题栏");
// The defaults below are passed to both Read and Write of the property bag and must stay the same
// on both sides. The header's member initialisers repeat the colour and size values.
constexpr int32_t kDefaultBackColor = 0xFF8080;
// The cast is needed because the top bit is set: the value does not fit a positive int32_t and is
// stored as a negative number.
constexpr int32_t kDefaultForeColor = int32_t(0x80000012);
constexpr int32_t kDefaultBtnsize = 16;
// DT_VCENTER takes effect only together with DT_SINGLELINE; a caption too long for its rectangle
// ends in an ellipsis.
constexpr uint32_t kCaptionFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS; // 0x8024

// Errors of work started by a Qt event cannot go back to a caller: they are logged.
template <class F>
void Logged(const char* what, F&& f) noexcept
{
    // No exception may leave this noexcept function, or the program would terminate; hence the
    // final catch-all. vb::Error comes first so that its number reaches the log.
    try {
        f();
    } catch (const vb::Error& e) {
        qWarning("title bar %s failed: error %d %s", what, e.number, qPrintable(e.description));
    } catch (const std::exception& e) {
        qWarning("title bar %s failed: %s", what, e.what());
    } catch (...) {
        qWarning("title bar %s failed", what);
    }
}

// The layout's 16-bit arithmetic: a result beyond an Integer is error 6.
int16_t ToInteger(double value)
{
    // Goes through CInt instead of a plain cast, because a cast would not report a value that is
    // too large. 3 * 10922 = 32766 still fits, 3 * 10923 = 32769 does not.
    const VbVariant v(value);
    return vb::CInt(v);
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

UCtitlebar::UCtitlebar()
    : ControlImpl(TitleBarTable(), IID__UCtitlebar)
    , caption_(kDefaultCaption)
    , surface_(new TitleBarSurface(this))
{
    // Gives the new widget the initial font_, since Render takes its font from the widget and not
    // from the member.
    ApplyFont();
}

UCtitlebar::~UCtitlebar()
{
    if (TitleBarSurface* surface = surface_) {
        // The widget may be inside one of its own event handlers: it goes once that has returned.
        surface->Detach();
        // Hidden at once because deletion waits for the event loop. Detach has to come first, so
        // that events set off by hiding no longer find this half-destroyed control.
        surface->hide();
        surface->deleteLater();
    }
}

QWidget* UCtitlebar::Widget()
{
    return surface_;
}

// Serves as the default for Font in InitNewProperties, LoadProperties and SaveProperties. Without
// a site there is no container to ask, so a default-constructed font stands in.
vb::StdFont UCtitlebar::AmbientFont() const
{
    if (!Site())
        return vb::StdFont();
    return vb::StdFontFromQFont(Site()->AmbientFont(), 134);
}

// Takes the picture out of the object once, so that painting and mouse states can use it without
// calling the object again. The object is kept beside it because a property get has to return it.
UCtitlebar::PictureRef UCtitlebar::Resolve(const DispatchRef& object)
{
    return PictureRef{object, PictureOf(object)};
}

// An object holding a blank picture, which differs from Nothing: IsSet() is true, so ShowOn blanks
// the element, whereas Nothing leaves the element's present picture in place.
UCtitlebar::PictureRef UCtitlebar::EmptyPicture()
{
    return Resolve(MakePictureObject(vb::Picture::Empty()));
}

QString UCtitlebar::SlotName(int slot)
{
    // Relies on the ids falling by one per slot: slot 3 (MaxN) is kImageTitleN - 3, ImageMaxN. The
    // result of Find is used unchecked, so each slot needs a PropGet entry in the table.
    return TitleBarTable().Find(kImageTitleN - slot, MemberKind::PropGet)->name;
}

// ---- persistence ----------------------------------------------------------------------------

namespace {

// Has four outcomes that LoadStoredPicture tells apart: no value for Nothing, a path for a picture
// that came from a file, an empty record for a blank picture, and otherwise the image bytes.
std::optional<StoredPicture> StorePicture(const DispatchRef& object)
{
    if (object.IsNothing())
        return std::nullopt;
    QString path;
    const vb::Picture picture = PictureOf(object, &path);
    // A known path wins over the image: the bytes are not stored, so loading needs the file to be
    // there again.
    if (!path.isEmpty())
        return StoredPicture{path, {}};
    const QImage image = picture.Image();
    if (image.isNull())
        return StoredPicture{};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool icon = picture.Type() == vb::vbPicTypeIcon;
    QImageWriter writer(&buffer, icon ? "ico" : "bmp");
    // Icons are written as they are to keep their transparency; other pictures are reduced to
    // 24-bit RGB, which drops any alpha channel.
    if (!writer.write(icon ? image : image.convertToFormat(QImage::Format_RGB888)))
        throw vb::MakeError(vb::kErrInvalidPicture);
    return StoredPicture{{}, bytes};
}

// The reverse of StorePicture. The empty record must be tested before the path and the data, since
// it has neither and would otherwise end in the invalid-picture error.
DispatchRef LoadStoredPicture(const std::optional<StoredPicture>& stored)
{
    if (!stored)
        return {};
    if (stored->IsEmpty())
        return MakePictureObject(vb::Picture::Empty());
    if (!stored->path.isEmpty())
        return LoadPictureObject(stored->path);
    const QImage image = QImage::fromData(stored->data);
    if (image.isNull())
        throw vb::MakeError(vb::kErrInvalidPicture);
    // Icon files begin with these four bytes, and so does what StorePicture writes as "ico". The
    // length is given explicitly because the literal starts with zero bytes, which would otherwise
    // end it at once.
    const bool icon = stored->data.startsWith(QByteArray("\0\0\1\0", 4));
    return MakePictureObject(vb::Picture::FromImage(image, icon ? vb::vbPicTypeIcon : vb::vbPicTypeBitmap));
}

} // namespace

void UCtitlebar::InitNewProperties()
{
    backColor_ = kDefaultBackColor;
    // The title icon starts as Nothing while the other fourteen slots get blank pictures, so the
    // loop begins at TitleF.
    pictures_[TitleN] = {};
    for (int slot = TitleF; slot < kSlotCount; ++slot)
        pictures_[slot] = EmptyPicture();
    btnsize_ = kDefaultBtnsize;
    bMin_ = true;
    bMax_ = true;
    caption_ = kDefaultCaption;
    bgpic_ = {};
    font_ = AmbientFont();
    ApplyFont();
    bClose_ = true;
    Repaint();
}

void UCtitlebar::LoadProperties(const PropertyBag& bag)
{
    // A number and not a bool; CBool turns a nonzero value into True.
    const VbVariant kTrue = int16_t(1);
    backColor_ = vb::CLng(bag.Read(QStringLiteral("BackColor"), kDefaultBackColor));
    // Resolve also accepts the Nothing that comes from a missing picture; the slot is then unset
    // and ShowOn skips it.
    for (int slot = 0; slot < kSlotCount; ++slot)
        pictures_[slot] = Resolve(LoadStoredPicture(bag.ReadPicture(SlotName(slot))));
    ShowOn(Element::Image1, pictures_[TitleN]);
    ShowOn(Element::Image2, pictures_[MinN]);
    ShowOn(Element::Image4, pictures_[CloseN]);
    btnsize_ = vb::CLng(bag.Read(QStringLiteral("Btnsize"), kDefaultBtnsize));
    bMin_ = vb::CBool(bag.Read(QStringLiteral("bMin"), kTrue));
    SetElementVisible(Element::Image2, bMin_);
    bMax_ = vb::CBool(bag.Read(QStringLiteral("bMax"), kTrue));
    SetElementVisible(Element::Image3, bMax_);
    caption_ = vb::CStr(bag.Read(QStringLiteral("Caption"), kDefaultCaption));
    bgpic_ = Resolve(LoadStoredPicture(bag.ReadPicture(QStringLiteral("BGpic"))));
    font_ = FromStoredFont(bag.ReadFont(QStringLiteral("Font"), ToStoredFont(AmbientFont())));
    ApplyFont();
    foreColor_ = vb::CLng(bag.Read(QStringLiteral("ForeColor"), kDefaultForeColor));
    // frm: a window reference is never stored, so it loads as Nothing.
    frm_ = {};
    // With frm_ cleared, the Paint inside Repaint does not refill maxRestore_. On a newly created
    // control that array is still unset, so this picture stays on Image3 until a Paint finds an
    // attached window that is normal or maximised.
    ShowOn(Element::Image3, pictures_[RestoreN]);
    bClose_ = vb::CBool(bag.Read(QStringLiteral("bClose"), kTrue));
    SetElementVisible(Element::Image4, bClose_);
    Repaint();
}

void UCtitlebar::SaveProperties(PropertyBag& bag) const
{
    bag.Write(QStringLiteral("BackColor"), backColor_, kDefaultBackColor).Check();
    // The keys come from SlotName as in LoadProperties, so reordering the slots without the ids
    // would break the match with saved data.
    for (int slot = 0; slot < kSlotCount; ++slot)
        bag.WritePicture(SlotName(slot), StorePicture(pictures_[slot].object));
    bag.Write(QStringLiteral("Btnsize"), btnsize_, kDefaultBtnsize).Check();
    bag.Write(QStringLiteral("bMin"), bMin_, true).Check();
    bag.Write(QStringLiteral("bMax"), bMax_, true).Check();
    bag.Write(QStringLiteral("Caption"), caption_, kDefaultCaption).Check();
    bag.WritePicture(QStringLiteral("BGpic"), StorePicture(bgpic_.object));
    // The ambient font is the default here as it is in loading; the two calls have to agree.
    bag.WriteFont(QStringLiteral("Font"), ToStoredFont(font_), ToStoredFont(AmbientFont()));
    bag.Write(QStringLiteral("ForeColor"), foreColor_, kDefaultForeColor).Check();
    // frm: an object reference has no stored form; nothing is written for it.
    bag.Write(QStringLiteral("bClose"), bClose_, true).Check();
}

// ---- properties and methods -----------------------------------------------------------------

void UCtitlebar::Notify(const char* property)
{
    if (Site())
        Site()->PropertyChanged(QString::fromLatin1(property));
}

// Stores first and notifies second, so a container that reads the property during the notification
// gets the new object.
void UCtitlebar::PutPicture(int slot, const DispatchRef& object)
{
    pictures_[slot] = Resolve(object);
    Notify(qPrintable(SlotName(slot)));
    switch (slot) {
    case TitleN: ShowOn(Element::Image1, pictures_[slot]); break;
    // Goes straight to the element, bypassing maxRestore_. The hover, pressed and normal states of
    // Image3 take up the new picture at the next Paint that reads WindowState 0.
    case MaxN: ShowOn(Element::Image3, pictures_[slot]); break;
    case MinN: ShowOn(Element::Image2, pictures_[slot]); break;
    case CloseN: ShowOn(Element::Image4, pictures_[slot]); break;
    default: break; // F and D pictures, ImageRestoreN: stored only
    }
}

// Expects checked input: args must hold the value for a put and all arguments for a method, and
// result must be valid for each get and for the methods other than DrawBG. Any kind other than
// PropGet on a property id counts as a put.
void UCtitlebar::Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result)
{
    const bool get = kind == MemberKind::PropGet;
    auto object = [&](size_t i) { return DispatchRef::FromVariant(args[i]); };

    // The picture ids run downwards, so the first slot has the highest id. With id = kImageTitleN
    // - 9 the slot is 9, MinN.
    if (id <= kImageTitleN && id >= kImageCloseD) {
        const int slot = kImageTitleN - id;
        if (get)
            *result = pictures_[slot].object.ToVariant();
        else
            PutPicture(slot, object(0));
        return;
    }
    switch (id) {
    case kBackColor:
        if (get) {
            *result = backColor_;
        } else {
            backColor_ = vb::CLng(args[0]);
            Notify("BackColor");
            Repaint();
        }
        return;
    case kBtnsize:
        if (get) {
            *result = btnsize_;
        } else {
            // Stored and announced without moving the elements; the next Layout, from a resize or
            // a put of bMax, takes up the new size.
            btnsize_ = vb::CLng(args[0]);
            Notify("Btnsize");
        }
        return;
    case kBMin:
        if (get) {
            *result = bMin_;
        } else {
            bMin_ = vb::CBool(args[0]);
            Notify("bMin");
            SetElementVisible(Element::Image2, bMin_);
        }
        return;
    case kBMax:
        if (get) {
            *result = bMax_;
        } else {
            bMax_ = vb::CBool(args[0]);
            Notify("bMax");
            SetElementVisible(Element::Image3, bMax_);
            // bMax_ decides where the minimise button stands: it moves into the place of the
            // maximise button when that one is hidden. The other two visibility flags move nothing
            // and need no layout.
            Layout();
        }
        return;
    case kCaption:
        if (get) {
            *result = caption_;
        } else {
            caption_ = vb::CStr(args[0]);
            Notify("Caption");
            Repaint();
        }
        return;
    case kBGpic:
        if (get) {
            *result = bgpic_.object.ToVariant();
        } else {
            bgpic_ = Resolve(object(0));
            Notify("BGpic");
            Repaint();
        }
        return;
    case kFont:
        if (get) {
            *result = stdole::MakeFontObject(font_).ToVariant();
        } else {
            font_ = stdole::FontOf(object(0));
            // Must precede Repaint, because the text is drawn with the widget's font.
            ApplyFont();
            Notify("Font");
            Repaint();
        }
        return;
    case kForeColor:
        if (get) {
            *result = foreColor_;
        } else {
            foreColor_ = vb::CLng(args[0]);
            Notify("ForeColor");
            Repaint();
        }
        return;
    case kFrm:
        if (get) {
            *result = frm_.ToVariant();
        } else {
            frm_ = object(0);
            Notify("frm");
        }
        return;
    case kBClose:
        if (get) {
            *result = bClose_;
        } else {
            bClose_ = vb::CBool(args[0]);
            Notify("bClose");
            SetElementVisible(Element::Image4, bClose_);
        }
        return;
    case kConvert:
        // False is no sign of failure: it is written after the work has returned, while an error
        // leaves as an exception. The other methods that set a result do the same.
        Convert(object(0));
        *result = false;
        return;
    case kDrawFrmBorder:
        InstallBorder(object(0), COLORREF(vb::CLng(args[1])), COLORREF(vb::CLng(args[2])));
        *result = false;
        return;
    case kFreeFrmBorder:
        RemoveBorder(object(0));
        *result = false;
        return;
    case kMaxMin:
        InstallMinMax(WindowHandleOf(object(0)), vb::CLng(args[1]), vb::CLng(args[2]), vb::CLng(args[3]),
                      vb::CLng(args[4]));
        *result = false;
        return;
    case kFreeMaxMin:
        RemoveMinMax();
        *result = false;
        return;
    case kDrawBG:
        DrawBG(object(0), vb::CStr(args[1]));
        return;
    }
    throw vb::MakeError(vb::kErrNoSuchMember);
}

// Attaches the bar to a window, takes off the window's own caption and stretches the bar across
// it. The width is read after RemoveCaption, so it belongs to the changed window. ScaleWidth is
// used as twips, so the window has to measure in twips.
void UCtitlebar::Convert(const DispatchRef& window)
{
    frm_ = window; // through the property: the container is told
    Notify("frm");
    RemoveCaption(window);
    SetOwnWidth(vb::Nearest(vb::CSng(window.Get(QStringLiteral("ScaleWidth")))));
}

// Inside a container the width is set through the extender, since the container manages the
// control's place. Without one the widget is resized directly, which needs pixels.
void UCtitlebar::SetOwnWidth(int twips)
{
    if (Site()) {
        Site()->ExtenderPut(QStringLiteral("Width"), twips).Check();
    } else if (surface_) {
        surface_->resize(vb::TwipsToPixels(twips), surface_->height());
    }
}

// ---- the background of a window -------------------------------------------------------------

void UCtitlebar::DrawBG(const DispatchRef& target, const QString& path)
{
    // A file that cannot be loaded and a picture without an image are treated alike: both are
    // reported for the target and not thrown.
    const vb::Result<vb::Picture> loaded = vb::LoadPicture(path);
    const QImage image = loaded ? loaded->Image() : QImage();
    if (image.isNull()) {
        ReportBackgroundError(target, path);
        return;
    }
    // The hidden picture holder of the bar: read from the file at every call, kept for none.
    const DispatchRef formbg = MakePictureObject(*loaded, path);
    // The tile size is above zero, as a null image has already returned; otherwise the loops below
    // would never advance.
    const float w = float(vb::PixelsToTwips(image.width()));
    const float h = float(vb::PixelsToTwips(image.height()));
    try {
        const float scaleWidth = vb::CSng(target.Get(QStringLiteral("ScaleWidth")));
        const float scaleHeight = vb::CSng(target.Get(QStringLiteral("ScaleHeight")));
        // A window of this system is painted directly, each tile as its PaintPicture draws it.
        if (FormBase* form = titlebar::FormOf(target)) {
            // The comparison includes the edge: with a scale width of 3000 and a tile of 1500,
            // columns start at 0, 1500 and 3000, the last one outside the visible area.
            for (float x = 0; x <= scaleWidth; x += w) {
                for (float y = 0; y <= scaleHeight; y += h)
                    form->PaintPicture(image, vb::Nearest(x), vb::Nearest(y), vb::Nearest(w), vb::Nearest(h));
            }
            return;
        }
        // Any other target: PaintPicture is looked up once; every tile reuses one argument list.
        const DISPID paint = target.TryIdOfName(QStringLiteral("PaintPicture")).Value();
        std::vector<VbVariant> tile{formbg.ToVariant(), 0.0f, 0.0f, w, h, 0.0f, 0.0f, w, h, int32_t(0x00CC0020)};
        // Columns outside, rows inside; the last column and row may lie wholly past the edge.
        for (float x = 0; x <= scaleWidth; x += w) {
            for (float y = 0; y <= scaleHeight; y += h) {
                // CallByRef lets the target write into the argument list, so all entries but the
                // picture are set afresh for each tile.
                tile[1] = x;
                tile[2] = y;
                tile[3] = w;
                tile[4] = h;
                tile[5] = 0.0f;
                tile[6] = 0.0f;
                tile[7] = w;
                tile[8] = h;
                tile[9] = int32_t(0x00CC0020);
                target.CallByRef(paint, tile);
            }
        }
    } catch (const vb::Error&) {
        // An error in the middle leaves the tiles already painted and gets the same report as a
        // failed load.
        ReportBackgroundError(target, path);
    }
}

// ---- painting and layout --------------------------------------------------------------------

ImageElement* UCtitlebar::ElementWidget(Element which) const
{
    // Null once the widget has gone with its form: the properties go on without it.
    return surface_ ? surface_->ElementAt(which) : nullptr;
}

void UCtitlebar::SetElementVisible(Element which, bool visible)
{
    if (ImageElement* element = ElementWidget(which))
        element->setVisible(visible);
}

// The pictures of an element lie side by side as N, F, D, so the state is simply added: MinN (9) +
// 2 is MinD (11). Image3 has two such triples and reads the one Paint last copied to maxRestore_.
const UCtitlebar::PictureRef& UCtitlebar::StatePicture(Element which, int state) const
{
    switch (which) {
    case Element::Image1: return pictures_[TitleN + state];
    case Element::Image2: return pictures_[MinN + state];
    case Element::Image3: return maxRestore_[state];
    case Element::Image4: return pictures_[CloseN + state];
    }
    return pictures_[TitleN];
}

// A picture set to Nothing changes nothing on screen. An element without an F picture therefore
// keeps showing what it had when the mouse moves over it.
void UCtitlebar::ShowOn(Element which, const PictureRef& picture)
{
    ImageElement* element = ElementWidget(which);
    if (element && picture.IsSet())
        element->ShowPicture(picture.picture);
}

void UCtitlebar::ShowState(Element which, int state)
{
    ShowOn(which, StatePicture(which, state));
}

void UCtitlebar::Paint()
{
    if (!surface_)
        return;
    const double widthPx = surface_->width();
    const double heightPx = surface_->height();
    // In pixels, leaving room for the icon on the left and three buttons on the right, whether
    // these are visible or not. With a width of 400 and a button size of 16 it runs from 26 to
    // 332.
    captionRect_ = RECT{btnsize_ + 10, 0, vb::Nearest(widthPx - 3.0 * btnsize_ - 20), vb::Nearest(heightPx)};
    if (!frm_.IsNothing()) {
        // Asks the window each time, as its state can change without the bar being told. A
        // minimised window (1) leaves the previous pictures and tool tip in force. The call may
        // throw, which is why event handlers wrap Paint in Logged.
        const int state = vb::CInt(frm_.Get(QStringLiteral("WindowState")));
        if (state == 2 || state == 0) {
            const int first = state == 2 ? RestoreN : MaxN;
            for (int i = 0; i < 3; ++i)
                maxRestore_[i] = pictures_[first + i];
            surface_->ElementAt(Element::Image3)->setToolTip(state == 2 ? QStringLiteral("还原") : QStringLiteral("最大化"));
        }
    }
    for (int e = 0; e < kElementCount; ++e)
        ShowState(Element(e), 0);
}

void UCtitlebar::Repaint()
{
    Paint();
    // update() merely queues a paint event, so the drawing happens after the caller has returned.
    if (surface_)
        surface_->update();
}

// Runs after a resize and after a put of bMax. It starts with Repaint, so the caption rectangle
// fits the new width before the elements are placed.
void UCtitlebar::Layout()
{
    Repaint();
    if (!surface_)
        return;
    // Positions are worked out in twips within the Integer range and turned into pixels at the
    // end; a size that does not fit raises an error before an element is moved.
    const int16_t b = ToInteger(vb::Nearest(btnsize_ * double(vb::kTwipsPerPixel)));
    const int sizePx = vb::Nearest(b / double(vb::kTwipsPerPixel));
    const double barW = vb::PixelsToTwips(surface_->width());
    const double barH = vb::PixelsToTwips(surface_->height());
    // Centres the buttons vertically; the value is negative when they are taller than the bar.
    const double top = (barH - b) / 2.0;
    const int topPx = vb::Nearest(top / vb::kTwipsPerPixel);
    auto place = [&](Element which, double left) {
        surface_->ElementAt(which)->setGeometry(vb::Nearest(left / vb::kTwipsPerPixel), topPx, sizePx, sizePx);
    };
    const int16_t b2 = ToInteger(2.0 * b);
    place(Element::Image1, 120);
    // The buttons are placed from the right edge. With 15 twips per pixel, a size of 16 and a bar
    // of 400 pixels, b is 240 and barW 6000: close starts at 5700 (pixel 380), maximise at 5430
    // (362) and minimise at 5160 (344). With bMax_ off, minimise takes 362.
    place(Element::Image2, bMax_ ? barW - ToInteger(3.0 * b) - 120 : barW - b2 - 90);
    place(Element::Image3, barW - b2 - 90);
    place(Element::Image4, barW - b - 60);
}

void UCtitlebar::TileBackground(HDC hdc) const
{
    // The null test has to come before the divisions below, as a null image would have a tile size
    // of zero.
    const QImage tile = bgpic_.picture.Image();
    if (!bgpic_.IsSet() || tile.isNull())
        return;
    const double tileW = vb::PixelsToTwips(tile.width());
    const double tileH = vb::PixelsToTwips(tile.height());
    const double rows = vb::PixelsToTwips(surface_->height()) / tileH;
    const double columns = vb::PixelsToTwips(surface_->width()) / tileW;
    const double tileWPx = tileW / vb::kTwipsPerPixel;
    const double tileHPx = tileH / vb::kTwipsPerPixel;
    // The inclusive limit covers a partly visible last tile: a bar 30 pixels high with tiles of 20
    // gives rows = 1.5, so i runs over 0 and 1. For an exact multiple the extra tile falls outside
    // the bar.
    for (int i = 0; i <= rows; ++i) {
        for (int j = 0; j <= columns; ++j)
            BitBlt(hdc, vb::Nearest(j * tileWPx), vb::Nearest(i * tileHPx), tile.width(), tile.height(), tile, 0, 0,
                   SRCCOPY);
    }
}

QColor UCtitlebar::ForeQColor() const
{
    return vb::ToQColor(uint32_t(foreColor_));
}

void UCtitlebar::ApplyFont()
{
    if (surface_)
        surface_->setFont(vb::ToQFont(font_));
}

// Draws from back to front: colour, tiles, caption. It uses captionRect_ as the last Paint left it
// and needs a live surface_, which holds because the surface itself calls it while painting.
void UCtitlebar::Render(QPainter& painter)
{
    painter.fillRect(surface_->rect(), vb::ToQColor(uint32_t(backColor_)));
    const HDC hdc = CreatePainterDc(&painter);
    TileBackground(hdc);
    SelectFont(hdc, surface_->font());
    const QColor fore = ForeQColor();
    SetTextColor(hdc, RGB(fore.red(), fore.green(), fore.blue()));
    // Keeps the tiles visible behind the letters.
    SetBkMode(hdc, TRANSPARENT);
    // DrawText takes a pointer to the rectangle, so it gets a copy and captionRect_ stays as Paint
    // computed it.
    RECT rect = captionRect_;
    DrawText(hdc, caption_, &rect, kCaptionFormat);
    ReleasePainterDc(hdc);
}

void UCtitlebar::SurfacePaintRequested(bool fromElementsOnly)
{
    // Showing a hover or pressed picture repaints just that element. Running Paint then would put
    // the element back to N at once, so such requests are left out.
    if (!fromElementsOnly)
        Logged("paint", [&] { Paint(); });
}

void UCtitlebar::SurfaceResized()
{
    Logged("layout", [&] { Layout(); });
}

// ---- mouse ----------------------------------------------------------------------------------

namespace {
// Keeps the control alive while it handles an event whose handlers may drop the last reference.
struct KeepAlive {
    IDispatch* object;
    // The object must not be null. Declare the guard before anything in the handler that can run
    // foreign code.
    explicit KeepAlive(IDispatch* o) : object(o) { object->AddRef(); }
    ~KeepAlive() { object->Release(); }
};
} // namespace

// Passes the position in twips relative to the surface. Without a site there is nobody to receive
// the event; errors from the event go up to the caller's Logged.
void UCtitlebar::RaiseMouse(DISPID id, const char* event, QMouseEvent* mouse)
{
    if (!Site())
        return;
    const QPointF pos = mouse->position();
    VbVariant args[] = {vb::MouseButtonOf(mouse->button()), vb::ShiftOf(mouse->modifiers()),
                        float(pos.x() * vb::kTwipsPerPixel), float(pos.y() * vb::kTwipsPerPixel)};
    Site()->RaiseEvent(id, QString::fromLatin1(event), args).Check();
}

void UCtitlebar::SurfacePressed(QMouseEvent* event)
{
    KeepAlive keep(this);
    pressedOnSurface_ = true;
    // The drag and the event are logged separately, so a failure while dragging does not suppress
    // MouseDown.
    Logged("drag", [&] {
        if (!frm_.IsNothing())
            DragForm(frm_);
    });
    Logged("MouseDown", [&] { RaiseMouse(kEventMouseDown, "MouseDown", event); });
}

void UCtitlebar::SurfaceMoved(QMouseEvent*)
{
    // Elements handle no leave event, so it is the move onto the bare surface that ends a hover
    // picture.
    for (int e = 0; e < kElementCount; ++e)
        ShowState(Element(e), 0);
}

void UCtitlebar::SurfaceReleased(QMouseEvent* event)
{
    KeepAlive keep(this);
    // Worked out before Mouseup is raised, because its handler may destroy the widget. The click
    // counts only if the press began on the surface and the release lies inside it.
    const bool click = pressedOnSurface_ && surface_ && surface_->rect().contains(event->position().toPoint());
    // While another button is still down the press goes on; the flag falls with the last button
    // released.
    pressedOnSurface_ = event->buttons() != Qt::NoButton && pressedOnSurface_;
    Logged("Mouseup", [&] { RaiseMouse(kEventMouseup, "Mouseup", event); });
    // The site is tested again, since the Mouseup handler may have removed the control from its
    // container.
    if (click && Site())
        Logged("Click", [&] { Site()->RaiseEvent(kEventClick, QStringLiteral("Click"), {}).Check(); });
}

void UCtitlebar::SurfaceDoubleClicked(QMouseEvent*)
{
    KeepAlive keep(this);
    Logged("double click", [&] {
        // Needs the maximise button enabled and a window attached; the window's BorderStyle must
        // also be 2, so other border styles ignore the double click.
        if (!bMax_ || frm_.IsNothing())
            return;
        if (vb::CInt(frm_.Get(QStringLiteral("BorderStyle"))) == 2)
            ToggleMaximise();
    });
}

void UCtitlebar::ElementPressed(Element which, QMouseEvent* event)
{
    // Other buttons neither show the pressed picture nor arm a click.
    if (event->button() == Qt::LeftButton) {
        ShowState(which, 2);
        pressedWith_ = which;
        leftPressedOnElement_ = true;
    }
}

void UCtitlebar::ElementMoved(Element which, QMouseEvent* event)
{
    // While a button is held the pressed picture stays, even if the mouse moves.
    if (event->buttons() == Qt::NoButton)
        ShowState(which, 1);
}

void UCtitlebar::ElementReleased(Element which, QMouseEvent* event)
{
    KeepAlive keep(this);
    // Falls back to N when no F picture is set; asking for F alone would leave the pressed picture
    // on screen.
    ShowState(which, StatePicture(which, 1).IsSet() ? 1 : 0);
    ImageElement* element = ElementWidget(which);
    const bool over = element && element->rect().contains(event->position().toPoint());
    // Qt sends the release to the element that was pressed, wherever the mouse is. Pressing
    // minimise and letting go over close gives a position outside minimise, so neither button
    // acts.
    const bool click = event->button() == Qt::LeftButton && leftPressedOnElement_ && pressedWith_ == which && over;
    // Disarmed before ActOn, which may unload the window the bar stands on.
    if (event->button() == Qt::LeftButton)
        leftPressedOnElement_ = false;
    if (click)
        Logged("button", [&] { ActOn(which); });
}

void UCtitlebar::ActOn(Element which)
{
    // Without an attached window the buttons still change their pictures but do nothing.
    if (frm_.IsNothing())
        return;
    switch (which) {
    case Element::Image1: return;
    case Element::Image2: frm_.Put(QStringLiteral("WindowState"), int16_t(1)); return;
    case Element::Image3: ToggleMaximise(); return;
    case Element::Image4: UnloadWindow(); return;
    }
}

// Needs frm_ to be set, which both callers check. It switches between 0 and 2 and leaves a window
// in another state alone; the button's pictures follow at the next Paint.
void UCtitlebar::ToggleMaximise()
{
    const QString windowState = QStringLiteral("WindowState");
    const int state = vb::CInt(frm_.Get(windowState));
    if (state == 0)
        frm_.Put(windowState, int16_t(2));
    else if (state == 2)
        frm_.Put(windowState, int16_t(0));
}

// A form of this system goes through its own Unload; any other widget gets close(), which its
// close handler may refuse. If the handle belongs to no widget, nothing happens.
void UCtitlebar::UnloadWindow()
{
    QWidget* window = WidgetOf(WindowHandleOf(frm_));
    if (auto* form = qobject_cast<FormBase*>(window))
        form->Unload();
    else if (window)
        window->close();
}
