/*
 * Checks that the navigation header shows the title Client and the company of the file's client,
 * with an empty subtitle when the file has no client or there is no file.
 */
#include "app/controls/nav_header_client_info.h"

#include "app/controls/navigation_header.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(NavHeaderClientInfoTest, TheHeaderNamesTheClientsCompany)
{
    TIBF_ClientInfo client;
    client.SetCompany(QStringLiteral("Acme Bakery"));
    TIBF_File withClient;
    withClient.SetClientInfo(&client);
    TIBF_File withoutClient;
    const struct {
        const TIBF_File *file;
        QString subtitle;
    } cases[] = {
        { &withClient, "Acme Bakery" },
        { &withoutClient, "" },
        { nullptr, "" },
    };
    for (const auto &c : cases) {
        TNavigationHeader header;
        // Text from an earlier file; the empty results prove that it is overwritten and not merely
        // left alone.
        header.lblSubTitle->setText(QStringLiteral("old"));
        FillNavHeaderWithClientInfo(&header, c.file);
        EXPECT_EQ(header.lblTitle->text(), "Client");
        EXPECT_EQ(header.lblSubTitle->text(), c.subtitle);
    }
}

} // namespace
} // namespace kirn
