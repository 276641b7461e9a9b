// The menu control's own design-time page "PropertyPagemenu": icon width, item height, the two
// highlight styles and whether the window's font is used, of the first selected control.
#pragma once

#include "activex/dispatchref.h"
#include "pages/propertypage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class MenuPage : public PropertyPage {
    Q_OBJECT
public:
    explicit MenuPage(QWidget* parent = nullptr);

    QString Caption() const override { return QStringLiteral("PropertyPagemenu"); }
    void SelectionChanged(const QList<IDispatch*>& selection) override;
    void ApplyChanges() override;

private:
    DispatchRef menu_;
    QLineEdit* txtBitmapWidth_;
    QLineEdit* txtItemHeight_;
    QCheckBox* chkSetFont_;
    QComboBox* txtBorderSytleSel_;
    QComboBox* txtColSytleSel_;
};
