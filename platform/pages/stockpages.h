// The stock property pages every control with colour, picture or font properties offers: they
// edit the named properties of the first selected control by DISPID.
#pragma once

#include "activex/dispatchref.h"
#include "gdi/stdfont.h"
#include "pages/propertypage.h"

#include <QHash>
#include <QSet>
#include <functional>

class QCheckBox;
class QColorDialog;
class QDoubleSpinBox;
class QComboBox;
class QLabel;
class QListWidget;

struct PageProperty {
    QString name;
    DISPID dispid = 0;
};

// Colour properties (OLE_COLOR, 0x00BBGGRR or a system colour 0x800000nn): a list of them and an
// embedded colour chooser for the one selected in the list. Only the properties the user edited
// are written back, with a property put.
class StandardColorPage : public PropertyPage {
    Q_OBJECT
public:
    explicit StandardColorPage(QList<PageProperty> properties, QWidget* parent = nullptr);

    QString Caption() const override { return QStringLiteral("颜色"); }
    void SelectionChanged(const QList<IDispatch*>& selection) override;
    void ApplyChanges() override;

    // The row of the property shown in the chooser.
    void SelectProperty(int row);
    // The value the page holds for a property (read or edited), 0x00BBGGRR.
    uint32_t Value(int row) const { return values_.value(row); }

private:
    void ColorEdited(const QColor& color);

    QList<PageProperty> properties_;
    QListWidget* list_;
    QColorDialog* chooser_;
    DispatchRef control_;
    QHash<int, uint32_t> values_; // row -> colour
    QSet<int> edited_;            // rows to write back
    bool filling_ = false;
};

// Picture properties: a list of them, what each holds, and "浏览..." / "清除". The picture
// object to put is made by the caller's factory from a file path (empty: an empty picture); it
// returns a new reference, or throws vb::Error when the file cannot be loaded. The page puts
// it by reference, or by value where the control has no put by reference.
class StandardPicturePage : public PropertyPage {
    Q_OBJECT
public:
    using PictureFactory = std::function<IDispatch*(const QString& path)>;
    StandardPicturePage(QList<PageProperty> properties, PictureFactory factory, QWidget* parent = nullptr);

    QString Caption() const override { return QStringLiteral("图片"); }
    void SelectionChanged(const QList<IDispatch*>& selection) override;
    void ApplyChanges() override;

    void SelectProperty(int row);
    // The selected property gets the picture of path (empty: no picture) on apply.
    void ChoosePicture(const QString& path);

private:
    void Browse();
    void ShowState();

    QList<PageProperty> properties_;
    PictureFactory factory_;
    QListWidget* list_;
    QLabel* state_;
    DispatchRef control_;
    QHash<int, QString> described_; // row -> what the control holds
    QHash<int, QString> chosen_;    // row -> path to apply
};

// The font property: face, size, bold, italic, underline, strikethrough. The font object to put
// is made by the caller's factory (a new reference; may throw vb::Error).
class StandardFontPage : public PropertyPage {
    Q_OBJECT
public:
    using FontFactory = std::function<IDispatch*(const vb::StdFont& font)>;
    StandardFontPage(PageProperty property, FontFactory factory, QWidget* parent = nullptr);

    QString Caption() const override { return QStringLiteral("字体"); }
    void SelectionChanged(const QList<IDispatch*>& selection) override;
    void ApplyChanges() override;

    // The font the fields describe (the charset is the one read).
    vb::StdFont Font() const;
    void SetFont(const vb::StdFont& font);

private:
    PageProperty property_;
    FontFactory factory_;
    QComboBox* face_;
    QDoubleSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QCheckBox* strikethrough_;
    DispatchRef control_;
    int16_t charset_ = 134;
    bool filling_ = false;
};
