#pragma once
// Writes every skin picture and icon that the skinned windows load from the component folder.
#include <QString>

// Writes "skin/..." and "ico/..." under root, creating the folders. Each file is written whole or
// not at all. Returns false with *error naming the file on the first failure.
bool writeSkinAssets(const QString &root, QString *error);
