#include "dicomview/decode_codecs.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>

#include <mutex>

namespace dicomview {

void RegisterDecoders()
{
    // Each registration is itself idempotent; the once-flag keeps concurrent first opens safe.
    // The codecs stay registered until the process ends: other users of DCMTK in the process
    // (the workstation) may rely on them too.
    static std::once_flag once;
    std::call_once(once, [] {
        DJDecoderRegistration::registerCodecs();
        DJLSDecoderRegistration::registerCodecs();
        DcmRLEDecoderRegistration::registerCodecs();
    });
}

} // namespace dicomview
