/*
 * Allocates, measures and frees length-prefixed strings. The pointer handed out sits four bytes
 * into the malloc block, so measuring and freeing both step back over the prefix. An atomic
 * counter rises with each successful allocation and falls with each non-null free.
 */
#include "com/com.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

// Layout: [uint32 byte length][length/2 UTF-16 units][NUL]; a BSTR points at the first unit.
namespace {
std::atomic<long> gLive{0};
constexpr uint32_t kMaxLength = UINT32_MAX / sizeof(OLECHAR) - 1; // the byte length must fit the prefix
}

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length)
{
    if (length > kMaxLength)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + (size_t(length) + 1) * sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t bytes = length * uint32_t(sizeof(OLECHAR));
    std::memcpy(block, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
    // A null text yields a zeroed buffer of the asked length, for the caller to fill.
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    gLive.fetch_add(1, std::memory_order_relaxed);
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    uint32_t length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    if (!text)
        return;
    std::free(reinterpret_cast<char*>(text) - sizeof(uint32_t));
    gLive.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof(uint32_t), sizeof bytes);
    // The prefix leaves out the NUL: three units store 6 and read back as 3, even when one of them
    // is NUL.
    return bytes / sizeof(OLECHAR);
}

BSTR BstrFromQString(const QString& text)
{
    // Passing the size keeps embedded NULs, at which SysAllocString would stop.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), uint32_t(text.size()));
}

QString QStringFromBstr(BSTR text)
{
    return text ? QString::fromUtf16(text, qsizetype(SysStringLen(text))) : QString();
}

long BstrLiveCount()
{
    return gLive.load(std::memory_order_relaxed);
}
