// The line structure of an INI file held as raw bytes in the ANSI code page. Lines end with LF or
// CR LF; a line is blank, a comment (";..."), a section header ("[name]") or a key ("name=value",
// or a bare "name" with an empty value). Names and values are located as byte ranges with the
// surrounding blanks trimmed; only names are decoded, to compare them without regard to case.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace profile {

class IniText {
public:
    struct Line {
        qsizetype begin = 0; // first byte of the line
        qsizetype end = 0;   // end of the text, before CR LF / LF
        qsizetype next = 0;  // first byte of the following line
        bool terminated() const { return next > end; }
    };
    struct Location {
        int section = -1; // header line of the first matching section
        int key = -1;     // first matching key line within it
        int lastKey = -1; // the line after which a new key belongs (last key line, else the header)
    };

    explicit IniText(const QByteArray& data);

    const QList<Line>& lines() const { return lines_; }
    Location locate(const QString& section, const QString& key) const;
    QByteArray name(int line) const;  // section or key name
    QByteArray value(int line) const; // value of a key line

private:
    enum class Kind { Blank, Comment, Section, Key };
    struct Parsed {
        Kind kind = Kind::Blank;
        qsizetype nameBegin = 0, nameEnd = 0;
        qsizetype valueBegin = 0, valueEnd = 0;
    };
    Parsed parse(const Line& line) const;
    bool nameIs(int line, const QString& wanted) const;

    QByteArray data_;
    QList<Line> lines_;
    QList<Parsed> parsed_;
};

} // namespace profile
