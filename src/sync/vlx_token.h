// The connection to the organisation's REST service below "<server address>/vlx/v1/": login,
// logout and the user's profile, and the one request and response that every resource class
// created on the connection sends through. One thread at a time uses a connection.
#pragma once

#include "model/json/json_marshaller.h"
#include "model/json/vlx_model_user.h"
#include "platform/http/http_client.h"
#include "sync/list_answer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace kirn {

class SyncDevice;

// The request being prepared: method, resource path (relative to the service address, for POST
// and PUT with its query), query parameters of GET and DELETE in order, and the body.
struct TVLXRestRequest {
    QByteArray Method;
    QString Resource;
    QList<QPair<QString, QString>> Params;
    QByteArray Body;
    QByteArray ContentType;
    QByteArray Accept;
    // The entity tag the server's copy must still carry ("If-Match"); empty: no condition.
    QByteArray IfMatch;
    // A document, an archive or an upload: the large deadline of the HTTP client applies.
    bool LargeTransfer = false;
};

// The answer to the last request.
class TVLXRestResponse {
public:
    int StatusCode = 0;
    QString StatusText;
    QString StatusLine;
    QByteArray RawBytes;
    // The "ETag" header: the version of the resource as the server holds it; empty without one.
    QByteArray ETag;
    // The "Date" header: the server's clock when it answered; empty without one.
    QByteArray Date;

    // The body as text (UTF-8).
    QString Content() const { return QString::fromUtf8(RawBytes); }
    // The body parsed as JSON; discarded when it is not JSON. Parsed once per answer. Raises
    // JsonReadError for a body nested deeper than any answer of the server.
    const OrderedJson &JSONValue() const;
    bool IsJSONObject() const { return JSONValue().is_object(); }
    bool IsJSONArray() const { return JSONValue().is_array(); }
    // Whether the body is a JSON object, checked without building its parsed value: for a body
    // that is only passed on as text (a downloaded file).
    bool IsJSONObjectText() const;

    void Reset(int statusCode, const QString &statusText, const QString &statusLine, QByteArray body);

private:
    mutable std::unique_ptr<OrderedJson> m_json;
};

// The error texts every call shares.
inline const QString kInvalidCredentialsText = QStringLiteral("Username or Password is invalid!");
inline const QString kExceptionPrefix = QStringLiteral("Exception: ");

class TVLXToken {
public:
    // `device` answers what the calls read of the device; none: the running program's.
    explicit TVLXToken(const QString &serverAddress, SyncDevice *device = nullptr);
    ~TVLXToken();
    TVLXToken(const TVLXToken &) = delete;
    TVLXToken &operator=(const TVLXToken &) = delete;

    bool GetToken(const QString &userName, const QString &password, int &statusCode, QString &errorText);
    // Whether the last GetToken was refused because the server does not accept the user name and
    // password (401, or an answer saying so); a login that got no answer, or a failure of the
    // server, says nothing about them.
    bool CredentialsRejected() const { return m_credentialsRejected; }
    // True exactly when the server answered 200; the token is kept either way.
    bool DeleteToken();
    bool GetUser(int &statusCode, QString &errorText);
    bool UpdateUser(int &statusCode, QString &errorText);

    const QString &Token() const { return fToken; }
    const QString &UserOID() const { return fUserID; }
    const QString &FullName() const { return fFullName; }
    TVLXModel_User *User() const { return fUser.get(); }
    const QString &baseURL() const { return m_baseURL; }
    const QString &serviceURL() const { return m_serviceURL; }

    // ---- shared by the resource classes ----

    // Sets method and resource anew and removes parameters, body, accept and condition headers of
    // the last call; the content type returns to "application/json" and the transfer to an
    // ordinary one.
    void Prepare(const QByteArray &method, const QString &resource);
    // A query parameter of a GET or DELETE, encoded when sent.
    void AddParam(const QString &name, const QString &value);
    void SetBody(const ReflectedObject &dto);
    void SetBody(const QByteArray &body, const QByteArray &contentType = "application/json");
    // The token as it goes into a path's query text.
    QString EncodedToken() const;
    // Sends the prepared request and waits. False when no answer was taken, when the answer
    // redirects (redirects are not followed) or when its status is 500 or above; `failure` is then
    // the client's message, what the redirect names, or the answer's status line.
    bool Execute(QString &failure);
    // The last request's failure cannot change when it is sent again: its answer was too large,
    // not readable, a redirect, or it was cancelled. Cleared by Prepare.
    bool LastRequestFailedForGood() const { return m_lastFailedForGood; }
    // Gives up the request in flight and every later one (any thread): each then fails at once
    // as cancelled, without being sent.
    void Cancel() { m_cancellation.cancel(); }
    bool IsCancelled() const { return m_cancellation.isCancelled(); }

    TVLXRestRequest &restRequest() { return m_request; }
    const TVLXRestResponse &restResponse() const { return m_response; }
    SyncDevice &Device() const { return *m_device; }
    // Time-outs and trusted certificates of the HTTP client.
    http::ClientSettings &ClientSettings() { return m_clientSettings; }

private:
    QString fToken;
    QString fUserID;
    QString fFullName;
    bool m_credentialsRejected = false;
    std::unique_ptr<TVLXModel_User> fUser;
    QString m_baseURL;
    QString m_serviceURL;
    SyncDevice *m_device;
    http::ClientSettings m_clientSettings;
    http::Cancellation m_cancellation;
    bool m_lastFailedForGood = false;
    QString m_certificateError;
    TVLXRestRequest m_request;
    TVLXRestResponse m_response;
};

// Whether a login's answer below 500 refuses the user name and password themselves.
bool IsCredentialsRejection(int statusCode, const QString &answer);

// The result of a status below 500 that the operation does not handle itself: false, with the
// invalid-credentials text for 401 and the answer's status line otherwise.
bool ConventionResult(const TVLXRestResponse &response, QString &errorText);

// The failure of a 200 answer that is not the JSON object ('{') or array ('[') asked for: false,
// with what is wrong with it.
bool UnreadableAnswer(const TVLXRestResponse &response, char expected, QString &errorText);

// Sends the session's prepared request; when no answer arrived or its status is 500 or above,
// sets the error text to "Exception: ", the client's message or the status line and, with
// `withBody`, the answer's body text, and returns false.
bool ExecuteReporting(TVLXToken &session, QString &errorText, bool withBody);

} // namespace kirn
