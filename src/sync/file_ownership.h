// Which case file owns an object (an area, an item, a client record, …): a downloaded file may bring
// its own objects and new ones, never an object that another stored file owns, since reading it
// would move that object out of the other file, nor two objects of one identifier (the file's own
// among them), one of which would be lost. One download's files are followed one by one.
#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

namespace kirn {

class ClassInfo;
class TBOBaseObject;

class FileOwnership {
public:
    // Objects of the class belong to a case file (they are its parts, at any depth).
    static bool IsOwnedClass(const ClassInfo &entityClass);
    // The stored file that owns the object as the store holds it, found up the owners' links; none
    // for an object that no file owns. `likelyFile` is asked first where an owner holds its part.
    static TBOBaseObject *StoredOwnerFile(TBOBaseObject &object, TBOBaseObject *likelyFile = nullptr);

    // Before a downloaded file is read: its key and its name for messages.
    void StartFile(const QUuid &fileKey, const QString &fileName);
    // The reader took this object from the store, before reading the file's members into it;
    // raises kirn::Error naming the object and its file when another stored file owns it.
    void FoundInStore(TBOBaseObject &object);
    // The reader read the object into the file; raises kirn::Error when another file of this
    // download brought it before, or this file brought an object of its identifier before.
    void Read(TBOBaseObject &object);

private:
    [[noreturn]] void refuse(TBOBaseObject &object, const QString &ownerName) const;

    QUuid m_file;
    // The stored copy of the file being read; none for a new file.
    TBOBaseObject *m_storedFile = nullptr;
    // The objects this download has read, by the file that brought them, and the files' names.
    QHash<QUuid, QUuid> m_claims;
    QHash<QUuid, QString> m_fileNames;
};

} // namespace kirn
