// The title bar's own design-time page "PropertyPageqn": the button size, the caption and the
// three caption buttons of the first selected bar.
#pragma once

#include "activex/dispatchref.h"
#include "pages/propertypage.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class TitleBarPage : public PropertyPage {
    Q_OBJECT
public:
    explicit TitleBarPage(QWidget* parent = nullptr);

    QString Caption() const override { return QStringLiteral("PropertyPageqn"); }
    void SelectionChanged(const QList<IDispatch*>& selection) override;
    void ApplyChanges() override;

private:
    DispatchRef bar_;
    QLabel* lblBtnsize_;
    QLineEdit* txtBtnsize_;
    QCheckBox* chkbMin_;
    QCheckBox* chkbMax_;
    QLabel* lblCaption_;
    QLineEdit* txtCaption_;
    QCheckBox* chkbClose_;
};
