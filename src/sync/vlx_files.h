// The server's resources for the user's work: assigned files (list, download, upload), photos,
// activity records and e-mails. Each object is made on a logged-in connection and must not
// outlive it.
#pragma once

#include "sync/vlx_file_models.h"
#include "sync/vlx_token.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kirn {

class TIBF_File;

// A server's version of a file that the device keeps and names again in a request header: at most
// kMaxVersionLength printable characters. Another text from the server (with a line break, or
// thousands of characters long) is never kept or sent.
inline constexpr int kMaxVersionLength = 200;
bool IsUsableVersion(const QString &version);
// The version an entity tag (an "ETag" header) names, usable or not; a weak tag names its version
// as well.
QString VersionOfEntityTag(const QByteArray &tag);

class TVLXFiles {
public:
    explicit TVLXFiles(TVLXToken &session)
        : fSession(session)
    {
    }

    // Clears both lists, then fills the descriptors.
    bool GetAssignedFiles(bool onlyOpenFiles, int &statusCode, QString &errorText);
    // Appends the whole body of the file's JSON object to `files`, as received.
    bool GetFile(const QString &fileID, const QString &fileType, int &statusCode, QString &errorText);
    // Uploads the file when it is marked done or changed; `fileID` returns what the server names
    // it ("ID" of the answer), else the file's own identifier without braces.
    bool PostOrPutFile(TIBF_File &file, int &statusCode, QString &errorText, QString &fileID);
    // The upload of a file that failed before, kept aside by the server.
    bool PutFailedFile(TIBF_File &file, int &statusCode, QString &errorText, QString &fileID);
    // Both uploads name the server's version that the device's copy was made from ("If-Match"),
    // when the device knows it; a server whose copy changed since answers 412 and keeps its copy.
    // The upload then returns false with `kChangedOnServerStatus` as status, and
    // `serverVersionAtConflict` holds the version the server has now (its "ETag"; empty when it
    // names none, or none that is usable).
    static constexpr int kChangedOnServerStatus = 412;
    QString serverVersionAtConflict;
    // The version the server gives the copy it accepted (the answer's "ETag"); empty when the
    // answer names none (or none that is usable) or no request was needed.
    QString serverVersionOfUpload;
    // The document the last upload sent; empty when no request was needed.
    QByteArray sentDocument;

    // "true" or "false" for the download of a file of this type.
    QString MultiInstallerModeFor(const QString &fileType) const;

    JsonArray<TVLXModel_FileDescriptor> fileDescriptors;
    // The bodies stay UTF-8: the store reads them as JSON bytes, so no text copy is ever made.
    QList<QByteArray> files;
    // The version of each of `files` as its answer named it ("ETag"), usable or not; empty where it
    // named none.
    QStringList fileVersions;

private:
    bool upload(TIBF_File &file, bool failedBefore, int &statusCode, QString &errorText, QString &fileID);

    TVLXToken &fSession;
};

class TVLXPhotos {
public:
    explicit TVLXPhotos(TVLXToken &session)
        : fSession(session)
    {
    }
    bool GetPhoto(const QString &photoURI, QString &errorText, QByteArray &bytes);
    // 409 (the server has it already) counts as success.
    bool PutPhoto(const QString &photoName, QString &errorText, const QByteArray &bytes);
    bool PutPhotoZip(const QString &zipFilePath, QString &errorText);

private:
    TVLXToken &fSession;
};

class TVLXFileActivities {
public:
    explicit TVLXFileActivities(TVLXToken &session)
        : fSession(session)
    {
    }
    // Activity 0: downloaded to the device; 1: uploaded from it. Any failure returns false.
    bool PutActivity(const QString &fileID, const QString &fileType, int activity, QString &errorText);

private:
    TVLXToken &fSession;
};

class TVLXEmails {
public:
    explicit TVLXEmails(TVLXToken &session)
        : fSession(session)
    {
    }
    bool PutEmail(const TVLXModel_Email &email, QString &errorText);

private:
    TVLXToken &fSession;
};

} // namespace kirn
