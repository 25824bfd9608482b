// The records of the server's file, photo, activity and e-mail resources: an assigned file as
// listed, a photo or logo, an activity record and an e-mail with its attachments.
#pragma once

#include "helpers/date_time.h"
#include "model/json/json_members.h"

namespace kirn {

// The member lists name classes before they are defined, as owned pointers and as array elements.
class TVLXModel_FileInfo;
class TVLXModel_UserAssignment;
class TVLXModel_FileClientInfo;
class TVLXModel_FileStatistics;
class TVLXModel_BuildingInfo;
class TVLXModel_PowerDensity;
class TVLXModel_UtilityInfo;
class TVLXModel_FileProposals;
class TVLXModel_EnergyInfo;
class TVLXModel_FileDocument;
class TVLXModel_EmailAttachment;

// clang-format off
#define KIRN_JSON_MEMBERS_TVLXModel_UserAssignment(E) \
    E(QString, userID)

// The owner may be null, while the two user lists are merely empty when nobody is in them. The
// assessment date stays the server's text here; SiteAssessmentDateOf turns it into a date and
// applies the lower limit.
#define KIRN_JSON_MEMBERS_TVLXModel_FileInfo(E) \
    E(QString, fileId) \
    E(QString, fileType) \
    E(QString, fileState) \
    E(QString, lastUpdated) \
    E(std::unique_ptr<TVLXModel_UserAssignment>, owner) \
    E(JsonArray<TVLXModel_UserAssignment>, AssignedTo, JsonKey("AssignedTo")) \
    E(JsonArray<TVLXModel_UserAssignment>, VisibleTo, JsonKey("VisibleTo")) \
    E(QString, SiteAssessmentDate, JsonKey("SiteAssessmentDate"))

// The zip code is text, so leading zeros survive: "02134" read as a number would become 2134.
#define KIRN_JSON_MEMBERS_TVLXModel_FileClientInfo(E) \
    E(QString, company) \
    E(QString, street) \
    E(QString, state) \
    E(QString, city) \
    E(QString, zip)

// Plain numbers, not nullable ones, so a figure that was not given cannot be told from a real
// value.
#define KIRN_JSON_MEMBERS_TVLXModel_FileStatistics(E) \
    E(qint32, areaCount) \
    E(qint32, areaItemCount) \
    E(double, AuditEnergyUsageElectricity, JsonKey("AuditEnergyUsageElectricity")) \
    E(double, AuditEnergyUsageOil, JsonKey("AuditEnergyUsageOil")) \
    E(double, AuditEnergyUsageGas, JsonKey("AuditEnergyUsageGas")) \
    E(double, AuditEnergyUsageWater, JsonKey("AuditEnergyUsageWater"))

// A tagged figure. The entries travel in a list, so nothing here keeps a tag from occurring twice.
#define KIRN_JSON_MEMBERS_TVLXModel_PowerDensity(E) \
    E(QString, Tag, JsonKey("Tag")) \
    E(double, Value, JsonKey("Value"))

// The proposed and the real densities are separate lists; nothing here keeps them equal in length
// or order, so do not pair them by position.
#define KIRN_JSON_MEMBERS_TVLXModel_BuildingInfo(E) \
    E(QString, BuildingType, JsonKey("BuildingType")) \
    E(QString, FacilityLabel, JsonKey("FacilityLabel")) \
    E(double, TotalArea, JsonKey("TotalArea")) \
    E(qint32, YearBuilt, JsonKey("YearBuilt")) \
    E(QString, BuildingStatus, JsonKey("BuildingStatus")) \
    E(JsonArray<TVLXModel_PowerDensity>, ProposedPowerDensities, JsonKey("ProposedPowerDensities")) \
    E(JsonArray<TVLXModel_PowerDensity>, RealPowerDensities, JsonKey("RealPowerDensities"))

#define KIRN_JSON_MEMBERS_TVLXModel_UtilityInfo(E) \
    E(QString, name) \
    E(QString, fuelType) \
    E(double, cost) \
    E(double, usage)

// Savings are split into in-peak and non-peak figures. No total is carried, so whoever needs one
// has to add the two.
#define KIRN_JSON_MEMBERS_TVLXModel_EnergyInfo(E) \
    E(QString, fuelType) \
    E(double, costSavingsInPeak) \
    E(double, usageReductionInPeak) \
    E(double, costSavingsNonPeak) \
    E(double, usageReductionNonPeak)

// One proposal can hold several savings entries, each with its own fuel type.
#define KIRN_JSON_MEMBERS_TVLXModel_FileProposals(E) \
    E(QString, proposalID) \
    E(QString, title) \
    E(QString, description) \
    E(JsonArray<TVLXModel_EnergyInfo>, energySavings)

// The page count travels beside the pages as a number of its own; nothing here ties it to the
// length of the list.
#define KIRN_JSON_MEMBERS_TVLXModel_FileDocument(E) \
    E(QString, name) \
    E(JsonTextArray, pages) \
    E(bool, isSigned) \
    E(qint32, numberOfPages)

// The root of one listed file. The four single records are owned pointers that may be null, so
// each needs a check before use; the three lists can be walked without one.
#define KIRN_JSON_MEMBERS_TVLXModel_FileDescriptor(E) \
    E(QString, id) \
    E(std::unique_ptr<TVLXModel_FileInfo>, fileInfo) \
    E(QString, programID) \
    E(std::unique_ptr<TVLXModel_FileClientInfo>, clientInfo) \
    E(std::unique_ptr<TVLXModel_FileStatistics>, fileStatistics) \
    E(std::unique_ptr<TVLXModel_BuildingInfo>, buildingInfo) \
    E(JsonArray<TVLXModel_UtilityInfo>, utilities) \
    E(JsonArray<TVLXModel_FileProposals>, proposals) \
    E(JsonArray<TVLXModel_FileDocument>, documents)

// JSON has no binary type, so the image data travels as text.
#define KIRN_JSON_MEMBERS_TVLXModel_Photo(E) \
    E(QString, name) \
    E(QString, data)

// The time is a real DateTime, unlike the dates of TVLXModel_FileInfo, which stay text, so it is
// converted when the record is read or written.
#define KIRN_JSON_MEMBERS_TVLXModel_ActivityDto(E) \
    E(QString, ID, JsonKey("ID")) \
    E(QString, userID) \
    E(QString, fileID) \
    E(DateTime, ActivityDateTime, JsonKey("ActivityDateTime")) \
    E(qint32, activity) \
    E(QString, fileType)

#define KIRN_JSON_MEMBERS_TVLXModel_EmailAttachment(E) \
    E(QString, attachment) \
    E(QString, attachmentType) \
    E(QString, attachmentFilename)

// All recipients share one text member, while attachments are a list of records.
#define KIRN_JSON_MEMBERS_TVLXModel_Email(E) \
    E(QString, sendTo) \
    E(QString, subject) \
    E(QString, body) \
    E(JsonArray<TVLXModel_EmailAttachment>, attachments)
// clang-format on

class TVLXModel_UserAssignment : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_UserAssignment)
};

