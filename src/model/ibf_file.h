// One file (a case) kept on the device: one program's work on one building for one client, with
// its areas, utilities, schedules, to-dos, records and the JSON documents other subsystems attach.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// Element type of the Areas list. Its MappedBy{"FFile"} names the field in which an area refers
// back to its file, and the lists of schedules and utilities use the same name. These are strings,
// so the compiler does not catch a renamed field.
class TIBF_Area;
// A building is referred to, not Owned: its own Files list can hold several files, so a change to
// it shows in all of them. The row carries NoSync.
class TIBF_Building;
// One of three records whose rows are marked Owned, with TIBF_ClientInfo and TIBF_ProjectInfo.
// They belong to this file, in contrast to the building and the program.
class TIBF_BuildingInfo;
class TIBF_ClientInfo;
class TIBF_OperatingSchedule;
// The property is called _Program but its field is FProgram, the name that the member order uses.
// Its row is the one marked OidOnly.
class TIBF_Program;
class TIBF_ProjectInfo;
// To-dos refer back through a field named FBacklink, not FFile as areas do.
class TIBF_ToDo;
// Both user link lists, assigned and visible to, map back through FFileBacklink and carry NoSync,
// unlike the lists of areas, schedules, utilities and to-dos.
class TIBF_UserLinkAssignedToUsers;
class TIBF_UserLinkVisibleToUsers;
class TIBF_Utility;

// The kind of a file; rule sets are enabled per kind.
KIRN_ENUM(TEnumFileType, SiteAssessmentData, ConsolidatedSiteAssessmentData, ProposalData, ConsolidatedProposalData,
    AcceptedProposalData, InstallationData, ConsolidatedInstallationData, VerificationData,
    SiteAssessmentDataNoTransformations, InstallationDataNoTransformations, VerificationDataNoTransformations,
    CallbackNoTransformations, MonitorInspection)

KIRN_ENUM(TEnumFileState, New, InProgress, Done)

// The postfix of a file type in the full file ID ("SA", "PL" …; empty for the kinds without one).
QString FileTypePostfix(TEnumFileType fileType);

