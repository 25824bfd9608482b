/*
 * Builds one connected case file in memory, with fixed keys and values chosen to exercise the
 * writer. Each object is made in the caller's TestObjects, filled, and then linked in both
 * directions: the child is appended to its owner's list and its back link is set by hand. The
 * returned pointer and everything reachable from it stay valid only as long as that TestObjects
 * does. Tests address the parts by list position and by exact value, so a change here has to be
 * matched in their expected answers.
 */
#include "orm/case_file_fixture.h"

#include "model/reflection.h"

namespace kirn {

namespace {

// The number goes into the last group in decimal, padded with zeros to twelve digits, so key(10)
// ends in 000000000010 and not in a hexadecimal ...0A.
QUuid key(int n)
{
    return QUuid(QStringLiteral("{C0000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

// Members without accessors, such as the area item's text member FID.
void setField(TBOBaseObject &entity, const char *field, const Value &value)
{
    // The lookup takes the name of the field itself, with its leading F, and the class must have
    // such a field, since the result is used at once.
    entity.GetClassInfo().FindField(QString::fromLatin1(field))->setValue(entity, value);
}

} // namespace

TIBF_File *BuildCaseFile(TestObjects &objects)
{
    using namespace case_keys;
    auto *program = objects.make<TIBF_Program>(kProgram);
    program->SetTitle(QStringLiteral("Small Business Lighting"));

    auto *file = objects.make<TIBF_File>(kFile);
    file->SetFileID(QStringLiteral("F-100"));
    file->SetFileType(TEnumFileType::InstallationData);
    file->SetFileTypeIndex(2);
    file->SetFileState(TEnumFileState::InProgress);
    file->SetDefault_Operating_Schedule(4000);
    file->SetDefault_Operating_ScheduleInPeak(812.5);
    // The last argument is milliseconds, so 8 is written as ".008".
    file->SetLastModifiedDate(DateTime::fromParts(2026, 3, 4, 5, 6, 7, 8));
    file->SetFileMeasures(QStringLiteral(R"({"measures":[{"name":"LED retrofit – hall","cost":1250.5}]})"));
    // The space after \x01 is needed: a hex escape takes in every hex digit that follows, and the
    // "be" of "bell" would otherwise become part of it.
    file->SetFileNotes(QStringLiteral("line one\nline two\ttab \x01 bell"));
    file->Set_Program(program);

    auto *client = objects.make<TIBF_ClientInfo>(key(1));
    client->SetCompany(QStringLiteral("Acme \"Lights\""));
    client->SetFirstName(QStringLiteral("Zoë"));
    client->SetCity(QStringLiteral("Springfield"));
    file->SetClientInfo(client);
    auto *building = objects.make<TIBF_BuildingInfo>(key(2));
    building->SetBuildingType(QStringLiteral("Office"));
    building->SetTotalArea(1200.5);
    building->SetYearBuilt(1987);
    file->SetBuildingInfo(building);
    auto *project = objects.make<TIBF_ProjectInfo>(key(3));
    project->SetClassIdentifier(QStringLiteral("PRJ"));
    file->SetProjectInfo(project);

    auto *hall = objects.make<TIBF_Area>(kHall);
    hall->SetName(QStringLiteral("Hall"));
    hall->SetWidth(10);
    hall->SetDepth(4.5);
    hall->SetCompareID(key(4));
    hall->Set_File(file);
    file->Areas().append(hall);
    auto *office = objects.make<TIBF_Area>(kOffice);
    office->SetName(QStringLiteral("Office"));
    office->SetAreaCount(3);
    office->Set_File(file);
    file->Areas().append(office);

    auto *lamp = objects.make<TIBF_AreaItem>(kLamp);
    lamp->SetName(QStringLiteral("Lamp"));
    lamp->SetClassIdentifier(QStringLiteral("LTG"));
    lamp->SetItemCount(4);
    lamp->SetMaterialCost(12.5);
    lamp->SetIsRecommendationItem(false);
    lamp->SetLastModifiedDate(DateTime::fromParts(2026, 1, 2));
    // This text shares the name "ID" with the key on the wire, so the lamp is written with two
    // "ID" members.
    setField(*lamp, "FID", Value::text(QStringLiteral("L-1")));
    setField(*lamp, "FOtherCosts", Value::number(0.75));
    lamp->SetArea(hall);
    hall->AreaItems().append(lamp);
    auto *sensor = objects.make<TIBF_AreaItem>(kSensor);
    sensor->SetName(QStringLiteral("Sensor"));
    sensor->SetClassIdentifier(QStringLiteral("CTL"));
    sensor->SetArea(hall);
    hall->AreaItems().append(sensor);
    auto *link = objects.make<TIBF_ControlAreaItem>(key(5));
    // The controlled item is named by its key only, while the controlling sensor is linked as an
    // object.
    link->SetAreaItemLinkID(kLamp);
    link->SetControlledCount(2);
    link->SetControl(sensor);
    sensor->ControlledItems().append(link);
    auto *heater = objects.make<TIBF_AreaItem>(kHeater);
    heater->SetName(QStringLiteral("Heater"));
    heater->SetDeemedSavingGas(-3.25);
    heater->SetArea(office);
    office->AreaItems().append(heater);

    auto *utility = objects.make<TIBF_Utility>(key(6));
    utility->SetName(QStringLiteral("Power"));
    utility->SetFuelType(QStringLiteral("Electricity"));
    utility->SetCost(1000);
    utility->Set_File(file);
    file->Utilities().append(utility);
    // The two tiers take key(7) and key(8), which is why the schedule below continues with key(9).
    // They cost 0.1 up to 500 units and 0.15 up to 1000.
    for (int tier = 0; tier < 2; ++tier) {
        auto *cost = objects.make<TIBF_TieredCost>(key(7 + tier));
        cost->SetName(QStringLiteral("Tier %1").arg(tier + 1));
        cost->SetCostPerUnit(tier == 0 ? 0.1 : 0.15);
        cost->SetMaxUnit(500.0 * (tier + 1));
        cost->SetUtility(utility);
        utility->TieredCosts().append(cost);
    }

    auto *schedule = objects.make<TIBF_OperatingSchedule>(key(9));
    schedule->SetName(QStringLiteral("Office hours"));
    schedule->SetHoursPerYear(2600);
    schedule->SetHoursPerYearInPeak(800);
    schedule->Set_File(file);
    file->Operating_Schedules().append(schedule);

    auto *todo = objects.make<TIBF_ToDo>(key(10));
    todo->SetTask(QStringLiteral("Check meters"));
    todo->SetCompleted(true);
    todo->SetIsAuditStep(true);
    todo->SetBacklink(file);
    file->ToDo().append(todo);
    return file;
}

} // namespace kirn
