#include "text/cp936.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One conversion descriptor per thread and direction: iconv_t carries shift state and must not be
// shared between threads, and opening one costs far more than converting a settings value.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle()
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& Encoder()
{
    thread_local Converter c("CP936", "UTF-16LE");
    return c;
}

Converter& Decoder()
{
    thread_local Converter c("UTF-16LE", "CP936");
    return c;
}

bool IsAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

namespace ansi {

std::optional<QByteArray> Encode(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    Converter& conv = Encoder();
    if (!conv.valid())
        return std::nullopt;
    iconv_t cd = conv.handle();

    // QString holds UTF-16 in host order; this system runs on little-endian machines only.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "UTF-16LE input assumes a little-endian host");
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    QByteArray out(text.size() * 2, Qt::Uninitialized); // CP936 needs at most 2 bytes per UTF-16 unit
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    // Any failure (unmappable character, lone surrogate) refuses the whole text: a settings value
    // must never be stored with characters silently replaced.
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != 0 || inLeft != 0)
        return std::nullopt;
    out.truncate(outPtr - out.data());
    return out;
}

QString Decode(const QByteArray& bytes)
{
    if (IsAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    Converter& conv = Decoder();
    if (!conv.valid())
        return QString(bytes.size(), QChar::ReplacementCharacter);
    iconv_t cd = conv.handle();

    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    QString out(bytes.size(), Qt::Uninitialized); // at most one UTF-16 unit per byte
    char* outBase = reinterpret_cast<char*>(out.data());
    char* outPtr = outBase;
    size_t outLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG || outLeft < 2)
            break; // cannot happen with the sizing above; stop rather than overrun
        // An invalid sequence costs one byte, so a bad lead byte does not swallow the next
        // character; a sequence cut off at the end becomes one replacement character.
        const bool incomplete = (errno == EINVAL);
        const char16_t fffd = 0xFFFD;
        std::memcpy(outPtr, &fffd, 2);
        outPtr += 2;
        outLeft -= 2;
        if (incomplete)
            break;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.truncate((outPtr - outBase) / 2);
    return out;
}

QString Decode(const char* bytes)
{
    return bytes ? Decode(QByteArray(bytes)) : QString();
}

int WholeCharPrefix(const QByteArray& bytes, int maxBytes)
{
    const qsizetype limit = qMin<qsizetype>(bytes.size(), maxBytes);
    qsizetype i = 0;
    while (i < limit) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const qsizetype len = (b >= 0x81 && b <= 0xFE) ? 2 : 1;
        if (i + len > limit)
            break;
        i += len;
    }
    return int(i);
}

} // namespace ansi
