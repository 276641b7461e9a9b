/*
 * Replaces elements of unknown VR by writing each one out again as a small implicit VR stream and
 * letting DCMTK parse it. Such a stream carries no VR, so the parser has to take it from the
 * dictionary. ConvertUnknownVrs selects the elements and Reread does the round trip, leaving the
 * original in place when it fails.
 */
#include "dicomview/decode_unknownvr.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcistrmb.h>

#include <vector>

namespace dicomview {
namespace {

void PutWord(std::vector<Uint8>& out, Uint32 v, int bytes, bool bigEndian)
{
    // 0x0028 in two bytes becomes 28 00 in little-endian order and 00 28 in big-endian.
    for (int i = 0; i < bytes; ++i)
        out.push_back(Uint8(v >> (8 * (bigEndian ? bytes - 1 - i : i))));
}

// The element read from its tag, length and value bytes in an implicit VR encoding, where the
// dictionary gives the VR; null when it does not read.
DcmElement* Reread(const DcmTagKey& tag, const Uint8* value, Uint32 length, bool bigEndian)
{
    std::vector<Uint8> bytes;
    PutWord(bytes, tag.getGroup(), 2, bigEndian);
    PutWord(bytes, tag.getElement(), 2, bigEndian);
    PutWord(bytes, length, 4, bigEndian);
    bytes.insert(bytes.end(), value, value + length);
    DcmInputBufferStream in;
    in.setBuffer(bytes.data(), offile_off_t(bytes.size()));
    // Marks the buffer as the whole input, so the parser does not wait for more.
    in.setEos();
    DcmDataset read;
    read.transferInit();
    const OFCondition c = read.read(in, bigEndian ? EXS_BigEndianImplicit : EXS_LittleEndianImplicit);
    read.transferEnd();
    if (c.bad() || read.card() != 1)
        return nullptr;
    // remove() hands the element over, so it outlives the temporary dataset and has to be deleted
    // here when it is still unknown.
    DcmElement* e = read.remove(0ul);
    if (e && (e->ident() == EVR_UN || e->ident() == EVR_UNKNOWN || e->ident() == EVR_UNKNOWN2B)) {
        delete e;
        return nullptr;
    }
    return e;
}

} // namespace

void ConvertUnknownVrs(DcmDataset* ds, E_TransferSyntax xfer)
{
    // The value bytes are in the file's byte order, so the tag and length are written in the same
    // one.
    const bool bigEndian = DcmXfer(xfer).getByteOrder() == EBO_BigEndian;
    for (unsigned long i = 0; i < ds->card(); ++i) {
        DcmElement* e = ds->getElement(i);
        if (!e || e->ident() != EVR_UN)
            continue;
        const DcmTagKey key = e->getTag();
        const DcmTag known(key); // looked up in the dictionary
        const DcmEVR vr = known.getEVR();
        if (vr == EVR_UN || vr == EVR_UNKNOWN || vr == EVR_UNKNOWN2B || vr == EVR_SQ || key == DCM_PixelData)
            continue;
        Uint8* value = nullptr;
        const Uint32 length = e->getLength();
        if (length > 0 && (e->getUint8Array(value).bad() || !value))
            continue;
        // An empty element may have no value pointer. This gives Reread a valid address from which
        // it copies zero bytes.
        static const Uint8 kNone = 0;
        if (DcmElement* converted = Reread(key, value ? value : &kNone, length, bigEndian))
            ds->insert(converted, true); // replaces e, at the same place
    }
}

} // namespace dicomview
