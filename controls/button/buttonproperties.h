// The persisted properties of the colour button, their member table and what each one does.
#pragma once

#include "activex/dispatchref.h"
#include "activex/propertybag.h"
#include "activex/typeinfo.h"
#include "gdi/dc.h"
#include "gdi/stdfont.h"

#include <QString>
#include <optional>
#include <vector>

// One property of _qnhuebtn as the type library and the property store know it.
struct ButtonPropertyDef {
    DISPID id;
    QString name;       // as in the type library
    QString storedName; // under this name in the container's property store
    ParamType type;     // Object: a picture or font, put by reference
    bool repaints;      // a put repaints the button at once
    QString help;       // the help string of the type library
};

// In type-library order (the method drawbotton is not among them).
const std::vector<ButtonPropertyDef>& ButtonPropertyDefs();
const ButtonPropertyDef* FindButtonProperty(DISPID id);
// _qnhuebtn: every property (get, and put or put by reference) and drawbotton.
const TypeTable& QnhuebtnTable();

// The button's property values; the initialisers are the stored defaults.
struct ButtonProperties {
    int32_t persent = 30;
    int32_t style = 0;
    DispatchRef image; // a picture object; Nothing when the button has no picture
    // The stored form of image, while image is the picture loaded from it (Save writes it back
    // as it was read, a file reference staying a file reference).
    std::optional<StoredPicture> storedImage;
    int32_t imageSize = 0;
    int32_t colorPnormal = 0xC0C0C0;
    int32_t colorPmove = 0xC0C0C0;
    int32_t colorPdown = 0xC0C0C0;
    int32_t colorTnormal = 0xC0C0C0;
    int32_t colorTmove = 0xC0C0C0;
    int32_t colorTdown = 0xC0C0C0;
    int32_t bordercolor = 0;
    int32_t shadowColor = 0;
    int32_t colorFnormal = 0;
    int32_t colorFmove = 0;
    int32_t colorFdown = 0;
    QString caption;
    int32_t borderStyleOut = 0;
    int32_t borderStyleMove = 2;
    int32_t borderStyleDown = 3;
    bool enabled = true;
    vb::StdFont font;
    QString keys;
    QString tipText = QStringLiteral("0");

    // The member of a property held as a 32-bit integer (sizes, styles, colours); null for others.
    int32_t* IntegerOf(DISPID id);
    const int32_t* IntegerOf(DISPID id) const;
};
