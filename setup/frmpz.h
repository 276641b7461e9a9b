// The setup tool's window "Efilm接口配置": the workstation's installation folder and the plug-in
// library, read from where they are stored and saved to the registry, "pz.ini" and the data
// source of the workstation's database.
#pragma once

#include "controls/skin/skinneddialog.h"
#include "forms/filedialog.h"

#include <QPointer>

class FrmPath;
class QLineEdit;

// Where the workstation finds its plug-in, and the data source of its database.
inline const QString kEfilmKey = QStringLiteral("SOFTWARE\\eFilm Medical\\eFilm\\eFilmStudyInterface");
inline const QString kEfilmValue = QStringLiteral("Path");
inline const QString kEfilmDataSource = QStringLiteral("Lumora");

class Frmpz : public SkinnedForm {
    Q_OBJECT
public:
    // folder: the program's folder (pz.ini, the icon and the skin pictures, the dialogs' start).
    explicit Frmpz(const QString& folder, QWidget* parent = nullptr);
    ~Frmpz() override;

    // Controls by their design names, for tests.
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    const CommonDialogSettings& CommonDialog1() const { return commonDialog1_; }
    // The folder window while it is open.
    FrmPath* PathWindow() const;

protected:
    void Form_Load() override;
    QString SkinFolder() const override;

private:
    void BuildControls();
    void LoadCurrentSettings();
    void buttonSave_Click();
    void qnbuttondll_Click();
    void qnbuttonselect_Click();

    QString folder_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    CommonDialogSettings commonDialog1_;
    QPointer<FrmPath> frmPath_;
};
