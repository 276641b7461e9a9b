// INI files with the Win32 profile semantics, in the ANSI code page: section and key names match
// without regard to case, the first match wins, values are trimmed and lose matching quotes, and a
// read returns at most bufferSize - 1 bytes, cut at a whole character. Writes change one key in
// place, keep every other line as it was, end lines with CR LF and go through a temporary file.
#pragma once

#include <QByteArray>
#include <QString>

namespace profile {
// The value's CP936 bytes (empty when the file, section or key is missing or the value is empty).
QByteArray ReadString(const QString& section, const QString& key, const QString& file, int bufferSize);
// The value as text, as the programs' ReadIni hands it out: read into a 144-byte buffer (at most
// 143 bytes), cut at a NUL, decoded from CP936; defaultValue when it comes out empty.
QString ReadText(const QString& section, const QString& key, const QString& defaultValue, const QString& file);
// Creates the file and the section when missing; an existing key keeps its spelling in the file and
// gets the new value. CR and LF inside the value become spaces. False (with a reason in *error) when
// a name is unusable, the text cannot be written in CP936 (nothing is replaced by '?') or the file
// cannot be written; the file is then unchanged.
bool WriteString(const QString& section, const QString& key, const QString& value, const QString& file,
                 QString* error = nullptr);
} // namespace profile