// clang-format off
#define KIRN_MEMBERS_TIBF_File(E) \
    E(VALUE, QString, GoogleAddress, Tracked, (DisplayName("Google Address"), StringSize(200)), ()) \
    E(REF, TIBF_ClientInfo, ClientInfo, FClientInfo, Tracked, (DisplayName("Client Info"), D), (Owned)) \
    E(VALUE, QString, FileID, Tracked, (DisplayName("File ID")), ()) \
    E(VALUE, TEnumFileType, FileType, Tracked, (DisplayName("File Type"), L), ()) \
    E(VALUE, Nullable<qint32>, FileTypeIndex, Tracked, (DisplayName("File Type Index")), ()) \
    E(VALUE, TEnumFileState, FileState, Tracked, (DisplayName("File State"), L), ()) \
    E(LIST, TIBF_Area, Areas, FAreas, (DisplayName("Areas"), D, L), (MappedBy{"FFile"})) \
    E(LIST, TIBF_OperatingSchedule, Operating_Schedules, FOperating_Schedules, (DisplayName("Operating Schedules"), D), (MappedBy{"FFile"})) \
    E(VALUE, Nullable<double>, Default_Operating_Schedule, Tracked, (DisplayName("Default Operating Schedule"), D), ()) \
    E(VALUE, Nullable<double>, Default_Operating_ScheduleInPeak, Tracked, (DisplayName("Default Peak Operating Schedule"), D), ()) \
    E(LIST, TIBF_Utility, Utilities, FUtilities, (DisplayName("Utilities"), D, L), (MappedBy{"FFile"})) \
    E(LIST, TIBF_UserLinkAssignedToUsers, AssignedToUsers, FAssignedToUsers, (DisplayName("Assigned Users"), D, L), (MappedBy{"FFileBacklink"}, NoSync)) \
    E(LIST, TIBF_UserLinkVisibleToUsers, VisibleToUsers, FVisibleToUsers, (DisplayName("Visible to users"), D, L), (MappedBy{"FFileBacklink"}, NoSync)) \
    E(REF, TIBF_Building, Building, FBuilding, Tracked, (DisplayName("Building")), (NoSync)) \
    E(COMPUTED, QString, FullFileID, (DisplayName("File ID"))) \
    E(VALUE, bool, Locked, Tracked, (DisplayName("Locked")), ()) \
    E(REF, TIBF_Program, _Program, FProgram, Tracked, (DisplayName("Program"), D, L), (OidOnly)) \
    E(VALUE, bool, IsArchived, Tracked, (DisplayName("Archived")), ()) \
    E(LIST, TIBF_ToDo, ToDo, FToDo, (DisplayName("To Do"), D), (MappedBy{"FBacklink"})) \
    E(VALUE, DateTime, LastModifiedDate, Plain, (DisplayName("Last Modified Date"), X), ()) \
    E(VALUE, QString, TransformationGroups, Tracked, (DisplayName("Transformation Groups"), Group("General")), ()) \
    E(REF, TIBF_BuildingInfo, BuildingInfo, FBuildingInfo, Tracked, (DisplayName("Building Info"), D, L), (Owned)) \
    E(REF, TIBF_ProjectInfo, ProjectInfo, FProjectInfo, Tracked, (), (Owned)) \
    E(VALUE, QString, Attachments, Tracked, (DisplayName("Attchments")), ()) \
    E(VALUE, Nullable<QString>, FileMeasures, Tracked, (DisplayName("Measures")), ()) \
    E(VALUE, Nullable<QString>, FileProposals, Tracked, (DisplayName("Proposals"), D, L), ()) \
    E(VALUE, Nullable<QString>, SelectedPrograms, Tracked, (DisplayName("Selected Programs"), D, L), ()) \
    E(VALUE, Nullable<QString>, ProposalResults, Tracked, (DisplayName("ProposalResults"), DetailView(false), ListView(false)), ()) \
    E(VALUE, Nullable<QString>, AreaItemNotes, Tracked, (DisplayName("AreaItemNotes")), ()) \
    E(VALUE, Nullable<QString>, FileNotes, Tracked, (DisplayName("FileNotes")), ()) \
    E(VALUE, Nullable<QString>, AreaNotes, Tracked, (DisplayName("AreaNotes")), ()) \
    E(VALUE, Nullable<QString>, FileDrawings, Tracked, (DisplayName("FileDrawings")), ()) \
    E(VALUE, Nullable<QString>, SignableDocuments, Tracked, (DisplayName("SignableDocuments")), ()) \
    E(VALUE, Nullable<QString>, SelectedFundingSources, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, Configuration, Plain, (X), ()) \
    E(VALUE, Nullable<QString>, History, Plain, (X), ()) \
    E(VALUE, Nullable<QString>, GlobalScriptProperties, Tracked, (X), ()) \
    E(VALUE_M, Nullable<QString>, AuditScriptData, FAuditScriptDatas, Plain, (X), ())
// clang-format on

class TIBF_File : public TBOBaseObject {
    // The rows above are expanded here to declare the members and again in DescribeClass to
    // register them, where a separate list sets their order; a new stored row needs an entry there
    // as well. A VALUE row's field is F plus the property name, but the VALUE_M row spells its
    // field out because AuditScriptData is kept in FAuditScriptDatas. Many of the subsystem
    // documents are nullable text, so a missing document differs from an empty one.
    KIRN_ENTITY(TIBF_File, TBOBaseObject)
    KIRN_MEMBERS_TIBF_File(KIRN_DECLARE)

        public :
        // FileID, "/", the type's postfix, "-" and FileTypeIndex + 1 (no index counts as 0).
        QString GetFullFileID() const
    {
        // FullFileID belongs to the COMPUTED row and does the work; this name is the one
        // registered as a method. Forwarding keeps the property and the method from giving
        // different IDs.
        return FullFileID();
    }
    // Always "[]".
    QString GetRealPowerDensities() const;
    // Adds no step to the base class's saving; unlike TIBF_AreaItem, this override does not stamp
    // LastModifiedDate.
    void OnSaving() override;
};

} // namespace kirn

#include "model/ibf_area.h"
#include "model/ibf_building.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_program.h"
#include "model/ibf_project_info.h"
#include "model/ibf_to_do.h"
#include "model/ibf_user_links.h"
#include "model/ibf_utility.h"
