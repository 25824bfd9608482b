// The object-graph writer: turns an entity and everything reachable from it (its values, the
// objects it owns, its lists and the objects it refers to) into one self-contained JSON document,
// as whole files are uploaded and area items are kept as text. Lazy references and lists are
// loaded as they are met. Each object is written whole once, numbered by "$id", and as
// {"$ref": n} wherever it is met again.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <string>

namespace kirn {

class ClassInfo;
class FieldInfo;
class JsonTextWriter;
class ObjectListBase;
class TBOBaseObject;
class Value;

class TVeltrinJsonSerializer {
public:
    TVeltrinJsonSerializer();

    // Field names ("FArea", with their "F") left out of every entity of the document; letter case
    // is ignored. Empty after construction.
    QStringList excludedPropertyNames;

    // The document of `entity` (the root carries "$selfcontained": true); "null" for none.
    QString ToJson(TBOBaseObject *entity);
    // The same as UTF-8 bytes.
    std::string ToJsonUtf8(TBOBaseObject *entity);
    // A list root: an array of its elements, no "$selfcontained" anywhere.
    std::string ToJsonUtf8(ObjectListBase *list);

private:
    void beginDocument();
    void writeList(JsonTextWriter &out, ObjectListBase *list);
    void writeEntity(JsonTextWriter &out, TBOBaseObject *entity, bool isSelfContained, bool idOnly);
    // Every member the writer writes, in its order.
    void writeMembers(JsonTextWriter &out, TBOBaseObject &entity, const ClassInfo &classInfo);
    // The members as the object's record of the server's document says; false when the record
    // does not read.
    bool writeMembersAsRead(JsonTextWriter &out, TBOBaseObject &entity, const ClassInfo &classInfo);
    // The member of the field under its key (an identity-only object for SyncOIDOnly).
    void writeField(JsonTextWriter &out, TBOBaseObject &entity, const FieldInfo &field);
    void writeMember(JsonTextWriter &out, TBOBaseObject &entity, const FieldInfo &field);
    bool isExcluded(const FieldInfo &field) const;

    QHash<const TBOBaseObject *, int> m_objectMap;
    int m_curId = 0;
};

// The value of a member of a plain kind (not a reference or list) as the writer writes it.
void WriteMemberValue(JsonTextWriter &out, const FieldInfo &field, const Value &value);
// The text members the format carries as Base64 of their UTF-8 bytes ("FFileMeasures" …).
bool IsBase64TextField(const FieldInfo &field);

// The member's key in the document: the field name less a leading upper-case "F" ("FFileID" →
// "FileID", "FID" → "ID").
QString MemberKey(const QString &fieldName);
// The class's name in the document: its stored name ("ZAZ_File" for TIBF_File), else the class
// name less a leading "T".
QString DocumentTypeName(const ClassInfo &classInfo);

} // namespace kirn
