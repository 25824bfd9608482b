/*
 * Registers the file record and builds the full file ID that is shown for it. The ID joins the
 * stored FileID, a short postfix chosen by file type and a number counted from 1. The class
 * description also fixes the order of the members and registers two methods by name.
 */
#include "model/ibf_file.h"

namespace kirn {

QString FileTypePostfix(TEnumFileType fileType)
{
    switch (fileType) {
    case TEnumFileType::SiteAssessmentData:
        return QStringLiteral("SA");
    case TEnumFileType::ConsolidatedSiteAssessmentData:
        return QStringLiteral("CSA");
    case TEnumFileType::ProposalData:
        return QStringLiteral("PL");
    case TEnumFileType::ConsolidatedProposalData:
        return QStringLiteral("CPL");
    case TEnumFileType::AcceptedProposalData:
        return QStringLiteral("APL");
    case TEnumFileType::InstallationData:
        return QStringLiteral("IN");
    case TEnumFileType::ConsolidatedInstallationData:
        return QStringLiteral("CIN");
    case TEnumFileType::VerificationData:
        return QStringLiteral("VE");
    // Five kinds end here: the three remaining NoTransformations data kinds,
    // CallbackNoTransformations and MonitorInspection. A kind added to the enum later does so too
    // until it gets a case of its own.
    default:
        return QString();
    }
}

KIRN_DEFINE_CLASS(TIBF_File)

void TIBF_File::DescribeClass(ClassBuilder<TIBF_File> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("File"), DisplayGroupOrder("General")));
    builder.key();
    // The order list names the F field of each row except FullFileID, which is computed and has no
    // field. The names are strings, so a row added, renamed or removed in the header has to be
    // matched here by hand.
    KIRN_MEMBERS_TIBF_File(KIRN_DESCRIBE)
        builder.memberOrder({ QStringLiteral("FFileType"), QStringLiteral("FAreas"), QStringLiteral("FAttachments"),
            QStringLiteral("FUtilities"), QStringLiteral("FTransformationGroups"), QStringLiteral("FVisibleToUsers"),
            QStringLiteral("FLocked"), QStringLiteral("FBuilding"), QStringLiteral("FOperating_Schedules"),
            QStringLiteral("FFileMeasures"), QStringLiteral("FIsArchived"), QStringLiteral("FFileID"),
            QStringLiteral("FFileProposals"), QStringLiteral("FGoogleAddress"), QStringLiteral("FAssignedToUsers"),
            QStringLiteral("FDefault_Operating_Schedule"), QStringLiteral("FToDo"), QStringLiteral("FLastModifiedDate"),
            QStringLiteral("FFileTypeIndex"), QStringLiteral("FProgram"), QStringLiteral("FSelectedPrograms"),
            QStringLiteral("FBuildingInfo"), QStringLiteral("FFileState"), QStringLiteral("FClientInfo"),
            QStringLiteral("FProjectInfo"), QStringLiteral("FProposalResults"), QStringLiteral("FAreaItemNotes"),
            QStringLiteral("FFileNotes"), QStringLiteral("FAreaNotes"), QStringLiteral("FFileDrawings"),
            QStringLiteral("FDefault_Operating_ScheduleInPeak"), QStringLiteral("FSignableDocuments"),
            QStringLiteral("FSelectedFundingSources"), QStringLiteral("FHistory"), QStringLiteral("FConfiguration"),
            QStringLiteral("FGlobalScriptProperties"), QStringLiteral("FAuditScriptDatas") });
    builder.method(QStringLiteral("GetFullFileID"), &TIBF_File::GetFullFileID);
    builder.method(QStringLiteral("GetRealPowerDensities"), &TIBF_File::GetRealPowerDensities);
}

QString TIBF_File::FullFileID() const
{
    // With FileID "A12" and ProposalData, a null index gives "A12/PL-1" and index 2 gives
    // "A12/PL-3". A kind without postfix keeps both separators, as in "A12/-1". The index is
    // widened to qint64 before 1 is added, so the largest qint32, 2147483647, becomes 2147483648
    // instead of overflowing.
    return FFileID + QLatin1Char('/') + FileTypePostfix(FFileType) + QLatin1Char('-')
        + QString::number(qint64(FFileTypeIndex.valueOrDefault()) + 1);
}

QString TIBF_File::GetRealPowerDensities() const
{
    return QStringLiteral("[]");
}

void TIBF_File::OnSaving()
{
    TBOBaseObject::OnSaving();
}

} // namespace kirn
