// A logged-in connection to a test server of its own, with a test device, for the REST client's
// tests.
#pragma once

#include "sync/vlx_token.h"
#include "test_server_process.h"
#include "test_sync_device.h"

#include <gtest/gtest.h>

#include <memory>

namespace kirn {

inline const QString kInstallerName = QStringLiteral("ina.installer");
inline const QString kInstallerPassword = QStringLiteral("Install&Pass+1");
inline const QString kSeedFile1 = QStringLiteral("F0000001-0000-4000-8000-000000000001");
inline const QString kSeedLockedFile = QStringLiteral("F0000004-0000-4000-8000-000000000004");
inline const QString kLightingProgram = QStringLiteral("{B0000000-0000-4000-8000-0000000000B1}");

struct RestSession {
    explicit RestSession(const QStringList &serverArguments = {})
        : server(serverArguments)
    {
    }

    // Connects and logs in as the installer; a test fails when that does not work.
    void login()
    {
        session = std::make_unique<TVLXToken>(server.url(), &device);
        int status = 0;
        QString error;
        ASSERT_TRUE(session->GetToken(kInstallerName, kInstallerPassword, status, error)) << error.toStdString();
    }

    TestServerProcess server;
    TestSyncDevice device;
    std::unique_ptr<TVLXToken> session;
};

} // namespace kirn
