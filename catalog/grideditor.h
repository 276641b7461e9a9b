// A reference-data window: a grid of a table's rows on the left, the selected row's fields on
// the right, a tool bar of colour buttons (new, change, delete, save, quit) above, built and run
// from a GridEditorSpec. Every save and delete is one bound statement; the grid follows it
// without reading the table again. Shown modal; the effect is what the table holds afterwards.
//
//     GridEditor window(DepartmentsSpec(), owner);
//     window.SetOpenStatus(type);   // windows of one report type
//     window.ShowModal();
#pragma once

#include "core/dialogdesign.h"
#include "grideditorspec.h"
#include "pickbox.h"

#include <memory>
#include <vector>

class QLabel;

class GridEditor : public SkinnedDialog {
    Q_OBJECT
public:
    enum class EditMode { None, Insert, Update };

    GridEditor(const GridEditorSpec& spec, QWidget* parent = nullptr);
    ~GridEditor() override;

    // The report type to show (windows of one type); setting it does not load the window.
    void SetOpenStatus(const QString& type) { openStatus_ = type; }
    QString OpenStatus() const { return openStatus_; }
    const GridEditorSpec& Spec() const { return spec_; }

    // The commands, as the buttons run them.
    void New();
    void Update();
    void Save();
    void Delete();
    void Quit();
    // The user selected a grid row; the user chose a report type.
    void ChooseRow(int row);
    void ChooseType(const QString& type);

    // State and controls, for tests.
    EditMode Mode() const { return mode_; }
    QString CurrentKey() const { return currentKey_; }
    BandedGrid* Grid() const { return grid_; }
    QWidget* Field(int index) const { return fields_.at(index); }
    QString FieldText(int index) const;
    PickBox* Pick() const { return pick_; }
    TypeSelector* Types() const { return types_.get(); }
    QWidget* Picdata() const { return picdata_; }

protected:
    void Form_Load() override;

private:
    void BuildControls();
    void LoadGrid();
    void LoadPick();
    void SelectPickEntry(int row);
    void ShowRow(int row);
    void SetFieldsEnabled(bool enabled);
    void SetFieldText(int index, const QString& text);
    void Focus(int index, bool selectAll = false);
    int FirstEditable() const;
    bool HasKey(const QString& key) const;
    QVariant BoundKey(const QString& key) const;
    bool KeyTaken(const QString& key) const;
    std::optional<QVariant> RowId(const QVariant& value) const;
    bool CheckFields();
    QVariantList Values(bool insert) const;

    GridEditorSpec spec_;
    BandedGrid* grid_ = nullptr;
    QWidget* picdata_ = nullptr;
    QWidget* pictool_ = nullptr;
    std::vector<QWidget*> fields_;
    PickBox* pick_ = nullptr;
    std::unique_ptr<TypeSelector> types_;
    QString openStatus_;
    EditMode mode_ = EditMode::None;
    QString currentKey_;
};
