// The design data of a form: per control its ProgID, name, extent and property bag, kept in a
// small UTF-8 text file that the program reads its controls from and the property-page tool
// edits.
//
//   FormDesign 1
//   Begin "huebtn.qnhuebtn" "cmdSave" 120 480 1215 375
//     Caption = str "保存"
//     Persent = i4 0
//     Enabled = bool False
//     Font = font "宋体" 10.5 134 bold
//     Image = picture file "ico/save.ico"
//   End
//
// Begin gives the left, top, width and height in twips. Value types: empty, null, i2, i4, r4,
// r8, bool (True / False), str, font (name, points, charset, then any of bold, italic, underline,
// strikethrough), picture (empty, file "<path>" or data <base64>). Texts are in double quotes
// with \" \\ \n \r \t escapes; a name that is not a plain word is quoted too. Blank lines and
// lines starting with # are ignored.
#pragma once

#include "activex/propertybag.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

struct ControlDesign {
    QString progId;
    QString name;
    QRect extent; // twips
    PropertyBag bag;
    friend bool operator==(const ControlDesign&, const ControlDesign&) = default;
};

struct FormDesign {
    QList<ControlDesign> controls;
    friend bool operator==(const FormDesign&, const FormDesign&) = default;
};

QByteArray SerializeFormDesign(const FormDesign& design);
// False with a message naming the line for text that is not in the format.
bool ParseFormDesign(const QByteArray& text, FormDesign* design, QString* error);

// Through a temporary file and a rename, so a failed write leaves the old file whole.
bool WriteFormDesignFile(const QString& path, const FormDesign& design, QString* error);
bool ReadFormDesignFile(const QString& path, FormDesign* design, QString* error);
