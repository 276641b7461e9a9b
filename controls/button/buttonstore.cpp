/*
 * Converts the button's picture between its stored form and a picture object. Pictures are loaded
 * and saved only through files, so embedded bytes take a detour through a temporary folder that
 * goes away with the function's scope. Reading returns its errors in the Result, while writing
 * throws them.
 */
#include "buttonstore.h"

#include "stdpicture.h"

#include "forms/instance.h"
#include "fs/apppath.h"
#include "gdi/picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString ComponentFolder()
{
    // The function's own address identifies the module this code sits in, which need not be the
    // executable.
    return ModuleFolder(reinterpret_cast<const void*>(&ComponentFolder));
}

} // namespace

vb::Result<DispatchRef> PictureFromStore(const StoredPicture& stored)
{
    // A path takes precedence: bytes stored beside it are not looked at.
    if (!stored.path.isEmpty()) {
        const QString path = QDir::isAbsolutePath(stored.path) ? stored.path : AppPath(ComponentFolder(), stored.path);
        const vb::Result<vb::Picture> picture = vb::LoadPicture(path);
        if (!picture)
            return picture.error();
        return stdole::MakePictureObject(*picture);
    }
    if (stored.data.isEmpty())
        return stdole::MakePictureObject(vb::Picture::Empty());
    // LoadPicture reads files: the bytes go through a private temporary one.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(stored.data) != stored.data.size())
        return vb::PictureError(vb::kErrPathFileAccess);
    // QFile buffers its writes; without the close, LoadPicture could read a file that is still
    // short.
    file.close();
    const vb::Result<vb::Picture> picture = vb::LoadPicture(path);
    if (!picture)
        return picture.error();
    return stdole::MakePictureObject(*picture);
}

std::optional<StoredPicture> PictureToStore(const DispatchRef& picture, const std::optional<StoredPicture>& loadedFrom)
{
    if (picture.IsNothing())
        return std::nullopt;
    // Returned without comparing it to picture, so the caller must drop the stored form once the
    // picture is replaced.
    if (loadedFrom)
        return loadedFrom;
    const stdole::PictureFacts facts = stdole::ReadPictureFacts(picture);
    // No path and no bytes: PictureFromStore turns this back into an empty picture, which stays
    // distinct from Nothing.
    if (facts.type == vb::vbPicTypeNone)
        return StoredPicture{};
    const vb::Picture pixels = vb::Picture::FromImage(vb::PictureImageOfHandle(facts.handle), facts.type);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture"));
    vb::SavePicture(pixels, path).Check();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw vb::PictureError(vb::kErrPathFileAccess);
    return StoredPicture{QString(), file.readAll()};
}

