// The colour button's own design-time page "PropertyPagebotton": ten of the first selected
// button's properties in two columns.
#pragma once

#include "activex/dispatchref.h"
#include "pages/propertypage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class ButtonPage : public PropertyPage {
    Q_OBJECT
public:
    explicit ButtonPage(QWidget* parent = nullptr);

    QString Caption() const override { return QStringLiteral("PropertyPagebotton"); }
    void SelectionChanged(const QList<IDispatch*>& selection) override;
    void ApplyChanges() override;

private:
    DispatchRef button_;
    QLineEdit* txtPersent_;
    QComboBox* txtStyle_;
    QLineEdit* txtImageSize_;
    QLineEdit* txtCaption_;
    QLineEdit* txtKeys_;
    QComboBox* txtBorderStyleOut_;
    QComboBox* txtBorderStyleMove_;
    QComboBox* txtBorderStyleDown_;
    QLineEdit* txtTipText_;
    QCheckBox* chkEnabled_;
};
