/*
 * Builds a complete print layout in memory and writes it out as an INI file for the page
 * renderer's tests. The constructor fills the sections with usable defaults and writes the file at
 * once. A test then changes single keys with Set, which touches memory only, and must call Write
 * again before the file is loaded. Sections keep the order of their first use, while the keys
 * inside each come out sorted.
 */
#include "layoutfixture.h"

#include "text/cp936.h"

#include <QFile>

LayoutFixture::LayoutFixture()
{
    auto put = [&](const char* section, std::initializer_list<std::pair<const char*, const char*>> keys) {
        for (const auto& [key, value] : keys)
            Set(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(value));
    };
    put("parameter", {{"bTop", "40"}, {"bBotton", "40"}, {"bLeft", "50"}, {"bRight", "50"}, {"hjj", "10"},
                      {"hjj2", "2"}, {"djj1", "12"}, {"djj2", "12"}, {"djj3", "12"}, {"djj4", "12"},
                      {"PicWidth", "0"}, {"PicHeight", "0"}, {"Zoom", "1"}, {"bpic", "1"}, {"bjy", "0"},
                      {"LineColor", "255"}, {"rpthead", "HEADER"}, {"rptfoot", "FOOT"}, {"machine", "CT-9"}});
    put("printer", {{"mPrinter", ""}, {"mPaper", "9"}, {"mColor", "1"}, {"mDirection", "1"}, {"mQuality", "-4"}});
    const char* sizes[] = {"20", "16", "10", "10", "12", "10", "10", "10", "8"};
    for (int slot = 1; slot <= 9; ++slot) {
        const QString s = QStringLiteral("font%1").arg(slot);
        Set(s, QStringLiteral("mFontname"), QStringLiteral("宋体"));
        Set(s, QStringLiteral("mFontsize"), QString::fromLatin1(sizes[slot - 1]));
        Set(s, QStringLiteral("mforecolor"), QStringLiteral("0"));
        Set(s, QStringLiteral("mFontBold"), QStringLiteral("False"));
        Set(s, QStringLiteral("mFontItalic"), QStringLiteral("False"));
        Set(s, QStringLiteral("mFontStrikethru"), QStringLiteral("False"));
        Set(s, QStringLiteral("mFontUnderline"), QStringLiteral("False"));
    }
    // Slots 1 to 4, the findings (21) and the three signatures are set.
    const int items[29] = {0, 1, 2, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 0, 0, 0, 0, 26, 17, 16};
    // Slot n takes its caption from xm(n) and its value from id(n). Slot 28, for instance, gets
    // xm28=16 and id28=28; slot 5 has 0 in the table, so both its values are null and neither key
    // is stored.
    for (int n = 1; n <= 28; ++n) {
        Set(QStringLiteral("rptxm"), QStringLiteral("xm%1").arg(n), items[n] ? QString::number(items[n]) : QString());
        Set(QStringLiteral("rptxm"), QStringLiteral("id%1").arg(n), items[n] ? QString::number(n) : QString());
    }
    Write();
}

void LayoutFixture::Set(const QString& section, const QString& key, const QString& value)
{
    if (!sections_.contains(section))
        order_ << section;
    // Null and empty differ: an empty value still writes a line such as mPrinter=. Either branch
    // creates the section entry, so order_ gets each section name once.
    if (value.isNull())
        sections_[section].remove(key);
    else
        sections_[section][key] = value;
}

void LayoutFixture::Write() const
{
    QString text;
    for (const QString& section : order_) {
        text += QLatin1Char('[') + section + QStringLiteral("]\r\n");
        const QMap<QString, QString> keys = sections_.value(section);
        for (auto it = keys.begin(); it != keys.end(); ++it)
            text += it.key() + QLatin1Char('=') + it.value() + QStringLiteral("\r\n");
    }
    QFile f(File());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(ansi::Encode(text).value_or(QByteArray()));
}
