// The three setter rules across the entities: what each write reports through UpdateAdapter.
#include "model/model_registration.h"

#include "fixtures/change_recorder.h"
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "model/ibf_class_mapping.h"
#include "model/ibf_file.h"
#include "model/ibf_library_sync_state.h"
#include "model/ibf_organization_extension.h"
#include "model/ibf_time_record.h"
#include "model/ibf_user_extension.h"
#include "model/ibf_value_list.h"

#include <gtest/gtest.h>

#include <optional>

namespace kirn {
namespace {

// One write to one property, with the reports it must cause. A stored of nullopt leaves the member
// as the new object has it, whereas a stored Value() explicitly writes "no value" into it.
struct SetterCase {
    const ClassInfo &(*classOf)();
    const char *property;
    std::optional<Value> stored; // written into the member first, without any report
    Value written;
    // Property name and whether the value differed, in the order reported. An empty list demands
    // silence.
    std::vector<ChangeReport> reports;
};

TEST(SetterRulesTest, WhatEachWriteReports)
{
    const QString text = QStringLiteral("Text");
    // No value is distinct from zero, from the empty text and from the null GUID, so a write from
    // one to the other counts as a change; texts that differ only in case also count as different.
    // The rule belongs to the single property, not to its type or name: B5 of TIBF_Area reports
    // but B12 of TIBF_AreaItem does not, and SExpressions1 reports on TIBF_BuildingInfo but not on
    // TIBF_ProjectInfo.
    const SetterCase cases[] = {
        // Tracked: compares, reports (also when unchanged), stores.
        { &TIBF_File::staticClassInfo, "FileType", Value::enumeration(2, "ProposalData"),
            Value::enumeration(2, "ProposalData"), { { "FileType", false } } },
        { &TIBF_File::staticClassInfo, "FileState", std::nullopt, Value::enumeration(1, "InProgress"),
            { { "FileState", true } } },
        { &TIBF_Area::staticClassInfo, "Name", Value::text(text), Value::text(text), { { "Name", false } } },
        { &TIBF_Area::staticClassInfo, "Name", Value::text(text), Value::text("TEXT"), { { "Name", true } } },
        { &TIBF_Area::staticClassInfo, "Width", Value(), Value(), { { "Width", false } } },
        { &TIBF_Area::staticClassInfo, "Width", Value(), Value::number(0), { { "Width", true } } },
        { &TIBF_Area::staticClassInfo, "Width", Value::number(0), Value(), { { "Width", true } } },
        { &TIBF_Area::staticClassInfo, "Width", Value::number(0.1), Value::number(0.1), { { "Width", false } } },
        { &TIBF_Area::staticClassInfo, "S100_3", Value(), Value::text(""), { { "S100_3", true } } },
        { &TIBF_Area::staticClassInfo, "B5", Value(), Value::boolean(true), { { "B5", true } } },
        { &TIBF_Area::staticClassInfo, "CompareID", Value(), Value::guid(QUuid()), { { "CompareID", true } } },
        { &TIBF_AreaItem::staticClassInfo, "F12", Value(), Value::number(1.5), { { "F12", true } } },
        { &TIBF_AreaItem::staticClassInfo, "I3", Value::int32(4), Value::int32(4), { { "I3", false } } },
        { &TIBF_AreaItem::staticClassInfo, "S100_12", Value(), Value::text(text), { { "S100_12", true } } },
        { &TIBF_AreaItem::staticClassInfo, "SExpressions1", Value(), Value::text(text), { { "SExpressions1", true } } },
        { &TIBF_File::staticClassInfo, "GlobalScriptProperties", Value(), Value::text(text),
            { { "GlobalScriptProperties", true } } },
        { &TIBF_Utility::staticClassInfo, "UnitCostPeak", Value(), Value::number(3), { { "UnitCostPeak", true } } },
        { &TIBF_Utility::staticClassInfo, "JSONData", Value(), Value::text(text), { { "JSONData", true } } },
        { &TIBF_ToDo::staticClassInfo, "Task", Value::text(text), Value::text(text), { { "Task", false } } },
        { &TIBF_ProjectInfo::staticClassInfo, "S8000_1", Value(), Value::text(text), { { "S8000_1", true } } },
        { &TIBF_BuildingInfo::staticClassInfo, "SExpressions1", Value(), Value::text(text),
            { { "SExpressions1", true } } },
        { &TIBF_BuildingInfo::staticClassInfo, "SUnlimited_1", Value(), Value::text(text),
            { { "SUnlimited_1", true } } },
        { &TIBF_ClientInfo::staticClassInfo, "SUnlimited_1", Value(), Value::text(text), { { "SUnlimited_1", true } } },
        { &TIBF_Program::staticClassInfo, "IsMultiFamily", Value::boolean(true), Value::boolean(true),
            { { "IsMultiFamily", false } } },
        { &TIBF_OrganizationStateStore::staticClassInfo, "IDPrefix", std::nullopt, Value::text("K"),
            { { "IDPrefix", true } } },
        { &TIBF_AreaItemClassMapping::staticClassInfo, "TargetType", Value(), Value::text(""),
            { { "TargetType", true } } },
        // Plain and direct: store, report nothing.
        { &TIBF_AreaItem::staticClassInfo, "B12", Value(), Value::boolean(true), {} },
        { &TIBF_AreaItem::staticClassInfo, "LastModifiedDate", std::nullopt,
            Value::dateTime(DateTime::fromParts(2025, 1, 2)), {} },
        { &TIBF_AreaItem::staticClassInfo, "MustBeChanged", Value(), Value::boolean(true), {} },
        { &TIBF_Area::staticClassInfo, "Configuration", Value(), Value::text(text), {} },
        { &TIBF_Area::staticClassInfo, "History", Value(), Value::text(text), {} },
        { &TIBF_Area::staticClassInfo, "AllowedClassMappingModule", Value(), Value::text(text), {} },
        { &TIBF_File::staticClassInfo, "AuditScriptData", Value(), Value::text(text), {} },
        { &TIBF_File::staticClassInfo, "Configuration", Value(), Value::text(text), {} },
        { &TIBF_ToDo::staticClassInfo, "AuditStepTitle", Value(), Value::text(text), {} },
        { &TIBF_ToDo::staticClassInfo, "IsAuditStep", Value(), Value::boolean(false), {} },
        { &TIBF_Program::staticClassInfo, "AreaItemScripts", Value(), Value::text(text), {} },
        { &TIBF_ProjectInfo::staticClassInfo, "SUnlimited_1", Value(), Value::text(text), {} },
        { &TIBF_ProjectInfo::staticClassInfo, "SExpressions1", Value(), Value::text(text), {} },
        { &TIBF_ProjectInfo::staticClassInfo, "Notes", Value(), Value::text(text), {} },
        { &TIBF_ProjectInfo::staticClassInfo, "B1", Value(), Value::boolean(true), {} },
        { &TIBF_BuildingInfo::staticClassInfo, "B50", Value(), Value::boolean(true), {} },
        { &TIBF_BuildingInfo::staticClassInfo, "Notes", Value(), Value::text(text), {} },
        { &TIBF_ClientInfo::staticClassInfo, "SExpressions5", Value(), Value::text(text), {} },
        { &TIBF_UserExtension::staticClassInfo, "MobileDeviceName", std::nullopt, Value::text(text), {} },
        { &TIBF_OrganizationExtensionForBuildings::staticClassInfo, "BusinessType", std::nullopt, Value::text(text),
            {} },
        { &TIBF_TimeRecord::staticClassInfo, "SyncDate", std::nullopt, Value::dateTime(DateTime::fromParts(2025, 1, 2)),
            {} },
        { &TIBF_LibrarySyncUserState::staticClassInfo, "LastSyncDate", std::nullopt,
            Value::dateTime(DateTime::fromParts(2025, 1, 2)), {} },
        { &TIBF_ControlAreaItem::staticClassInfo, "AreaItemLinkID", std::nullopt,
            Value::guid(QUuid::fromString(QStringLiteral("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"))), {} },
    };
    FakeApplicationLink application;
    for (const SetterCase &c : cases) {
        const ClassInfo &info = c.classOf();
        SCOPED_TRACE(info.name().toStdString() + "." + c.property);
        std::unique_ptr<ReflectedObject> made = info.createInstance();
        // The reference cast throws if a listed class is no TBOBaseObject; made stays the owner.
        auto &object = dynamic_cast<TBOBaseObject &>(*made);
        const PropertyInfo *property = info.FindProperty(QString::fromLatin1(c.property));
        // A misspelled property name ends the whole test here, so later rows are then not run.
        ASSERT_NE(property, nullptr);
        // Goes through the field and so past the setter, and happens before the recorder exists.
        // Written through the property, the preparation itself could report and mark.
        if (c.stored)
            property->field()->setValue(object, *c.stored);
        ChangeRecorder recorder(object);
        // The application link is shared by all rows, so its counter has to start from zero for
        // each write.
        application.marks = 0;
        property->setValue(object, c.written);
        EXPECT_EQ(recorder.take(), c.reports);
        // A report alone must not mark anything. Writing ProposalData over ProposalData gives one
        // report and 0 marks; moving FileState to InProgress gives one report and 1 mark.
        const int changes
            = int(std::count_if(c.reports.begin(), c.reports.end(), [](const auto &r) { return r.changed; }));
        EXPECT_EQ(application.marks, changes);
        // The value must read back as written under every rule, also when nothing was reported.
        EXPECT_EQ(property->getValue(object), c.written);
    }
}

// Answers every reference with the one prepared object, whatever key is asked for, and counts the
// requests. It does not own target.
class MemoryLoader : public LazyLoader {
public:
    TBOBaseObject *LoadReference(const ClassInfo &, const QUuid &) override
    {
        ++loads;
        return target;
    }
    // Does nothing, as the test below resolves only a reference.
    void LoadList(const FieldInfo &, const QUuid &, ObjectListBase &) override { }
    TBOBaseObject *target = nullptr;
    int loads = 0;
};

TEST(SetterRulesTest, ReferencesCompareTheObjectLoadedFirst)
{
    const QUuid key = QUuid::createUuid();
    TIBF_Program program, otherProgram;
    MemoryLoader loader;
    loader.target = &program;
    TIBF_File file;
    // Puts the reference into the state of a file whose program is known by key but not fetched
    // yet.
    file.GetClassInfo().FindField(u"FProgram")->reference(file)->setPending(key, &loader);
    ChangeRecorder recorder(file);
    // The setter has to resolve the pending reference before comparing. It then finds the same
    // program and reports no change; compared unresolved, the old side would look like no object
    // at all.
    file.Set_Program(&program);
    file.Set_Program(&otherProgram);
    file.Set_Program(nullptr);
    file.Set_Program(nullptr);
    // Old and new in turn: program to program, program to otherProgram, otherProgram to null, null
    // to null. Only the middle two are changes, yet all four are reported.
    const std::vector<ChangeReport> expected
        = { { "_Program", false }, { "_Program", true }, { "_Program", true }, { "_Program", false } };
    EXPECT_EQ(recorder.take(), expected);
    // The first write resolves the reference for good, so the three later ones need no further
    // load.
    EXPECT_EQ(loader.loads, 1);
}

TEST(SetterRulesTest, AValueListEntryIgnoresItsOrganization)
{
    TIVF_Organization organization;
    TIBF_ValueList entry;
    ChangeRecorder recorder(entry);
    entry.SetOrganization(&organization);
    // The write by name has to pass as quietly as the direct one, unlike a write to a computed
    // property, which throws.
    entry.GetClassInfo().FindProperty(u"Organization")->setValue(entry, Value::object(&organization));
    EXPECT_EQ(entry.Organization(), nullptr);
    EXPECT_TRUE(recorder.take().empty());
}

TEST(SetterRulesTest, NewEntitiesStartEmpty)
{
    // Fills the registry that the loop below walks, so a newly registered entity is checked here
    // without a change to this test.
    RegisterModelClasses();
    for (const ClassInfo *info : Reflection().classes()) {
        SCOPED_TRACE(info->name().toStdString());
        std::unique_ptr<ReflectedObject> object = info->createInstance();
        for (const FieldInfo *field : info->fields()) {
            const Value value = field->getValue(*object);
            switch (field->type().kind()) {
            case TypeInfo::Kind::List:
                EXPECT_EQ(value.toList()->count(), 0) << field->name().toStdString();
                // A new object has nothing to fetch, so its list counts as loaded; a list of an
                // entity read from the store starts out unloaded.
                EXPECT_TRUE(value.toList()->isLoaded());
                break;
            case TypeInfo::Kind::Text:
                // A nullable text starts with no value, a plain one as the empty text.
                EXPECT_TRUE(field->type().isNullable() ? value.isEmpty() : value.toText().isEmpty());
                break;
            case TypeInfo::Kind::Enumeration:
                // An enumeration has no empty state here and starts at its first ordinal.
                EXPECT_EQ(value.toEnum().ordinal, 0);
                break;
            // References and objects start without a value even when their type is not marked
            // nullable. What is left after the GUID, date and boolean branches is read as a
            // number, so a field of a new, non-numeric kind needs a branch of its own.
            default:
                if (field->type().isNullable() || field->type().kind() == TypeInfo::Kind::Reference
                    || field->type().kind() == TypeInfo::Kind::Object)
                    EXPECT_TRUE(value.isEmpty()) << field->name().toStdString();
                else if (field->type().kind() == TypeInfo::Kind::Guid)
                    EXPECT_TRUE(value.toGuid().isNull());
                else if (field->type().kind() == TypeInfo::Kind::DateTime)
                    EXPECT_TRUE(value.toDateTime().isZero());
                else if (field->type().kind() == TypeInfo::Kind::Boolean)
                    EXPECT_FALSE(value.toBool());
                else
                    EXPECT_EQ(value.toDouble(), 0.0) << field->name().toStdString();
            }
        }
    }
}

} // namespace
} // namespace kirn
