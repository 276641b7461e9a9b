// The controls of the report window, by their design names. BuildControls (datarecordlayout.cpp)
// makes every one of them, with its place and size from the design in twips, its font and
// colours; the window's code reaches them only through this struct.
#pragma once

#include "activex/controlcontainer.h"
#include "controls/button/huebtnproxy.h"
#include "controls/menu/menuproxy.h"
#include "controls/titlebar/titlebarproxy.h"
#include "gdi/imagelist.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class ReportListModel;
class QTreeWidget;
class QWidget;
class NullableDateEdit;
class ClickLabel;
class ShapeWidget;
namespace dicomview {
class DicomViewer;
}

struct DataRecordUi {
    // Skinned controls, made by class name in the window's control container.
    TitleBarProxy UCtitlebar1;
    MenuProxy UCqnmenu1;
    std::unique_ptr<vb::ImageList> ImageList; // icons of the menus

    // Top-level regions (moved down by the title bar's height at load).
    QWidget* Picmenu = nullptr;    // menu strip, 0,0 11295x375, &HE0E0E0
    QWidget* Pictool = nullptr;    // tool strip, 0,375 15135x975, &HE0E0E0
    QWidget* PictureBOX = nullptr; // main area, left
    QWidget* Picture3 = nullptr;   // main area, right

    // Menu strip.
    std::array<HueButtonProxy, 5> menubutton; // menubutton1 .. menubutton5 (index 0 .. 4)
    QLabel* Labelzc = nullptr;                // hospital name

    // Tool strip.
    HueButtonProxy ButtnNew, ButtnEnable, ButtnSave, ButtnDel, ButtnPrint, Buttnmbzr, ButtnSwmb, ButtnTJ;
    QLineEdit* Text23 = nullptr; // report type, locked, centred, red on dark grey

    // Side tabs and their strips.
    ClickLabel* Labelshape1 = nullptr; // text page tab
    ClickLabel* Labelshape2 = nullptr; // image page tab
    ShapeWidget *Shapea1 = nullptr, *Shapea2 = nullptr, *Linea1 = nullptr, *Linea2 = nullptr;
    ShapeWidget *Shapeb1 = nullptr, *Shapeb2 = nullptr, *Lineb1 = nullptr, *Lineb2 = nullptr;

    // Text page.
    QWidget* Picdata = nullptr;
    QWidget* Picdata2 = nullptr;
    QWidget* Picmc = nullptr;
    QPlainTextEdit* Textmc = nullptr; // phrase hints

    // The 29 inputs.
    QLineEdit* Text1 = nullptr;  // patient number (obligate5)
    QLineEdit* Text2 = nullptr;  // patient name
    QComboBox* Text3 = nullptr;  // sex (editable)
    QComboBox* Text4 = nullptr;  // age unit (editable)
    QLineEdit* ComboAge = nullptr; // age number: a plain text box despite its name
    QLineEdit* Text5 = nullptr;  // contact
    QComboBox* Text6 = nullptr;  // department (editable; item data: the department code)
    QComboBox* Text7 = nullptr;  // requesting physician (editable)
    QLineEdit* Text8 = nullptr;  // inpatient number
    QLineEdit* Text9 = nullptr;  // examination date
    QLineEdit* Text10 = nullptr; // examination count
    QComboBox* Text11 = nullptr; // reviewing physician (editable)
    QComboBox* Text12 = nullptr; // reporting physician (editable)
    QLineEdit* Text13 = nullptr; // fee
    QPlainTextEdit* Text14 = nullptr; // advice, multi-line
    QPlainTextEdit* Text15 = nullptr; // findings, multi-line
    QPlainTextEdit* Text16 = nullptr; // diagnosis, multi-line
    QLineEdit* Text17 = nullptr; // bed number
    QLineEdit* Text18 = nullptr; // outpatient number
    QComboBox* Text19 = nullptr; // arrears (editable)
    QLineEdit* Text20 = nullptr; // examination time
    QLineEdit* Text21 = nullptr; // examination name, hidden
    QComboBox* Text22 = nullptr; // series (editable)
    QComboBox* Combopart = nullptr; // body part (editable)
    QComboBox* Combojs = nullptr;   // method (editable)
    QComboBox* Combo4 = nullptr;    // CR examination way, drop-down list
    QComboBox* Combo5 = nullptr;    // CR first-class film, drop-down list
    QComboBox* Combo6 = nullptr;    // CR diagnosis agreement, drop-down list
    QComboBox* Combo7 = nullptr;    // positive finding, drop-down list

    // Caption labels by design name ("Label1" ... "Label57"), those that exist.
    QLabel* Label(int number) const;
    QList<QLabel*> labels; // every numbered label, found by Label()
    QLabel* Label41 = nullptr; // hidden: Study Instance UID of the open report

    // Search panel and report list.
    QWidget* Picture1 = nullptr;
    QLineEdit *Txtcx1 = nullptr, *Txtcx2 = nullptr, *Txtcx3 = nullptr, *Txtcx4 = nullptr;
    NullableDateEdit *Txtcxdate1 = nullptr, *Txtcxdate2 = nullptr;
    HueButtonProxy ButtnFind;
    QTableView* MSHFlexGrid1 = nullptr;
    ReportListModel* ReportRows = nullptr; // the list's rows

    // Image page (its working is the key-image code's).
    QWidget* Picpic = nullptr;
    dicomview::DicomViewer* ezDICOMX1 = nullptr; // the DICOM viewer
    QTreeWidget* TreeView1 = nullptr;
    std::unique_ptr<vb::ImageList> ImageList1; // the tree's icons: 1 series, 2 image
    QComboBox *dcmCombo1 = nullptr, *dcmCombo2 = nullptr, *dcmCombo3 = nullptr, *dcmCombo4 = nullptr;
    // Viewer tools: previous / next frame, smoothing, information, measure, save as, open.
    HueButtonProxy dcmbutn1, dcmbutn2, dcmbutn3, dcmbutn4, dcmbutn5, dcmbutn6, dcmbutn8;
    std::array<QLineEdit*, 4> Txtpic{};      // JPEG path of each slot (locked)
    std::array<QLineEdit*, 4> Txtdicompic{}; // DICOM path (hidden)
    std::array<QLineEdit*, 4> Txtdicomxh{};  // frame number (hidden)
    std::array<QLabel*, 4> Picload{};        // thumbnails
    std::array<HueButtonProxy, 4> buttndelpic, buttnDcmpic;
    HueButtonProxy Addpic, buttnbz;

    // The 29 inputs in the order of the record's columns' boxes: Text1 .. Text22, ComboAge,
    // Combopart, Combojs, Combo4 .. Combo7.
    QList<QWidget*> Inputs() const;
};
