// What a case file from the server passes before the device stores it, whether it was downloaded
// or is the device's copy merged with the server's after the server refused an upload: it is the
// file asked for, it brings no object of another stored file and no identifier twice, it changes
// no program and names none the device does not have (a file names its program; the program comes
// from the programs' own download), and every text the program reads from it reads. A file that
// fails is refused whole, saying why.
#pragma once

#include "helpers/error.h"
#include "orm/object_graph_reader.h"
#include "sync/file_ownership.h"

#include <QString>
#include <QUuid>

#include <functional>

namespace kirn {

class JsonValue;
class TIBF_File;

// A received file that does not read, or that would change what it does not own.
class FileRefused : public Error {
public:
    using Error::Error;
};

class ReceivedFileReader {
public:
    // The stored object of the class and identifier, or one made new and inserted (`created`).
    using FindObject = std::function<TBOBaseObject *(const ClassInfo &, const QString &, bool &created)>;

    // `knownProgramsOnly`: a file that names a program the store does not hold is refused. A copy
    // merged from this device's own may name the program its own copy names, which the device may
    // no longer hold.
    explicit ReceivedFileReader(FindObject find, bool knownProgramsOnly = true);

    // Reads the document into the store's objects as the file `fileKey`, named `fileName` in
    // messages. Raises FileRefused saying why the file does not read; other errors (of the store)
    // reach the caller as they are. A caller rolls back what a refused read left.
    TIBF_File &Read(const JsonValue &document, const QUuid &fileKey, const QString &fileName);

private:
    FindObject m_find;
    // The file being read.
    QUuid m_fileKey;
    FileOwnership m_ownership;
    TVeltrinJsonDeserializer m_reader;
};

// Why a text of the file, of its areas or of its items does not read with the program's own
// readers ("its notes (FileNotes) cannot be read: …"); empty when every one reads.
QString WhyTextsOfFileDoNotRead(const TIBF_File &file);

} // namespace kirn
