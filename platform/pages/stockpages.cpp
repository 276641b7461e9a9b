/*
 * Edits colour, picture and font properties of the first selected control through its dispatch
 * interface. Each page follows the same path: SelectionChanged reads the control into page state
 * and clears the changed flag, user edits go to that state and set the flag, and ApplyChanges
 * writes back and clears it only when every put succeeded. A vb::Error on the way ends in a
 * message box and leaves the flag set, which is how the frame learns of the failure. Filling the
 * fields from code raises the same Qt signals as a user's edit, so the colour and font pages raise
 * filling_ meanwhile.
 */
#include "pages/stockpages.h"

#include "com/vberror.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An empty selection gives an empty reference, which the pages test before they read or apply.
DispatchRef FirstOf(const QList<IDispatch*>& selection)
{
    return selection.isEmpty() ? DispatchRef() : DispatchRef(selection.first());
}

void ShowError(const vb::Error& error, const QString& title)
{
    MsgBox(error.description, vb::vbCritical, title);
}

// Takes over the new reference a factory returned.
DispatchRef Adopt(IDispatch* object)
{
    // The reference object counts for itself, so the factory's own count is given up afterwards:
    // 1, then 2, then 1 again. A null result passes through as an empty reference for the caller
    // to test.
    DispatchRef ref(object);
    if (object) object->Release();
    return ref;
}

// An object property: by reference where the control has that, else by value.
void PutObject(const DispatchRef& control, DISPID id, const DispatchRef& object)
{
    // The argument needs a named variable because the span only points at it.
    VbVariant cell = object.ToVariant();
    const vb::Result<VbVariant> byRef = control.TryInvoke(id, MemberKind::PropPutRef, std::span<VbVariant>(&cell, 1));
    if (byRef.ok()) return;
    // Only a missing put by reference leads to the put by value. Any other error means that the
    // control has the member and refused the object, so it goes to the catch in ApplyChanges.
    if (byRef.error().number != vb::kErrNoSuchMember) throw byRef.error();
    control.Put(id, object.ToVariant());
}

// Rows are added in the order of the properties, so a list row is also the index into properties_
// and the key of the pages' hashes. Sorting the list or inserting rows would break that.
QListWidget* PropertyList(const QList<PageProperty>& properties, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    for (const PageProperty& property : properties)
        list->addItem(property.name);
    return list;
}

} // namespace

// ---- colours ----

StandardColorPage::StandardColorPage(QList<PageProperty> properties, QWidget* parent)
    : PropertyPage(parent)
    , properties_(std::move(properties))
    , list_(PropertyList(properties_, this))
    , chooser_(new QColorDialog(this))
{
    // A QColorDialog is a window of its own by default; the plain widget flag lets it sit in the
    // layout. It has no buttons because the frame's OK and Apply decide, and the native dialog
    // could not be embedded.
    chooser_->setWindowFlags(Qt::Widget);
    chooser_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(chooser_, 1);
    connect(list_, &QListWidget::currentRowChanged, this, &StandardColorPage::SelectProperty);
    connect(chooser_, &QColorDialog::currentColorChanged, this, &StandardColorPage::ColorEdited);
}

// Drops all pending edits and reads each property anew. A property that cannot be read gets no
// entry, so Value and the chooser take it as 0; one whose value does not convert to a long is
// stored as 0.
void StandardColorPage::SelectionChanged(const QList<IDispatch*>& selection)
{
    control_ = FirstOf(selection);
    values_.clear();
    edited_.clear();
    for (int row = 0; row < properties_.size(); ++row) {
        if (!control_) break;
        const vb::Result<VbVariant> value = control_.TryInvoke(properties_[row].dispid, MemberKind::PropGet, {});
        if (value.ok())
            values_[row] = static_cast<uint32_t>(value->ToLong().ValueOr(0));
    }
    SetChanged(false);
    // Keeps the row the user was on; with no current row yet (-1) the first property is shown.
    SelectProperty(list_->currentRow() < 0 ? 0 : list_->currentRow());
}

void StandardColorPage::SelectProperty(int row)
{
    if (row < 0 || row >= properties_.size()) return;
    // Moving the list emits currentRowChanged, which calls this method again for the same row. The
    // nested call finds the row already current, so it goes no deeper.
    if (list_->currentRow() != row) list_->setCurrentRow(row); // comes back here
    // setCurrentColor emits currentColorChanged at once. Without the flag, ColorEdited would take
    // merely showing a property as an edit and replace a system colour such as 0x80000008 with the
    // plain colour made from the chooser.
    filling_ = true;
    chooser_->setCurrentColor(vb::ToQColor(values_.value(row)));
    filling_ = false;
}

void StandardColorPage::ColorEdited(const QColor& color)
{
    const int row = list_->currentRow();
    if (filling_ || row < 0) return;
    // The edit belongs to the row current now; earlier edits of other rows stay in values_ and
    // edited_ until they are applied or a new selection is read.
    values_[row] = vb::FromQColor(color);
    edited_.insert(row);
    SetChanged(true);
}

