// Another device of the same user, of an older kind that names no version: it takes the server's
// copy of a file, changes it and uploads it, so that the server holds an edit the device under
// test has not seen. It changes a piece of the text, or a value of an object of the copy.
#pragma once

#include "orm/json_value.h"
#include "platform/http/http_client.h"
#include "test_server_process.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <string>

namespace kirn {

// The other device's access token; empty when the login fails.
inline QString OtherDeviceLogsIn(httplib::Client &client, const QString &userName, const QString &password)
{
    const nlohmann::json credentials
        = { { "userName", userName.toStdString() }, { "passWord", password.toStdString() } };
    const auto login = client.Post("/vlx/v1/Tokens/Token", credentials.dump(), "application/json");
    EXPECT_TRUE(login && login->status == 200);
    if (!login || login->status != 200)
        return QString();
    return QString::fromStdString(nlohmann::json::parse(login->body).value("token", ""));
}

inline void OtherDeviceUploads(TestServerProcess &server, const QString &fileId, const QString &userName,
    const QString &password, const std::string &body)
{
    httplib::Client client("127.0.0.1", server.port());
    const QString token = OtherDeviceLogsIn(client, userName, password);
    ASSERT_FALSE(token.isEmpty());
    const QString path = QStringLiteral("/vlx/v1/Files/PostOrPutFile?accessToken=%1&id=%2&markAsDone=false"
                                        "&isFileChanged=true")
                             .arg(http::EncodeQueryValue(token), fileId);
    const auto upload = client.Post(path.toStdString(), body, "application/json");
    ASSERT_TRUE(upload && upload->status == 200);
}

// The other device sends a photo or a document's file under that name (replacing the server's).
inline void OtherDevicePutsPhoto(TestServerProcess &server, const QString &userName, const QString &password,
    const QString &name, const QByteArray &bytes)
{
    httplib::Client client("127.0.0.1", server.port());
    const QString token = OtherDeviceLogsIn(client, userName, password);
    ASSERT_FALSE(token.isEmpty());
    const nlohmann::json photo = { { "name", name.toStdString() }, { "data", bytes.toBase64().toStdString() } };
    const auto put = client.Put(
        QStringLiteral("/vlx/v1/Photos/Photo?accessToken=%1").arg(http::EncodeQueryValue(token)).toStdString(),
        photo.dump(), "application/json");
    ASSERT_TRUE(put && (put->status == 200 || put->status == 409));
}

inline void OtherDeviceEdits(TestServerProcess &server, const QString &fileId, const QString &userName,
    const QString &password, const std::string &from, const std::string &to)
{
    std::string body = server.file(fileId).toStdString();
    const size_t at = body.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    body.replace(at, from.size(), to);
    OtherDeviceUploads(server, fileId, userName, password, body);
}

// The first object of that "$typename" in the copy, depth first; none when there is none.
inline JsonValue *ObjectOfType(JsonValue &value, const std::string &typeName)
{
    if (value.isObject()) {
        const JsonValue *type = value.find("$typename");
        if (type && type->text == typeName)
            return &value;
        for (JsonMember &member : value.members)
            if (JsonValue *found = ObjectOfType(member.value, typeName))
                return found;
    } else if (value.isArray()) {
        for (JsonValue &element : value.elements)
            if (JsonValue *found = ObjectOfType(element, typeName))
                return found;
    }
    return nullptr;
}

// Sets a text member of an object (adding it when the copy lacks it).
inline void SetText(JsonValue &object, const std::string &key, const std::string &text)
{
    for (JsonMember &member : object.members) {
        if (member.key == key) {
            member.value = JsonValue();
            member.value.kind = JsonValue::Text;
            member.value.text = text;
            return;
        }
    }
    JsonMember added;
    added.key = key;
    added.value.kind = JsonValue::Text;
    added.value.text = text;
    object.members.push_back(std::move(added));
}

// The other device changes the server's copy as `change` says (the document keeps its repeated
// keys) and uploads it.
inline void OtherDeviceChanges(TestServerProcess &server, const QString &fileId, const QString &userName,
    const QString &password, const std::function<void(JsonValue &root)> &change)
{
    std::optional<JsonValue> copy = ParseJson(server.file(fileId));
    ASSERT_TRUE(copy && copy->isObject());
    change(*copy);
    OtherDeviceUploads(server, fileId, userName, password, copy->jsonText());
}

// The other device sets a text member of the first object of that type.
inline void OtherDeviceSets(TestServerProcess &server, const QString &fileId, const QString &userName,
    const QString &password, const std::string &typeName, const std::string &key, const std::string &text)
{
    OtherDeviceChanges(server, fileId, userName, password, [&](JsonValue &root) {
        JsonValue *object = ObjectOfType(root, typeName);
        ASSERT_NE(object, nullptr) << typeName;
        SetText(*object, key, text);
    });
}

} // namespace kirn
