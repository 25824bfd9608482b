/*
 * Writes a fixed title and the client's company into an existing header; without a client the
 * subtitle is cleared, so no earlier company stays visible.
 */
#include "app/controls/nav_header_client_info.h"

#include "app/controls/navigation_header.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"

namespace kirn {

void FillNavHeaderWithClientInfo(TNavigationHeader *header, const TIBF_File *currentFile)
{
    header->lblTitle->setText(QStringLiteral("Client"));
    const TIBF_ClientInfo *client = currentFile != nullptr ? currentFile->ClientInfo() : nullptr;
    header->lblSubTitle->setText(client != nullptr ? client->Company() : QString());
}

} // namespace kirn
