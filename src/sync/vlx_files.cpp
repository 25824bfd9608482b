/*
 * Turns calls about files, photos, activity records and e-mails into HTTP requests on one
 * logged-in session and maps the answers to a bool, an error text and, for files, a status code.
 * The methods share one pattern: clear the results, Prepare the session's request, add parameters
 * or a body, execute, then judge the status. Request and response belong to the session, so an
 * answer must be used before the next request starts, and options such as LargeTransfer or IfMatch
 * are set after Prepare. Downloads collect in lists of TVLXFiles; uploads leave their versions and
 * the sent document there for the caller.
 */
#include "sync/vlx_files.h"

#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "orm/base64_lines.h"
#include "orm/object_graph_writer.h"
#include "sync/sync_device.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace kirn {

namespace {

const QString kAccessToken = QStringLiteral("accessToken");
// These texts go into the queries and are also what upload and MultiInstallerModeFor compare with,
// so both uses must keep the same spelling.
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

QString boolText(bool value)
{
    return value ? kTrue : kFalse;
}

QString unbracedId(const QUuid &id)
{
    // Braces go only as a pair: "{ab}" becomes "ab", while "{ab" stays as it is.
    QString text = GuidToText(id);
    if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')))
        text = text.mid(1, text.size() - 2);
    return text;
}

QString jsonText(const OrderedJson &value)
{
    // A JSON string gives its bare content, without the quotes its JSON text would carry.
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : JsonToText(value);
}

// A version as an entity tag: quoted, with no quote inside.
QByteArray EntityTag(const QString &version)
{
    QString text = version;
    // A quote inside the version would end the tag early, so a"b is sent as "ab".
    text.remove(QLatin1Char('"'));
    return '"' + text.toUtf8() + '"';
}

// The version the answer's entity tag names, when it is one the device keeps.
QString UsableVersionOfEntityTag(const QByteArray &tag)
{
    const QString version = VersionOfEntityTag(tag);
    return IsUsableVersion(version) ? version : QString();
}

} // namespace

QString VersionOfEntityTag(const QByteArray &tag)
{
    // W/"abc" loses the weak prefix, then the quotes, and gives abc. The size check keeps a lone
    // quote from counting as both the opening and the closing one; a tag without quotes is taken
    // as it stands.
    QByteArray text = tag.trimmed();
    if (text.startsWith("W/"))
        text = text.mid(2);
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1, text.size() - 2);
    return QString::fromUtf8(text);
}

