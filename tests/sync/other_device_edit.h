// Another device of the same user, of an older kind that names no version: it takes the server's
// copy of a file, changes one piece of its text and uploads it, so that the server holds an edit
// the device under test has not seen.
#pragma once

#include "platform/http/http_client.h"
#include "test_server_process.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace kirn {

inline void OtherDeviceEdits(TestServerProcess &server, const QString &fileId, const QString &userName,
    const QString &password, const std::string &from, const std::string &to)
{
    std::string body = server.file(fileId).toStdString();
    const size_t at = body.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    body.replace(at, from.size(), to);
    httplib::Client client("127.0.0.1", server.port());
    const nlohmann::json credentials
        = { { "userName", userName.toStdString() }, { "passWord", password.toStdString() } };
    const auto login = client.Post("/vlx/v1/Tokens/Token", credentials.dump(), "application/json");
    ASSERT_TRUE(login && login->status == 200);
    const QString token = QString::fromStdString(nlohmann::json::parse(login->body).value("token", ""));
    const QString path = QStringLiteral("/vlx/v1/Files/PostOrPutFile?accessToken=%1&id=%2&markAsDone=false"
                                        "&isFileChanged=true")
                             .arg(http::EncodeQueryValue(token), fileId);
    const auto upload = client.Post(path.toStdString(), body, "application/json");
    ASSERT_TRUE(upload && upload->status == 200);
}

} // namespace kirn