void StandardColorPage::ApplyChanges()
{
    if (!control_) return;
    try {
        for (int row = 0; row < properties_.size(); ++row) {
            if (!edited_.contains(row)) continue;
            // The cast keeps the bits: 0x80000008 goes out as a negative long, just as it was
            // read.
            control_.Put(properties_[row].dispid, static_cast<int32_t>(values_.value(row)));
            // Removed only after the put returned. If row 1 of three edited rows is refused, row 0
            // is done and is not put again, while rows 1 and 2 wait for the next apply.
            edited_.remove(row);
        }
    } catch (const vb::Error& error) {
        ShowError(error, Caption());
        return; // the refused value stays to be applied
    }
    SetChanged(false);
}

// ---- pictures ----

StandardPicturePage::StandardPicturePage(QList<PageProperty> properties, PictureFactory factory, QWidget* parent)
    : PropertyPage(parent)
    , properties_(std::move(properties))
    , factory_(std::move(factory))
    , list_(PropertyList(properties_, this))
    , state_(new QLabel(this))
{
    auto* browse = new QPushButton(QStringLiteral("浏览..."), this);
    auto* clear = new QPushButton(QStringLiteral("清除"), this);
    auto* side = new QVBoxLayout;
    side->addWidget(state_);
    side->addWidget(browse);
    side->addWidget(clear);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(side, 1);
    state_->setWordWrap(true);
    connect(list_, &QListWidget::currentRowChanged, this, &StandardPicturePage::SelectProperty);
    connect(browse, &QPushButton::clicked, this, &StandardPicturePage::Browse);
    // The empty path is a choice like any other: it is stored for the row and reaches the factory
    // on apply.
    connect(clear, &QPushButton::clicked, this, [this] { ChoosePicture(QString()); });
}

void StandardPicturePage::SelectionChanged(const QList<IDispatch*>& selection)
{
    // Indexed by the picture's type number, so the order matters: 1 gives "(位图)", 3 gives "(图标)".
    // A number outside the list falls back to the first text.
    static const QStringList kTypes{QStringLiteral("(无)"), QStringLiteral("(位图)"), QStringLiteral("(图元文件)"),
                                    QStringLiteral("(图标)"), QStringLiteral("(增强图元文件)")};
    control_ = FirstOf(selection);
    described_.clear();
    chosen_.clear();
    for (int row = 0; row < properties_.size() && control_; ++row) {
        const vb::Result<VbVariant> value = control_.TryInvoke(properties_[row].dispid, MemberKind::PropGet, {});
        const DispatchRef picture = value.ok() ? DispatchRef::FromVariant(*value) : DispatchRef();
        int type = 0;
        if (picture) {
            // Asks the picture object itself for its type. If the property or this member cannot
            // be read, type stays 0 and the row reads "(无)".
            const vb::Result<VbVariant> kind = picture.TryInvoke(DISPID(3), MemberKind::PropGet, {});
            type = kind.ok() ? kind->ToLong().ValueOr(0) : 0;
        }
        described_[row] = kTypes.value(type, kTypes[0]);
    }
    SetChanged(false);
    SelectProperty(list_->currentRow() < 0 ? 0 : list_->currentRow());
}

void StandardPicturePage::SelectProperty(int row)
{
    if (row < 0 || row >= properties_.size()) return;
    // Calls this method again through currentRowChanged. No filling_ guard is needed here, since
    // ShowState only sets the label and changes no state.
    if (list_->currentRow() != row) list_->setCurrentRow(row);
    ShowState();
}

// A pending choice goes before what the control holds. The test is for the key and not for an
// empty path, because an entry with an empty path means "clear on apply" and must hide the old
// description.
void StandardPicturePage::ShowState()
{
    const int row = list_->currentRow();
    if (!chosen_.contains(row))
        state_->setText(described_.value(row, QStringLiteral("(无)")));
    else
        state_->setText(chosen_[row].isEmpty() ? QStringLiteral("(无)") : chosen_[row]);
}

// Only records the path and shows it. The file is not loaded here, so one that cannot be loaded is
// reported on apply.
void StandardPicturePage::ChoosePicture(const QString& path)
{
    const int row = list_->currentRow();
    if (row < 0) return;
    chosen_[row] = path;
    ShowState();
    SetChanged(true);
}

void StandardPicturePage::Browse()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("载入图片"), QString(),
        QStringLiteral("图片 (*.bmp *.ico *.cur *.gif *.jpg *.jpeg *.png *.wmf *.emf);;所有文件 (*)"));
    // A cancelled file dialog returns an empty path, which ChoosePicture would take as a request
    // to clear the picture.
    if (!path.isEmpty()) ChoosePicture(path);
}

