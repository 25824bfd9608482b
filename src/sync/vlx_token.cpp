/*
 * Carries out calls to the REST service over one shared request and one shared response. A call
 * runs Prepare, then AddParam or SetBody where needed, then Execute, which builds the URL, sends
 * it and stores the answer. GetToken fills the token and user id that the later profile calls
 * send, so a login comes first. Execute itself fails on a missing answer, a redirect or a status
 * of 500 or above; another status such as 404 counts as success there and is left to the operation
 * to judge.
 */
#include "sync/vlx_token.h"

#include "helpers/log.h"
#include "sync/json_shape.h"
#include "sync/sync_device.h"
#include "sync/vlx_token_models.h"

#include <QRegularExpression>

namespace kirn {

namespace {

const QByteArray kJsonContentType = "application/json";

} // namespace

const OrderedJson &TVLXRestResponse::JSONValue() const
{
    // Parsing waits for the first call and m_json keeps the result until Reset, so the returned
    // reference must not be held across the next Execute. If parsing raises, m_json stays empty
    // and a later call parses again.
    if (!m_json) {
        auto parsed = BytesToJsonOrDiscarded(std::string_view(RawBytes.constData(), size_t(RawBytes.size())));
        m_json = std::make_unique<OrderedJson>(std::move(parsed));
    }
    return *m_json;
}

bool TVLXRestResponse::IsJSONObjectText() const
{
    // A value that is already parsed answers directly; otherwise the text check leaves m_json
    // unset.
    if (m_json)
        return m_json->is_object();
    return IsJsonTextOf(std::string_view(RawBytes.constData(), size_t(RawBytes.size())), '{');
}

void TVLXRestResponse::Reset(int statusCode, const QString &statusText, const QString &statusLine, QByteArray body)
{
    StatusCode = statusCode;
    StatusText = statusText;
    StatusLine = statusLine;
    RawBytes = std::move(body);
    // The two headers are not parameters, so Execute sets them after this call. Without dropping
    // m_json, JSONValue would return the parsed value of the previous answer.
    ETag.clear();
    Date.clear();
    m_json.reset();
}

// The device is held as a plain pointer that is not owned here, so it must outlive the connection.
TVLXToken::TVLXToken(const QString &serverAddress, SyncDevice *device)
    : m_baseURL(serverAddress)
    , m_serviceURL(serverAddress + QStringLiteral("/vlx/v1/"))
    , m_device(device ? device : &ApplicationSyncDevice())
{
    const QString certificateFile = m_device->TrustedCertificateFile();
    if (!certificateFile.isEmpty()) {
        // A certificate problem is logged and kept in m_certificateError, but it does not stop the
        // connection from being made.
        m_clientSettings.extraCaCertificates = http::ReadPemCertificates(certificateFile, &m_certificateError);
        if (!m_certificateError.isEmpty())
            Log(ltExcept, m_certificateError);
    }
    Prepare("GET", QString());
}

TVLXToken::~TVLXToken() = default;

void TVLXToken::Prepare(const QByteArray &method, const QString &resource)
{
    // The request object is reused, so an IfMatch or LargeTransfer left from the last call would
    // go out with this one. Set such fields through restRequest after Prepare, not before.
    m_request.Method = method;
    m_request.Resource = resource;
    m_request.Params.clear();
    m_request.Body.clear();
    m_request.ContentType = kJsonContentType;
    m_request.Accept.clear();
    m_request.IfMatch.clear();
    m_request.LargeTransfer = false;
    m_lastFailedForGood = false;
}

void TVLXToken::AddParam(const QString &name, const QString &value)
{
    m_request.Params.append({ name, value });
}

void TVLXToken::SetBody(const ReflectedObject &dto)
{
    SetBody(ObjectToJsonString(dto).toUtf8());
}

void TVLXToken::SetBody(const QByteArray &body, const QByteArray &contentType)
{
    m_request.Body = body;
    m_request.ContentType = contentType;
}

QString TVLXToken::EncodedToken() const
{
    return http::EncodeQueryValue(fToken);
}

bool TVLXToken::Execute(QString &failure)
{
    QString url = m_serviceURL + m_request.Resource;
    // Names and values are encoded here, so callers pass them raw: accessToken "abc" and id "7"
    // give "Users/User?accessToken=abc&id=7". A resource that already carries a query, as in
    // UpdateUser, must not be combined with Params, because the first parameter adds another '?'.
    for (qsizetype i = 0; i < m_request.Params.size(); ++i) {
        url += QLatin1Char(i == 0 ? '?' : '&');
        url += http::EncodeQueryValue(m_request.Params.at(i).first) + QLatin1Char('=')
            + http::EncodeQueryValue(m_request.Params.at(i).second);
    }
    http::Request request;
    request.method = m_request.Method;
    request.url = url;
    request.body = m_request.Body;
    // Only a request with a body says what its body is.
    if (!m_request.Body.isEmpty() || m_request.Method == "POST" || m_request.Method == "PUT")
        request.contentType = m_request.ContentType;
    request.accept = m_request.Accept;
    request.ifMatch = m_request.IfMatch;
    request.large = m_request.LargeTransfer;
    request.cancellation = &m_cancellation;
    http::Response response = http::Send(request, m_clientSettings);
    m_lastFailedForGood = false;
    if (!response.answered) {
        // Status 0 and an empty body replace the previous answer, so restResponse cannot show it
        // as the result of this call.
        m_response.Reset(0, QString(), QString(), QByteArray());
        failure = response.errorMessage;
        m_lastFailedForGood = response.final;
        return false;
    }
    // A redirect is not followed: the program talks to the address it was given, and the token
    // in the query must not travel elsewhere. The target is named by its host alone.
    if (response.statusCode >= 300 && response.statusCode < 400) {
        m_response.Reset(response.statusCode, response.reasonPhrase, response.statusLine, QByteArray());
        const QString host = http::HostOfAddress(response.location);
        failure = QStringLiteral("The server redirected the request (%1) to %2; the program does not follow "
                                 "redirects: check the server address")
                      .arg(response.statusLine,
                          host.isEmpty() ? QStringLiteral("another address of the same server") : host);
        m_lastFailedForGood = true;
        return false;
    }
    m_response.Reset(response.statusCode, response.reasonPhrase, response.statusLine, std::move(response.body));
    m_response.ETag = response.etag;
    m_response.Date = response.date;
    // The answer is stored before this test, so its body stays available, and ExecuteReporting can
    // append it to the error text. m_lastFailedForGood stays false: a repeat of the request may
    // succeed.
    if (response.statusCode >= 500) {
        failure = response.statusLine;
        return false;
    }
    return true;
}

bool ExecuteReporting(TVLXToken &session, QString &errorText, bool withBody)
{
    QString failure;
    if (session.Execute(failure))
        return true;
    errorText = kExceptionPrefix + failure;
    if (withBody)
        errorText += session.restResponse().Content();
    return false;
}

bool IsCredentialsRejection(int statusCode, const QString &answer)
{
    if (statusCode == 401)
        return true;
    // Some servers refuse a login with another status of the client's fault and say why in words.
    static const QRegularExpression kRefusal(
        QStringLiteral("invalid\\s+(user\\s*(name)?|username)\\s+(or|and)\\s+password"),
        QRegularExpression::CaseInsensitiveOption);
    // A 400 answer with "Invalid user name or password" is a rejection; a 403 answer with "Account
    // locked" is not, and a 500 never is, whatever its text.
    return statusCode >= 400 && statusCode < 500 && kRefusal.match(answer).hasMatch();
}

bool ConventionResult(const TVLXRestResponse &response, QString &errorText)
{
    // The result is a constant false so that an operation can set the text and leave in one return
    // statement.
    errorText = response.StatusCode == 401 ? kInvalidCredentialsText
                                           : QStringLiteral("The server answered ") + response.StatusLine;
    return false;
}

bool UnreadableAnswer(const TVLXRestResponse &response, char expected, QString &errorText)
{
    errorText = UnreadableAnswerText(response.JSONValue(), expected);
    return false;
}

bool TVLXToken::GetToken(const QString &userName, const QString &password, int &statusCode, QString &errorText)
{
    errorText.clear();
    // The old token is dropped before anything is sent, so a login that fails at any later step
    // leaves Token() empty.
    fToken.clear();
    m_credentialsRejected = false;
    Prepare("POST", QStringLiteral("Tokens/Token"));
    TVLXModel_TokenRequestCredentials credentials;
    credentials.userName = userName;
    credentials.passWord = password;
    SetBody(credentials);
    QString failure;
    // On this path `statusCode` keeps the value the caller passed in, even when the server
    // answered 500 or above. The same holds in GetUser.
    if (!Execute(failure)) {
        errorText = kExceptionPrefix + failure;
        return false;
    }
    statusCode = m_response.StatusCode;
    // A refused login always says why: the rejected credentials, else what the server answered.
    if (statusCode != 200) {
        // Flag and text are decided separately: a 400 answer that refuses the credentials in words
        // sets the flag, while the text shows the status line.
        m_credentialsRejected = IsCredentialsRejection(statusCode, m_response.Content());
        errorText = statusCode == 401 ? kInvalidCredentialsText
                                      : QStringLiteral("The server answered the login with ") + m_response.StatusLine;
        return false;
    }
    if (!m_response.IsJSONObject()) {
        errorText = QStringLiteral("The server's answer to the login could not be read.");
        return false;
    }
    TVLXModel_Token answer;
    JsonToObject(m_response.JSONValue(), answer);
    fToken = answer.token;
    fUserID = answer.userID;
    fFullName = answer.fullName;
    return true;
}

bool TVLXToken::DeleteToken()
{
    Prepare("DELETE", QStringLiteral("Tokens/Token"));
    AddParam(QStringLiteral("accessToken"), fToken);
    QString failure;
    return Execute(failure) && m_response.StatusCode == 200;
}

bool TVLXToken::GetUser(int &statusCode, QString &errorText)
{
    errorText.clear();
    Prepare("GET", QStringLiteral("Users/User"));
    AddParam(QStringLiteral("accessToken"), fToken);
    AddParam(QStringLiteral("id"), fUserID);
    QString failure;
    if (!Execute(failure)) {
        errorText = kExceptionPrefix + failure;
        return false;
    }
    statusCode = m_response.StatusCode;
    if (statusCode == 404) {
        errorText = QStringLiteral("Username data not found!");
        return false;
    }
    if (statusCode != 200)
        return ConventionResult(m_response, errorText);
    if (!m_response.IsJSONObject())
        return UnreadableAnswer(m_response, '{', errorText);
    // The profile is read into a new object and swapped in last, so a failure before that keeps
    // the earlier one. The swap deletes the old object, and pointers obtained from User() before
    // it become invalid.
    auto user = std::make_unique<TVLXModel_User>();
    JsonToObject(m_response.JSONValue(), *user);
    fUser = std::move(user);
    return true;
}

bool TVLXToken::UpdateUser(int &statusCode, QString &errorText)
{
    errorText.clear();
    // The current profile is fetched first because the whole record is sent back: only
    // ExternalSystemUserID is changed in it. GetUser also leaves its own GET request behind, so
    // Prepare has to run again before the POST.
    if (!GetUser(statusCode, errorText))
        return false;
    fUser->ExternalSystemUserID = m_device->ExternalSystemUserID();
    Prepare("POST", QStringLiteral("Users/User?accessToken=%1").arg(EncodedToken()));
    SetBody(*fUser);
    QString failure;
    if (!Execute(failure)) {
        errorText = kExceptionPrefix + failure;
        return false;
    }
    statusCode = m_response.StatusCode;
    if (statusCode != 200)
        return ConventionResult(m_response, errorText);
    // The device is told only after a 200 answer; a failed write leaves it uninformed.
    m_device->ExternalSystemUserIDWritten();
    return true;
}

} // namespace kirn
