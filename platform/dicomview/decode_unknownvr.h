// Attributes some writers store with the VR "UN" although the data dictionary knows them (Rows,
// Window Center, Rescale Slope, ...): read again with the dictionary's VR, as DCMTK does when it
// is told to convert unknown VRs.
#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcxfer.h>

class DcmDataset;

namespace dicomview {

// Converts the top-level "UN" elements of ds whose tag the dictionary knows with another VR (not
// a sequence); elements that do not read as that VR stay as they are.
void ConvertUnknownVrs(DcmDataset* ds, E_TransferSyntax xfer);

} // namespace dicomview
