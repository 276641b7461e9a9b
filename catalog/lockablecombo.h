// A drop-down combo box whose edit part takes typed text, that can be locked (read-only: no
// typing, no list) and that knows which entry the user chose. Typing leaves no entry chosen,
// even when the text equals an entry; choosing one from the list, or by code, makes it chosen
// and reports it through chosen().
#pragma once

#include <QComboBox>

class LockableCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LockableCombo(QWidget* parent = nullptr);

    bool Locked() const { return locked_; }
    void SetLocked(bool locked);

    // The chosen entry, -1 for none.
    int ChosenIndex() const { return chosen_; }
    // Makes the entry chosen (or none, for -1) and emits chosen().
    void Choose(int index);
    // Empties the list and the text; no entry is chosen afterwards.
    void ClearAll();
    // The text, without choosing anything.
    void SetText(const QString& text);

    void showPopup() override;

signals:
    void chosen(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool locked_ = false;
    int chosen_ = -1;
};
