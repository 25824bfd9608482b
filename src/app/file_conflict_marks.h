// Which copy of the server's a file on the device was made from, the mark of a file that was
// changed on this device and, meanwhile, on the server in ways that collide (such a file keeps its
// edit unsent until the person chooses), and the mark of a file whose copy could not be merged with
// the server's. Keeping or giving up the whole copy is the choice for a file the device holds no
// base copy of to merge with.
#pragma once

#include <QString>

#include <vector>

namespace kirn {

class TIBF_File;

// The server's version of the copy the device last downloaded; empty when the server named none.
QString ServerVersionOfFile(const TIBF_File *file);
// A fresh copy of the server's version arrived: it is the copy to compare with from now on, and
// no earlier disagreement is left. Saves nothing (the next commit stores it).
void SetServerVersionOfFile(const TIBF_File *file, const QString &version);
// The server accepted this device's copy and named the version it holds now: a copy the device
// still keeps (its new copy may come later, or not at all when the run is cut) was made from that
// version, not from the one it downloaded. An empty version changes nothing. Saves nothing: the
// stage's next commit stores it (the closing one, or the new login's after a failed file).
void UploadOfFileAccepted(const TIBF_File *file, const QString &version);

bool IsFileChangedOnBothSides(const TIBF_File *file);
// The file holds changes the server has not got: what the next synchronisation would send of it
// (its edits, its done mark), or an edit held back until the person chooses.
bool HoldsUnsentChanges(const TIBF_File *file);
// The server refused the device's copy because its own changed since the download; `serverVersion`
// is the version it holds now (empty when it did not say). Saves the settings row.
void MarkFileChangedOnBothSides(const TIBF_File *file, const QString &serverVersion);
// The stored files that are marked changed on both sides, in the order of their states.
std::vector<TIBF_File *> FilesChangedOnBothSides();

// Why the device's copy of the file could not be merged with the server's (the merged copy does
// not pass the checks of a downloaded file); empty when nothing keeps it from merging. Such a file
// keeps its edit unsent until the server's copy can be merged; a new copy of the server's, or an
// upload the server took, clears it.
QString NotMergedReasonOfFile(const TIBF_File *file);
// Saves the settings row.
void MarkFileNotMerged(const TIBF_File *file, const QString &reason);

// The person chose for the colliding values of the file: it is no longer held back, and the next
// synchronisation merges it with the choice before it sends it. Saves the settings row.
void ChoiceMadeForFile(const TIBF_File *file);

// The person keeps this device's whole copy: the next upload replaces the server's copy that the
// person saw, but still not a newer one. Saves the settings row.
void KeepDeviceCopyOfFile(const TIBF_File *file);
// The person takes the server's whole copy: the device's edit is given up, so that the next
// synchronisation sends nothing for the file and downloads the server's copy. Saves the settings row.
void TakeServerCopyOfFile(const TIBF_File *file);

} // namespace kirn
