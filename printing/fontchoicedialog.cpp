/*
 * Wraps an embedded QFontDialog in a dialog with a colour button and its own OK and Cancel.
 * GetFont runs it: the constructor puts the given PrintFont into the controls, exec waits for the
 * user, and Chosen reads the face and style back from the font dialog and the colour from color_,
 * which the colour button has changed meanwhile.
 */
#include "fontchoicedialog.h"

#include "forms/vbcolor.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FontChoiceDialog::FontChoiceDialog(const PrintFont& initial, QWidget* parent)
    : QDialog(parent), fonts_(new QFontDialog(this)), colour_(new QPushButton(this)), color_(initial.color), initialName_(initial.name)
{
    setObjectName(QStringLiteral("FontChoiceDialog"));
    setWindowTitle(QStringLiteral("字体"));
    // As a plain widget the font dialog sits in the layout instead of opening as a window of its
    // own; without its buttons, closing is left to the outer dialog.
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    QFont font(initial.name);
    // setPointSizeF needs a size above 0, so a font without a usable size starts at 10.5 points.
    font.setPointSizeF(initial.size > 0 ? initial.size : 10.5);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setStrikeOut(initial.strikethru);
    font.setUnderline(initial.underline);
    fonts_->setCurrentFont(font);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("颜色："), this));
    colour_->setObjectName(QStringLiteral("colour"));
    colour_->setFixedSize(60, 22);
    colourRow->addWidget(colour_);
    colourRow->addStretch();
    connect(colour_, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(vb::ToQColor(color_), this);
        // Cancelling the colour dialog returns an invalid colour, and color_ stays as it was.
        if (c.isValid()) {
            color_ = vb::FromQColor(c);
            ShowColour();
        }
    });
    ShowColour();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
}

void FontChoiceDialog::ShowColour()
{
    colour_->setStyleSheet(QStringLiteral("background-color: %1").arg(vb::ToQColor(color_).name()));
}

PrintFont FontChoiceDialog::Chosen() const
{
    const QFont f = fonts_->currentFont();
    // A Windows face that this system shows through a substitute keeps its own name.
    QString family = f.family();
    // Picking the substitute by hand therefore gives the first name too; another face is returned
    // as picked.
    if (QFont::substitutes(initialName_).contains(family, Qt::CaseInsensitive))
        family = initialName_;
    return {family, float(f.pointSizeF()), color_, f.bold(), f.italic(), f.strikeOut(), f.underline()};
}

std::optional<PrintFont> FontChoiceDialog::GetFont(const PrintFont& initial, QWidget* parent)
{
    FontChoiceDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}
