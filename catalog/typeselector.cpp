/*
 * Puts a frame, a label and an editable combo box on a window, fills the box from the database and
 * reports the user's picks. A pick goes from the box's activated signal to Chosen. Load and
 * SetText block the box's signals while they work, so changes made by code stay silent. SetText
 * looks the type up among the entries, so it can select one only after Load has filled the box.
 */
#include "typeselector.h"

#include "catalogmessages.h"
#include "core/dialogdesign.h"
#include "core/modadoconnect.h"
#include "forms/vbcolor.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

namespace {

constexpr uint32_t kShapeColour = 0xFFC0C0;

class RoundedShape : public QWidget {
public:
    explicit RoundedShape(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(vb::ToQColor(kShapeColour));
        // A quarter of the shorter side: a shape of 113 by 21 pixels gets a radius of 5.25.
        const qreal radius = qMin(width(), height()) / 4.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

} // namespace

// The three widgets are children of parent, not of the selector, so the window deletes them and
// they stay if the selector goes first.
TypeSelector::TypeSelector(QWidget* parent, const TypeSelectorDesign& design)
    : QObject(parent), shape_(new RoundedShape(parent)), label_(new QLabel(design.labelText, parent)),
      box_(new QComboBox(parent))
{
    shape_->setObjectName(QStringLiteral("Shape5"));
    shape_->setGeometry(TwipsToPixels(design.shapeTwips));
    label_->setObjectName(design.labelName);
    label_->move(vb::TwipsToPixels(design.labelTwips.x()), vb::TwipsToPixels(design.labelTwips.y()));
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setFont(SongTiFont(9)); // the form's default font, which fits the frame
    label_->adjustSize();
    box_->setObjectName(QStringLiteral("CboModality"));
    // Editable, so that the box can show a type that is not in the list. NoInsert keeps typed text
    // from becoming an entry, and without a completer the typing is not extended to a listed one.
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setCompleter(nullptr);
    box_->setGeometry(TwipsToPixels(design.boxTwips));
    box_->setFont(SongTiFont(10.5, true));
    box_->setStyleSheet(QStringLiteral("QComboBox { background-color: white; }"));
    connect(box_, &QComboBox::activated, this, [this](int index) { emit Chosen(box_->itemText(index)); });
}

bool TypeSelector::Load()
{
    // clear also empties the edit line, so the text is saved first and put back at once; the early
    // returns below then leave it as it was.
    const QString text = box_->currentText();
    const QSignalBlocker quiet(box_);
    box_->clear();
    box_->setEditText(text);
    const DbResult result = QueryReportDatabase(QStringLiteral("select * from ICPModalityConfig"));
    if (result.number == kNoRows)
        return true;
    if (result.number != 0) {
        ShowCritical(result.text, kErrorTitle);
        return false;
    }
    ado::Recordset& rows = *result.data;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        box_->addItem(rows.Text(1));
    // Adding to an empty box makes its first entry current. The selection is taken back before the
    // text is restored, because index -1 empties the edit line.
    box_->setCurrentIndex(-1);
    box_->setEditText(text);
    return true;
}

void TypeSelector::SetText(const QString& type)
{
    const QSignalBlocker quiet(box_);
    const int index = box_->findText(type, Qt::MatchExactly);
    // An unlisted type gives index -1, which clears the edit line; setEditText must follow so that
    // the type is shown all the same.
    box_->setCurrentIndex(index);
    box_->setEditText(type);
}
