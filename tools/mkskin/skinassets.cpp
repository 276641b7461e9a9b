/*
 * Creates the two subfolders, then draws and saves one picture after another and stops at the
 * first failure. saveImage() and saveIcon() differ only in how they encode; both hand a callback
 * to saveBytes(), which opens the file, lets the callback fill it and commits or cancels. An error
 * message travels back the same way and gets the file's path in front.
 */
#include "skinassets.h"

#include "appicons.h"
#include "icofile.h"
#include "missingthumbnail.h"
#include "tiles.h"
#include "titlebuttons.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

#include <functional>

namespace {

constexpr int kJpegQuality = 92;

// Success is judged by why being empty, so a fill that returns false must also set its message.
bool saveBytes(const QString &path, const std::function<bool(QIODevice *, QString *)> &fill,
               QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a cancelled write
    // leaves an earlier file untouched.
    QSaveFile file(path);
    QString why;
    if (!file.open(QIODevice::WriteOnly))
        why = file.errorString();
    else if (!fill(&file, &why))
        file.cancelWriting();
    else if (!file.commit())
        why = file.errorString();
    if (why.isEmpty())
        return true;
    *error = QStringLiteral("%1: %2").arg(path, why);
    return false;
}

// format "bmp" stores 24 bits per pixel (the images carry no alpha); "jpeg" at kJpegQuality.
bool saveImage(const QString &path, const QImage &image, const char *format, QString *error)
{
    return saveBytes(path, [&](QIODevice *dev, QString *why) {
        QImageWriter writer(dev, format);
        if (qstrcmp(format, "jpeg") == 0)
            writer.setQuality(kJpegQuality);
        if (writer.write(image.convertToFormat(QImage::Format_RGB32)))
            return true;
        *why = writer.errorString();
        return false;
    }, error);
}

bool saveIcon(const QString &path, const std::function<QImage(int)> &draw, QString *error)
{
    return saveBytes(path, [&](QIODevice *dev, QString *why) {
        // Each size is drawn on its own rather than scaled from the other. An empty result means
        // failure, and the message for it comes from icoFromImages().
        const QByteArray ico = icoFromImages({draw(16), draw(32)}, why);
        if (ico.isEmpty())
            return false;
        // A short write counts as a failure too, and saveBytes() then cancels the file.
        if (dev->write(ico) == ico.size())
            return true;
        *why = dev->errorString();
        return false;
    }, error);
}

} // namespace

bool writeSkinAssets(const QString &root, QString *error)
{
    const QDir dir(root);
    // The folders come first because QSaveFile does not create them. mkpath() also succeeds for a
    // folder that exists, so the program can run again over its own output.
    for (const char *sub : {"skin", "ico"}) {
        if (!dir.mkpath(QString::fromLatin1(sub))) {
            *error = QStringLiteral("%1: cannot create the folder").arg(dir.filePath(QString::fromLatin1(sub)));
            return false;
        }
    }
    const auto at = [&](const char *rel) { return dir.filePath(QString::fromLatin1(rel)); };

    struct Button {
        const char *normal;
        const char *down;
        TitleGlyph glyph;
    };
    const Button buttons[] = {
        {"skin/close.bmp", "skin/closedown.bmp", TitleGlyph::Close},
        {"skin/min.bmp", "skin/mindown.bmp", TitleGlyph::Minimise},
        {"skin/max.bmp", "skin/maxdown.bmp", TitleGlyph::Maximise},
        {"skin/restore.bmp", "skin/restoredown.bmp", TitleGlyph::Restore},
    };
    for (const Button &b : buttons) {
        if (!saveImage(at(b.normal), titleButton(b.glyph, false), "bmp", error)
            || !saveImage(at(b.down), titleButton(b.glyph, true), "bmp", error))
            return false;
    }
    // The && chain stops at the first failure, so *error keeps that message. Files saved before it
    // remain in the folder.
    return saveImage(at("skin/Caption.bmp"), captionTile(), "bmp", error)
           && saveImage(at("skin/Bkground.BMP"), backgroundTile(), "bmp", error)
           && saveImage(at("skin/err.jpg"), missingImageThumbnail(), "jpeg", error)
           && saveIcon(at("ico/CT.ico"), reportIcon, error)
           && saveIcon(at("ico/MISC1056.ico"), setupIcon, error);
}
