// A VB StdFont and its QFont. Face names go through the font substitutes of forms/fonts.h
// ("宋体" is drawn with AR PL UMing CN) while Name keeps the name as given.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

namespace vb {

class StdFont {
public:
    // The system's default font: "宋体" 9 pt, normal weight, GB2312 character set (134).
    StdFont() = default;

    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    // Points, kept to four decimals (a Currency value), halves to even.
    double Size() const { return size_; }
    void SetSize(double points);
    // Bold reads Weight > 550; setting it sets Weight 700 or 400.
    bool Bold() const { return weight_ > 550; }
    void SetBold(bool bold) { weight_ = bold ? 700 : 400; }
    int16_t Weight() const { return weight_; }
    void SetWeight(int16_t weight) { weight_ = weight; }
    bool Italic() const { return italic_; }
    void SetItalic(bool on) { italic_ = on; }
    bool Underline() const { return underline_; }
    void SetUnderline(bool on) { underline_ = on; }
    bool Strikethrough() const { return strikethrough_; }
    void SetStrikethrough(bool on) { strikethrough_ = on; }
    // Kept and stored, not used for drawing (Qt picks glyphs by text).
    int16_t Charset() const { return charset_; }
    void SetCharset(int16_t charset) { charset_ = charset; }

    friend bool operator==(const StdFont&, const StdFont&) = default;

private:
    QString name_ = QString::fromUtf8("宋体");
    double size_ = 9.0;
    int16_t weight_ = 400;
    bool italic_ = false;
    bool underline_ = false;
    bool strikethrough_ = false;
    int16_t charset_ = 134;
};

// Registers the font substitutes on first use. A size <= 0 leaves Qt's default size; a weight
// outside 1..1000 (0 is "don't care") draws normal.
QFont ToQFont(const StdFont& font);
// The charset is not in a QFont: it is given. A pixel-sized QFont converts at 72 points per 96 px.
StdFont StdFontFromQFont(const QFont& font, int16_t charset = 134);

} // namespace vb
