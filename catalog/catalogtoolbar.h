// The tool bar "Pictool" of the reference-data windows and the template manager: a grey strip
// (&HE0E0E0) with a white line 10 twips above its bottom edge, and colour buttons in front of it,
// created from the button library by class name, with the family's look: the caption as tool
// tip, Persent 70, Style 1, 32-pixel images, faces &HE0E0E0, &HEEEEEE under the mouse and when
// pressed, text &H000080.
//
//     auto* bar = new CatalogToolBar(this, QRect(0, 0, 7335, 975));        // twips
//     HueButtonProxy save = AddToolButton(controls_, {"ButtnSave", "保存数据", QRect(3240, 120, 855, 735), "^F5"});
//     controls_.Bind("ButtnSave", "Click", [this] { RunGuarded([this] { Save(); }); });
#pragma once

#include "activex/controlcontainer.h"
#include "controls/button/huebtnproxy.h"

#include <QRect>
#include <QString>
#include <QWidget>

class CatalogToolBar : public QWidget {
    Q_OBJECT
public:
    CatalogToolBar(QWidget* parent, const QRect& twips);

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct ToolButton {
    QString name;
    QString caption;
    QRect twips; // on the window, as the bar stands at its top left
    QString keys;
};

// The button on the window of controls, with the family's look; throws vb::Error when the
// button library cannot make it.
HueButtonProxy AddToolButton(ControlContainer& controls, const ToolButton& button);
// The family's look on a button made elsewhere.
void DesignToolButton(const HueButtonProxy& button, const QString& caption);
