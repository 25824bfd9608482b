// The navigation header of the client screens: "Client" over the client's company.
#pragma once

namespace kirn {

class TIBF_File;
class TNavigationHeader;

// The subtitle is the company of the file's client record (empty without a file or record).
void FillNavHeaderWithClientInfo(TNavigationHeader *header, const TIBF_File *currentFile);

} // namespace kirn
