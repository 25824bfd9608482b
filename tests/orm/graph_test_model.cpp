/*
 * Gives the object-graph tests a small model, an owner for its objects, and one sample graph with
 * its expected document. The member lists in the header are expanded twice, once to declare the
 * members and once here to describe them to reflection, so a member added to a list reaches both.
 * RegisterGraphTestModel has to run before a test relies on that reflection data. BuildSampleFile
 * and kSampleFileDocument describe the same graph and must be changed together.
 */
#include "orm/graph_test_model.h"

#include "helpers/guid_text.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_TstFile)
KIRN_DEFINE_CLASS(TIBF_TstArea)
KIRN_DEFINE_CLASS(TIBF_TstItem)
KIRN_DEFINE_CLASS(TIBF_TstProgram)
KIRN_DEFINE_CLASS(TIBF_TstRecord)

#define KIRN_TEST_DESCRIBE(Class)                                                                                      \
    void Class::DescribeClass(ClassBuilder<Class> &builder)                                                            \
    {                                                                                                                  \
        using namespace declare;                                                                                       \
        builder.classAttributes(specs(Entity, Automapping, Id));                                                       \
        builder.key();                                                                                                 \
        KIRN_MEMBERS_##Class(KIRN_DESCRIBE)                                                                            \
    }

KIRN_TEST_DESCRIBE(TIBF_TstFile)
KIRN_TEST_DESCRIBE(TIBF_TstArea)
KIRN_TEST_DESCRIBE(TIBF_TstItem)
KIRN_TEST_DESCRIBE(TIBF_TstProgram)
KIRN_TEST_DESCRIBE(TIBF_TstRecord)

void RegisterGraphTestModel()
{
    RegisterClass<TIBF_TstFile>();
    RegisterClass<TIBF_TstArea>();
    RegisterClass<TIBF_TstItem>();
    RegisterClass<TIBF_TstProgram>();
    RegisterClass<TIBF_TstRecord>();
}

// Only an entity is kept. For any other class the new object is destroyed on return and the result
// is null. The plain pointer stays valid as the vector grows, because only the owning pointers
// move, not the objects.
TBOBaseObject *TestObjects::make(const ClassInfo &classInfo)
{
    std::unique_ptr<ReflectedObject> object = classInfo.createInstance();
    auto *entity = dynamic_cast<TBOBaseObject *>(object.get());
    if (entity)
        m_objects.push_back(std::move(object));
    return entity;
}

// The key is set through the reflected key field, as the class is known only at run time. The
// class must be an entity class, since the result of make is used without a check.
TBOBaseObject *TestObjects::makeWithKey(const ClassInfo &classInfo, const QString &key)
{
    TBOBaseObject *entity = make(classInfo);
    classInfo.keyField()->setValue(*entity, Value::guid(TextToGuid(key)));
    return entity;
}

TIBF_TstFile *BuildSampleFile(TestObjects &objects)
{
    auto *file = objects.make<TIBF_TstFile>(QUuid(QStringLiteral("{11111111-1111-1111-1111-111111111111}")));
    file->SetFileID(QStringLiteral("F/1") + QChar(0x01));
    file->SetState(TTstState::Working);
    file->SetLocked(true);
    file->SetTypeIndex(5);
    file->SetRatio(3.0);
    file->SetStamp(DateTime::fromParts(2024, 3, 5));
    file->SetFileMeasures(
        QString::fromUtf8(R"([{"name":"Measure one","note":"ünïcode"},{"name":"Measure two","rate":0.25}])"));
    auto *area = objects.make<TIBF_TstArea>(QUuid(QStringLiteral("{22222222-2222-2222-2222-222222222222}")));
    area->SetName(QStringLiteral("Hall"));
    area->Set_File(file);
    file->Areas().append(area);
    auto *item = objects.make<TIBF_TstItem>(QUuid(QStringLiteral("{33333333-3333-3333-3333-333333333333}")));
    item->SetName(QStringLiteral("Lamp"));
    item->SetItemCount(4);
    item->SetCost(2.5);
    // Slots count from 1, so this fills F1, written as 1E20, while F2 stays unset and is written
    // as null.
    item->SetF(1, 1e20);
    item->SetOtherCosts(7.0);
    item->SetTextID(QStringLiteral("X-7"));
    item->SetArea(area);
    area->AreaItems().append(item);
    auto *program = objects.make<TIBF_TstProgram>(QUuid(QStringLiteral("{44444444-4444-4444-4444-444444444444}")));
    program->SetName(QStringLiteral("Prog"));
    file->Set_Program(program);
    // The same program is linked twice. Only the "Program" member appears in the document, with
    // its key but without its name, and "Hidden" is left out altogether.
    file->SetHidden(program);
    auto *record = objects.make<TIBF_TstRecord>(QUuid(QStringLiteral("{55555555-5555-5555-5555-555555555555}")));
    record->SetCompany(QStringLiteral("ACME"));
    // OpensAt is a time of day, so the date given here does not appear in the document, only
    // "08:30:00.000".
    record->SetOpensAt(DateTime::fromParts(1899, 12, 30, 8, 30));
    file->SetRecord(record);
    return file;
}

// The "$id" numbers follow the order in which objects are first written. The area lists its items
// before its back link, so the item gets 3 and the program, which comes later in the file, gets 4.
// The measures text is 78 bytes in UTF-8, which makes 104 base64 characters, split into 76 and 28.
// In these raw literals the \r\n between them is a JSON escape, not a line break.
const char *const kSampleFileDocument
    = R"({"$typename":"IBF_TstFile","$id":1,"$selfcontained":true,"ID":"{11111111-1111-1111-1111-111111111111}",)"
      R"("FileID":"F\/1\u0001","State":"Working","Locked":true,"TypeIndex":5,"Ratio":3.0,"Stamp":"2024-03-05",)"
      R"("CompareID":null,"FileMeasures":"W3sibmFtZSI6Ik1lYXN1cmUgb25lIiwibm90ZSI6IsO8bsOvY29kZSJ9LHsibmFtZSI6Ik1lYXN1)"
      R"(\r\ncmUgdHdvIiwicmF0ZSI6MC4yNX1d",)"
      R"("Areas":[{"$typename":"IBF_TstArea","$id":2,"ID":"{22222222-2222-2222-2222-222222222222}","Name":"Hall",)"
      R"("AreaItems":[{"$typename":"IBF_TstItem","$id":3,"ID":"{33333333-3333-3333-3333-333333333333}",)"
      R"("Name":"Lamp","ItemCount":4,"Cost":2.5,"Area":{"$ref":2},"F1":1E20,"F2":null,"OtherCosts":7.0,"ID":"X-7"}],)"
      R"("File":{"$ref":1}}],)"
      R"("Program":{"$typename":"IBF_TstProgram","$id":4,"ID":"{44444444-4444-4444-4444-444444444444}"},)"
      R"("Record":{"$typename":"IBF_TstRecord","$id":5,"ID":"{55555555-5555-5555-5555-555555555555}",)"
      R"("Company":"ACME","OpensAt":"08:30:00.000"}})";

} // namespace kirn
