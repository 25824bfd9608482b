// The base copy of each case file, kept so that this device's edits and another device's can be
// merged: the server's copy this device's copy was last made from (downloaded, or accepted at an
// upload) and the server's version of it, written with the file in the same commit, read only
// when a merge needs it. Beside it, the values this device sent that the server still holds (its
// removals among them), so that the device learns when a person's choice on another device
// replaced or undid one of them, and the copies it sent whose answers it has not had.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace kirn {

class TIBF_File;
class TVOFileBaseCopy;

// The file's base copy; none when the device keeps none (a file made here, or downloaded before
// the device kept base copies). Loaded from the store on demand.
TVOFileBaseCopy *BaseCopyOfFile(const QUuid &fileID);

// A copy of the server's was stored as the file: it is the base from now on, and no choice is
// pending. Returns, in words, each value this device had sent that a person's choice on another
// device replaced in this copy. Saves nothing: the caller's commit stores it.
QStringList KeepDownloadedBaseCopy(TIBF_File &file, const QString &version, const QByteArray &document);
// The server accepted `sent`, this device's copy, as `version`: it is the base from now on, and
// the values this device changed since the last base are listed as sent. Saves nothing.
void KeepUploadedBaseCopy(const QUuid &fileID, const QString &version, const QByteArray &sent);
// This device is about to send `document` as its copy of the file: kept (by its digest, stored at
// once) until the base copy changes, so that a copy the server took while its answer was lost is
// known again as this device's own. Nothing is kept for a file without a base copy.
void RememberCopyGoingOut(const QUuid &fileID, const QByteArray &document);
// The server refused that copy: it is not the server's. Saves nothing.
void ForgetCopyGoingOut(const QUuid &fileID, const QByteArray &document);
// Whether the server's copy is one this device sent since its base copy, its answer lost.
bool IsCopyThisDeviceSent(const QUuid &fileID, const QByteArray &serverCopy);
bool HasCopiesGoingOut(const QUuid &fileID);
// Inside the caller's transaction.
void RemoveBaseCopies(const QList<QUuid> &fileIDs);

// The file's document as this device writes it for the server.
QByteArray DocumentOfFile(TIBF_File &file);
// A document of the server's as this device would write it after storing it (read into objects
// that belong to no store): a value that did not change then reads alike in every copy. Empty
// when the text holds no file; a document that does not read raises.
QByteArray NormalizedFileDocument(const QByteArray &document);

} // namespace kirn