void StandardPicturePage::ApplyChanges()
{
    if (!control_) return;
    try {
        for (int row = 0; row < properties_.size(); ++row) {
            if (!chosen_.contains(row)) continue;
            // The picture is made before the control is touched, so a failed load leaves the
            // property as it was and the row still pending.
            const DispatchRef picture = Adopt(factory_(chosen_[row]));
            if (!picture) throw vb::MakeError(vb::kErrInvalidPicture);
            PutObject(control_, properties_[row].dispid, picture);
            // The row moves from pending to held only after the put. Its label then shows the path
            // until the next SelectionChanged reads the type again.
            const QString path = chosen_.take(row);
            described_[row] = path.isEmpty() ? QStringLiteral("(无)") : path;
        }
    } catch (const vb::Error& error) {
        ShowError(error, Caption());
        return;
    }
    ShowState();
    SetChanged(false);
}

// ---- font ----

StandardFontPage::StandardFontPage(PageProperty property, FontFactory factory, QWidget* parent)
    : PropertyPage(parent)
    , property_(std::move(property))
    , factory_(std::move(factory))
    , face_(new QComboBox(this))
    , size_(new QDoubleSpinBox(this))
    , bold_(new QCheckBox(QStringLiteral("粗体"), this))
    , italic_(new QCheckBox(QStringLiteral("斜体"), this))
    , underline_(new QCheckBox(QStringLiteral("下划线"), this))
    , strikethrough_(new QCheckBox(QStringLiteral("删除线"), this))
{
    // Editable so that a font which is not installed can still be shown and applied.
    face_->setEditable(true);
    face_->addItems(QFontDatabase::families());
    size_->setRange(1, 2048);
    size_->setDecimals(2);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("属性:"), new QLabel(property_.name, this));
    layout->addRow(QStringLiteral("字体:"), face_);
    layout->addRow(QStringLiteral("大小:"), size_);
    for (QCheckBox* box : {bold_, italic_, underline_, strikethrough_}) {
        layout->addRow(box);
        connect(box, &QCheckBox::toggled, this, [this] { if (!filling_) SetChanged(true); });
    }
    connect(face_, &QComboBox::currentTextChanged, this, [this] { if (!filling_) SetChanged(true); });
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this] { if (!filling_) SetChanged(true); });
}

// Starts from a default StdFont, so with no control or no readable font object the fields show its
// values instead of those of the previous selection.
void StandardFontPage::SelectionChanged(const QList<IDispatch*>& selection)
{
    control_ = FirstOf(selection);
    vb::StdFont font;
    if (control_) {
        const vb::Result<VbVariant> value = control_.TryInvoke(property_.dispid, MemberKind::PropGet, {});
        const DispatchRef object = value.ok() ? DispatchRef::FromVariant(*value) : DispatchRef();
        // A member that fails to read becomes an empty variant, so one missing member does not
        // stop the others from being read.
        const auto read = [&](DISPID id) {
            const vb::Result<VbVariant> member = object.TryInvoke(id, MemberKind::PropGet, {});
            return member.ok() ? *member : VbVariant();
        };
        if (object) {
            font.SetName(read(0).ToText().ValueOr(font.Name()));
            font.SetSize(read(2).ToDouble().ValueOr(font.Size()));
            font.SetBold(read(3).ToBoolean().ValueOr(false));
            font.SetItalic(read(4).ToBoolean().ValueOr(false));
            font.SetUnderline(read(5).ToBoolean().ValueOr(false));
            font.SetStrikethrough(read(6).ToBoolean().ValueOr(false));
            font.SetCharset(read(8).ToInteger().ValueOr(font.Charset()));
        }
    }
    SetFont(font);
    SetChanged(false);
}

vb::StdFont StandardFontPage::Font() const
{
    vb::StdFont font;
    font.SetName(face_->currentText());
    font.SetSize(size_->value());
    font.SetBold(bold_->isChecked());
    font.SetItalic(italic_->isChecked());
    font.SetUnderline(underline_->isChecked());
    font.SetStrikethrough(strikethrough_->isChecked());
    // No field shows the charset; it is carried over from the last SetFont so that an edit of the
    // face or size does not lose it.
    font.SetCharset(charset_);
    return font;
}

// Fills the fields without marking the page changed. The spin box limits what it takes: a size
// outside 1 to 2048 is clamped, and more than two decimals are rounded.
void StandardFontPage::SetFont(const vb::StdFont& font)
{
    filling_ = true;
    face_->setEditText(font.Name());
    size_->setValue(font.Size());
    bold_->setChecked(font.Bold());
    italic_->setChecked(font.Italic());
    underline_->setChecked(font.Underline());
    strikethrough_->setChecked(font.Strikethrough());
    charset_ = font.Charset();
    filling_ = false;
}

void StandardFontPage::ApplyChanges()
{
    if (!control_) return;
    try {
        // The font goes out whole, as one new object made from all fields, so unlike the colour
        // page there is no record of which field was edited.
        const DispatchRef object = Adopt(factory_(Font()));
        if (!object) throw vb::MakeError(vb::kErrInvalidPropertyValue);
        PutObject(control_, property_.dispid, object);
    } catch (const vb::Error& error) {
        ShowError(error, Caption());
        return;
    }
    SetChanged(false);
}
