// One font of the print settings, as the layout files and the statistics' settings store it.
#pragma once

#include <QString>
#include <cstdint>

struct PrintFont {
    QString name;
    float size = 0;      // points
    uint32_t color = 0;  // VB colour, red in the low byte
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;

    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};