bool IsUsableVersion(const QString &version)
{
    if (version.isEmpty() || version.size() > kMaxVersionLength)
        return false;
    // Accepts codes 0x20 to 0x7E, so a line break (0x0A) or a letter such as "é" makes the whole
    // version unusable. A text of 200 characters still passes, one of 201 does not.
    return std::all_of(
        version.cbegin(), version.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

bool TVLXFiles::GetAssignedFiles(bool onlyOpenFiles, int &statusCode, QString &errorText)
{
    // files and fileVersions are matched by index, so they are emptied together.
    fileDescriptors.clear();
    files.clear();
    fileVersions.clear();
    errorText.clear();
    fSession.Prepare("GET", QStringLiteral("Files/AssignedFiles"));
    fSession.AddParam(kAccessToken, fSession.Token());
    fSession.AddParam(QStringLiteral("onlyOpenFiles"), boolText(onlyOpenFiles));
    if (!ExecuteReporting(fSession, errorText, false))
        return false;
    // Set only once an answer has arrived: a request that fails earlier leaves the caller's value,
    // which is why callers start it at 0.
    statusCode = fSession.restResponse().StatusCode;
    if (statusCode != 200)
        return ConventionResult(fSession.restResponse(), errorText);
    return ReadListAnswer(fSession.restResponse().JSONValue(), fileDescriptors, errorText);
}

QString TVLXFiles::MultiInstallerModeFor(const QString &fileType) const
{
    // Both checks run and the later one wins: a type holding "install" and "inspect" takes the
    // inspector setting. A device setting other than "false" counts as "true"; a type holding
    // neither word gives "false".
    const QString type = fileType.toLower();
    QString value = kFalse;
    if (type.contains(QLatin1String("install")))
        value = fSession.Device().IsMultiInstallerMode() == kFalse ? kFalse : kTrue;
    if (type.contains(QLatin1String("inspect")))
        value = fSession.Device().IsMultiInspectorMode() == kFalse ? kFalse : kTrue;
    return value;
}

bool TVLXFiles::GetFile(const QString &fileID, const QString &fileType, int &statusCode, QString &errorText)
{
    errorText.clear();
    fSession.Prepare("GET", QStringLiteral("Files/File"));
    fSession.AddParam(kAccessToken, fSession.Token());
    fSession.AddParam(QStringLiteral("id"), fileID);
    fSession.AddParam(QStringLiteral("enableMultiInstallerMode"), MultiInstallerModeFor(fileType));
    fSession.restRequest().LargeTransfer = true;
    if (!ExecuteReporting(fSession, errorText, false))
        return false;
    const TVLXRestResponse &response = fSession.restResponse();
    // Set before the body is judged, so that false together with 200 tells the caller that the
    // server answered with something that does not read. The download then leaves out this file
    // instead of fetching it again.
    statusCode = response.StatusCode;
    if (statusCode != 200)
        return ConventionResult(response, errorText);
    // The download names a file that does not read, and why, itself.
    if (!response.IsJSONObjectText())
        return false;
    // Body and version are appended as a pair, also when the version is empty, or the indexes of
    // the two lists would drift apart.
    files.append(response.RawBytes);
    fileVersions.append(VersionOfEntityTag(response.ETag));
    return true;
}

bool TVLXFiles::PostOrPutFile(TIBF_File &file, int &statusCode, QString &errorText, QString &fileID)
{
    return upload(file, false, statusCode, errorText, fileID);
}

bool TVLXFiles::PutFailedFile(TIBF_File &file, int &statusCode, QString &errorText, QString &fileID)
{
    return upload(file, true, statusCode, errorText, fileID);
}

bool TVLXFiles::upload(TIBF_File &file, bool failedBefore, int &statusCode, QString &errorText, QString &fileID)
{
    // Cleared before the early return below, so that a file needing no upload does not show the
    // versions or document of the one before.
    errorText.clear();
    serverVersionAtConflict.clear();
    serverVersionOfUpload.clear();
    sentDocument.clear();
    fileID = unbracedId(file.ID());
    SyncDevice &device = fSession.Device();
    const QString markAsDone = boolText(device.IsFileMarkedAsDone(file));
    const QString isFileChanged = boolText(device.IsFileMarkedAsChanged(file));
    // Nothing to send counts as success; statusCode keeps the caller's value and fileID is the
    // file's own identifier.
    if (markAsDone == kFalse && isFileChanged == kFalse)
        return true;

    const QString format = failedBefore
        ? QStringLiteral("Files/PutFailedFile?accessToken=%1&id=%2&markAsDone=%3&isFileChanged=%4")
        : QStringLiteral("Files/PostOrPutFile?accessToken=%1&id=%2&markAsDone=%3&isFileChanged=%4");
    // One pass of arg: a "%2B" inside the encoded token must stay as it is.
    fSession.Prepare(failedBefore ? "PUT" : "POST",
        format.arg(fSession.EncodedToken(), http::EncodeQueryValue(fileID), markAsDone, isFileChanged));
    // A stored version that is not usable (kept before versions were checked) names none: it
    // never reaches a header.
    if (const QString version = device.ServerVersionOf(file); IsUsableVersion(version))
        fSession.restRequest().IfMatch = EntityTag(version);
    fSession.restRequest().LargeTransfer = true;
    // Must come before the serialisation, so that what it changes in the file is part of the sent
    // document. A repeated upload of a failed file skips it.
    if (!failedBefore)
        device.ChangeAllItemStatesFromNewlyCreatedToActive(file);
    {
        // The block frees the writer and its string before the request runs; sentDocument holds
        // its own copy of the bytes.
        TVeltrinJsonSerializer writer;
        const std::string body = writer.ToJsonUtf8(&file);
        sentDocument = QByteArray(body.data(), qsizetype(body.size()));
        fSession.SetBody(sentDocument);
    }
    device.CopyGoesOut(file, sentDocument);

    QString failure;
    const bool answered = fSession.Execute(failure);
    // Drops the request's hold on the document whether or not an answer came; sentDocument still
    // has it.
    fSession.restRequest().Body.clear();
    if (!answered) {
        errorText = failedBefore ? kExceptionPrefix + failure + fSession.restResponse().Content()
                                 : QStringLiteral("REST Exception: ") + failure;
        return false;
    }
    const TVLXRestResponse &response = fSession.restResponse();
    statusCode = response.StatusCode;
    // A JSON object or array replaces the identifier set above: {"ID":"A7"} gives A7, while an
    // array or a missing or null "ID" leaves it empty. With another kind of answer the file's own
    // identifier stays.
    if (response.JSONValue().is_object() || response.JSONValue().is_array()) {
        fileID.clear();
        const OrderedJson &answer = response.JSONValue();
        if (answer.is_object()) {
            const auto id = answer.find("ID");
            if (id != answer.end() && !id->is_null())
                fileID = jsonText(*id);
        }
    }
    switch (statusCode) {
    case 200:
        serverVersionOfUpload = UsableVersionOfEntityTag(response.ETag);
        return true;
    case 400:
        errorText = QStringLiteral("File upload failed: ") + response.StatusText;
        return false;
    // A locked file returns true with an error text, so the caller must look at the status to tell
    // it from an accepted upload; serverVersionOfUpload stays empty.
    case 409:
        errorText = QStringLiteral("File is locked");
        return true;
    case kChangedOnServerStatus:
        serverVersionAtConflict = UsableVersionOfEntityTag(response.ETag);
        errorText = QStringLiteral("File changed on the server since it was downloaded");
        return false;
    default:
        // For other statuses the caller has only statusCode to go by.
        errorText.clear();
        return false;
    }
}

bool TVLXPhotos::GetPhoto(const QString &photoURI, QString &errorText, QByteArray &bytes)
{
    errorText.clear();
    // Emptied first, so that a failed call cannot leave the bytes of an earlier photo.
    bytes.clear();
    fSession.Prepare("GET", QStringLiteral("Photos/Photo"));
    fSession.AddParam(kAccessToken, fSession.Token());
    fSession.AddParam(QStringLiteral("photoURI"), photoURI);
    fSession.restRequest().LargeTransfer = true;
    if (!ExecuteReporting(fSession, errorText, true))
        return false;
    const TVLXRestResponse &response = fSession.restResponse();
    if (response.StatusCode != 200)
        return ConventionResult(response, errorText);
    if (!response.IsJSONObject())
        return UnreadableAnswer(response, '{', errorText);
    TVLXModel_Photo photo;
    JsonToObject(response.JSONValue(), photo);
    bytes = DecodeBase64Lines(photo.data);
    return true;
}

bool TVLXPhotos::PutPhoto(const QString &photoName, QString &errorText, const QByteArray &bytes)
{
    errorText.clear();
    // The token is written straight into the URL here, so it must be the encoded one; the GET
    // requests hand the plain token to AddParam.
    fSession.Prepare("PUT", QStringLiteral("Photos/Photo?accessToken=%1").arg(fSession.EncodedToken()));
    TVLXModel_Photo photo;
    photo.name = photoName;
    photo.data = EncodeBase64Lines(bytes);
    fSession.SetBody(photo);
    fSession.restRequest().LargeTransfer = true;
    if (!ExecuteReporting(fSession, errorText, true))
        return false;
    const int statusCode = fSession.restResponse().StatusCode;
    if (statusCode == 200 || statusCode == 409)
        return true;
    return ConventionResult(fSession.restResponse(), errorText);
}

bool TVLXPhotos::PutPhotoZip(const QString &zipFilePath, QString &errorText)
{
    errorText.clear();
    QFile zipFile(zipFilePath);
    // Checked before Prepare, so an unreadable archive leaves the session's request untouched.
    if (!zipFile.open(QIODevice::ReadOnly)) {
        errorText = kExceptionPrefix + QStringLiteral("Cannot read %1: %2").arg(zipFilePath, zipFile.errorString());
        return false;
    }
    // A fresh UUID (32 hex digits) makes it practically impossible for the boundary to occur
    // inside the archive's bytes. In the body each delimiter has two more dashes in front, and the
    // last one two behind; the header names the bare boundary.
    const QByteArray boundary = "----kirn" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray body;
    body += "--" + boundary + "\r\n";
    // A quote in the file name would end the quoted value early: a"b.zip is sent as a_b.zip.
    body += "Content-Disposition: form-data; name=\"file\"; filename=\""
        + QFileInfo(zipFilePath).fileName().toUtf8().replace('"', '_') + "\"\r\n";
    body += "Content-Type: application/zip\r\n\r\n";
    body += zipFile.readAll();
    // The line break before the closing delimiter belongs to the delimiter, not to the archive.
    body += "\r\n--" + boundary + "--\r\n";

    fSession.Prepare("PUT", QStringLiteral("Photos/PhotoZip?accessToken=%1").arg(fSession.EncodedToken()));
    fSession.SetBody(body, "multipart/form-data; boundary=" + boundary);
    fSession.restRequest().Accept = "*/*";
    fSession.restRequest().LargeTransfer = true;
    // The next request starts with the connection's default content type again: Prepare sets it.
    if (!ExecuteReporting(fSession, errorText, true))
        return false;
    const int statusCode = fSession.restResponse().StatusCode;
    if (statusCode == 200 || statusCode == 409)
        return true;
    return ConventionResult(fSession.restResponse(), errorText);
}

bool TVLXFileActivities::PutActivity(const QString &fileID, const QString &fileType, int activity, QString &errorText)
{
    errorText.clear();
    TVLXModel_ActivityDto record;
    record.userID = fSession.UserOID();
    record.fileID = fileID;
    // The moment the record is built, in UTC: a repeated call sends a later time.
    record.ActivityDateTime = DateTime::currentUtc();
    record.activity = activity;
    record.fileType = fileType;
    fSession.Prepare("PUT", QStringLiteral("FileActivities/Activity?accessToken=%1").arg(fSession.EncodedToken()));
    fSession.SetBody(record);
    // A failed record is reported as a failure; the run decides whether the stage may go on.
    if (!ExecuteReporting(fSession, errorText, true))
        return false;
    const int statusCode = fSession.restResponse().StatusCode;
    if (statusCode == 200)
        return true;
    // Gets a text of its own, so that a file unknown to the server can be told from other
    // refusals.
    if (statusCode == 404) {
        errorText = QStringLiteral("File not on core!");
        return false;
    }
    return ConventionResult(fSession.restResponse(), errorText);
}

bool TVLXEmails::PutEmail(const TVLXModel_Email &email, QString &errorText)
{
    errorText.clear();
    fSession.Prepare("PUT", QStringLiteral("Email?accessToken=%1").arg(fSession.EncodedToken()));
    fSession.SetBody(email);
    fSession.restRequest().LargeTransfer = true;
    if (!ExecuteReporting(fSession, errorText, true))
        return false;
    const int statusCode = fSession.restResponse().StatusCode;
    // Unlike the photo uploads, 409 is not taken as success here.
    if (statusCode == 200)
        return true;
    return ConventionResult(fSession.restResponse(), errorText);
}

} // namespace kirn
