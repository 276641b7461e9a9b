#pragma once
// Windows icon files holding several sizes.
#include <QByteArray>
#include <QList>
#include <QImage>
#include <QString>

// One .ico file holding every image of the list (each at most 256 x 256), in list order. Each
// image is encoded by Qt's ico writer, which stores one image per file; their directory entries
// are then merged. Returns an empty array and sets *error on failure.
QByteArray icoFromImages(const QList<QImage> &images, QString *error);
