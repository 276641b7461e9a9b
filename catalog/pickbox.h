// A drop-down box that also takes typed text, with a "chosen entry" kept apart from its text: an
// entry picked from the list (or chosen by code) is chosen; typing leaves none chosen, even when
// the typed text equals an entry. Each entry carries an id as its item data.
//
//     box->SetEntries({{"内科", 1}, {"外科", 2}});
//     box->ChooseData(2);                         // by id, tells EntryChosen
//     if (box->Chosen() < 0) ...                  // typed, not picked
//     qint64 id = box->ChosenData().toLongLong();
#pragma once

#include <QComboBox>
#include <QVariant>
#include <utility>
#include <vector>

class PickBox : public QComboBox {
    Q_OBJECT
public:
    explicit PickBox(QWidget* parent = nullptr);

    // Replaces the entries; the text stays and no entry is chosen.
    void SetEntries(const std::vector<std::pair<QString, QVariant>>& entries);
    int Chosen() const { return chosen_; }
    QVariant ChosenData() const { return chosen_ >= 0 ? itemData(chosen_) : QVariant(); }
    // Shows the entry's text and makes it the chosen one (-1: none), then tells EntryChosen.
    void Choose(int index);
    // The first entry with this id; false when none has it.
    bool ChooseData(const QVariant& id);
    // The first (or last) entry with exactly this text; false when none has it.
    bool ChooseText(const QString& text, bool last = false);
    // Sets the text as typed: no entry chosen.
    void SetText(const QString& text);
    QString Text() const { return currentText(); }
    // A locked box shows its text but takes neither typing nor picking.
    void SetLocked(bool locked);
    bool Locked() const { return locked_; }

signals:
    void EntryChosen(int index);

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Enter on a typed text that equals an entry does not choose it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int chosen_ = -1;
    bool locked_ = false;
};
