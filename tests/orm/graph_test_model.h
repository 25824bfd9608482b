// A small case model for the object-graph tests: a file with an identity-only program, an owned
// record, a member left out of the exchange, areas and items (an item carries a text member FID
// besides its key), and values of every kind the exchange writes.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIBF_TstArea;
class TIBF_TstItem;
class TIBF_TstProgram;
class TIBF_TstRecord;

KIRN_ENUM(TTstState, Fresh, Working, Finished)

// clang-format off
#define KIRN_MEMBERS_TIBF_TstFile(E) \
    E(VALUE, QString, FileID, Tracked, (), ()) \
    E(VALUE, TTstState, State, Tracked, (), ()) \
    E(VALUE, bool, Locked, Tracked, (), ()) \
    E(VALUE, Nullable<qint32>, TypeIndex, Tracked, (), ()) \
    E(VALUE, Nullable<double>, Ratio, Tracked, (), ()) \
    E(VALUE, DateTime, Stamp, Plain, (), ()) \
    E(VALUE, Nullable<QUuid>, CompareID, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, FileMeasures, Tracked, (), ()) \
    E(LIST, TIBF_TstArea, Areas, FAreas, (), (MappedBy{"FFile"})) \
    E(REF, TIBF_TstProgram, _Program, FProgram, Tracked, (), (OidOnly)) \
    E(REF, TIBF_TstRecord, Record, FRecord, Tracked, (), (Owned)) \
    E(REF, TIBF_TstProgram, Hidden, FHidden, Tracked, (), (NoSync))

#define KIRN_MEMBERS_TIBF_TstArea(E) \
    E(VALUE, QString, Name, Tracked, (), ()) \
    E(LIST, TIBF_TstItem, AreaItems, FAreaItems, (), (MappedBy{"FArea"})) \
    E(REF, TIBF_TstFile, _File, FFile, Tracked, (), ())

#define KIRN_MEMBERS_TIBF_TstItem(E) \
    E(VALUE, QString, Name, Tracked, (), ()) \
    E(VALUE, Nullable<qint32>, ItemCount, Tracked, (), ()) \
    E(VALUE, Nullable<double>, Cost, Tracked, (), ()) \
    E(REF, TIBF_TstArea, Area, FArea, Tracked, (), ()) \
    E(SLOTS, F, 2, Tracked, (), ()) \
    E(MEMBER, Nullable<double>, FOtherCosts, ()) \
    E(MEMBER, Nullable<QString>, FID, ())

#define KIRN_MEMBERS_TIBF_TstProgram(E) \
    E(VALUE, QString, Name, Tracked, (), ())

#define KIRN_MEMBERS_TIBF_TstRecord(E) \
    E(VALUE, QString, Company, Tracked, (), ()) \
    E(VALUE, TimeOfDay, OpensAt, Plain, (), ())
// clang-format on

class TIBF_TstFile : public TBOBaseObject {
    KIRN_ENTITY(TIBF_TstFile, TBOBaseObject)
    KIRN_MEMBERS_TIBF_TstFile(KIRN_DECLARE)
};

class TIBF_TstArea : public TBOBaseObject {
    KIRN_ENTITY(TIBF_TstArea, TBOBaseObject)
    KIRN_MEMBERS_TIBF_TstArea(KIRN_DECLARE)
};

class TIBF_TstItem : public TBOBaseObject {
    KIRN_ENTITY(TIBF_TstItem, TBOBaseObject)
    KIRN_MEMBERS_TIBF_TstItem(KIRN_DECLARE)

        public : const Nullable<QString> &TextID() const
    {
        return FID;
    }
    void SetTextID(const Nullable<QString> &value) { FID = value; }
    const Nullable<double> &OtherCosts() const { return FOtherCosts; }
    void SetOtherCosts(const Nullable<double> &value) { FOtherCosts = value; }
};

class TIBF_TstProgram : public TBOBaseObject {
    KIRN_ENTITY(TIBF_TstProgram, TBOBaseObject)
    KIRN_MEMBERS_TIBF_TstProgram(KIRN_DECLARE)
};

class TIBF_TstRecord : public TBOBaseObject {
    KIRN_ENTITY(TIBF_TstRecord, TBOBaseObject)
    KIRN_MEMBERS_TIBF_TstRecord(KIRN_DECLARE)
};

// Makes the classes known to reflection (once).
void RegisterGraphTestModel();

// Owns the objects a test makes or a reader creates.
class TestObjects {
public:
    template <typename T> T *make(const QUuid &id = QUuid())
    {
        auto object = std::make_unique<T>();
        object->SetID(id);
        T *raw = object.get();
        m_objects.push_back(std::move(object));
        return raw;
    }
    TBOBaseObject *make(const ClassInfo &classInfo);
    // A new object of the class with the key a document names it by (a GUID text).
    TBOBaseObject *makeWithKey(const ClassInfo &classInfo, const QString &key);
    size_t count() const { return m_objects.size(); }

private:
    std::vector<std::unique_ptr<ReflectedObject>> m_objects;
};

// A file with one area holding one item, a program and a record, with the document the writer
// makes of it (worked out by hand).
TIBF_TstFile *BuildSampleFile(TestObjects &objects);
extern const char *const kSampleFileDocument;

} // namespace kirn
