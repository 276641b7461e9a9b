// The font dialog of the print settings: face, size and style with strikethrough, underline and
// a text colour (the common dialog's font dialog with its effects).
#pragma once

#include "print/printfont.h"

#include <QDialog>
#include <optional>

class QFontDialog;
class QPushButton;

class FontChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontChoiceDialog(const PrintFont& initial, QWidget* parent = nullptr);
    PrintFont Chosen() const;
    // Shows the dialog modal; nullopt on cancel.
    static std::optional<PrintFont> GetFont(const PrintFont& initial, QWidget* parent);

private:
    void ShowColour();
    QFontDialog* fonts_;
    QPushButton* colour_;
    uint32_t color_;
    QString initialName_;
};