// Comes after the user assignment it owns, because a unique_ptr can delete only a complete type.
// The classes below keep the same order, parts before their holder.
class TVLXModel_FileInfo : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_FileInfo)
};

class TVLXModel_FileClientInfo : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_FileClientInfo)
};

class TVLXModel_FileStatistics : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_FileStatistics)
};

class TVLXModel_PowerDensity : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_PowerDensity)
};

class TVLXModel_BuildingInfo : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_BuildingInfo)
};

class TVLXModel_UtilityInfo : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_UtilityInfo)
};

class TVLXModel_EnergyInfo : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_EnergyInfo)
};

class TVLXModel_FileProposals : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_FileProposals)
};

class TVLXModel_FileDocument : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_FileDocument)
};

// Stands after all seven record classes it holds; a new kind of part has to be defined above it.
class TVLXModel_FileDescriptor : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_FileDescriptor)
};

class TVLXModel_Photo : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_Photo)
};

class TVLXModel_ActivityDto : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ActivityDto)
};

class TVLXModel_EmailAttachment : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_EmailAttachment)
};

// An e-mail the server sends; it owns its attachments.
class TVLXModel_Email : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_Email)

public:
    // All three parameters are strings, so the compiler does not notice a swap. The order here is
    // type, file name, data, whereas the attachment's member list begins with the content.
    void AddAttachment(const QString &attachmentType, const QString &attachmentFilename, const QString &data);
};

} // namespace kirn
