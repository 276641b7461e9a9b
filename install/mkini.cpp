// mkini: turns a UTF-8 source of an INI file into the shipped form, CP936 with CR LF line ends.
//   mkini input.ini.in output.ini
#include "text/cp936.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>

namespace {

// Returns 1 so that main can report the message and end with a failing exit status in one
// statement.
int Fail(const QString& message)
{
    std::fprintf(stderr, "mkini: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return Fail(QStringLiteral("usage: mkini input.ini.in output.ini"));
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    QFile source(input);
    if (!source.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + input);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(source.readAll());
    // The error flag is known only after decoding, and bad input stops here before any output
    // exists.
    if (decoder.hasError()) return Fail(input + QStringLiteral(" is not UTF-8"));

    // Without this, a source that already has CR LF would end its lines with CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i) {
        // "a\nb\n" splits into "a", "b" and an empty piece, which must not become an extra blank
        // line. A last line without a line end still gets one.
        if (i == lines.size() - 1 && lines.at(i).isEmpty()) break; // the final line end
        const std::optional<QByteArray> encoded = ansi::Encode(lines.at(i));
        if (!encoded) return Fail(QStringLiteral("%1:%2: a character that CP936 cannot hold").arg(input).arg(i + 1));
        bytes += *encoded + "\r\n";
    }

    QSaveFile target(output);
    // QSaveFile replaces the output only on commit, so a failed write leaves an earlier file
    // intact.
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        return Fail(QStringLiteral("cannot write ") + output);
    return 0;
}
