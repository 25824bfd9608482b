// The device's own state in the local store: the single settings row, the download-progress flags
// of the synchronisation, the logged-in user's profile and one state per file. None of them travel
// to the server; every setter stores without a change report.
//
// The server password is not a column: Password reads and writes the credential store under the
// installation's AppID (model/credential_store.h), and the stored Password column stays empty.
#pragma once

#include "model/class_builder.h"
#include "model/store_attributes.h"

namespace kirn {

class TVOFileState;
class TVOSyncState;
class TVOUserData;

// clang-format off
#define KIRN_MEMBERS_TVOSettings(E) \
    E(VALUE, QString, PortalURL, Plain, (D, Group("Account", "64_0042_icon"), DisplayName("Portal URL"), Required), ()) \
    E(VALUE, QString, KIRNDir, Plain, (D, Group("Account", "64_0042_icon"), DisplayName("KIRN Dir"), Required), ()) \
    E(VALUE, qint32, KIRNVersion, Plain, (D, Group("Account", "64_0042_icon"), DisplayName("KIRN Version"), Required), ()) \
    E(VALUE, QString, IsMultiInspectorMode, Plain, (D, Group("Account", "64_0042_icon"), DisplayName("Mult-User Inspection Mode"), Required), ()) \
    E(VALUE, QString, IsMultiInstallerMode, Plain, (D, Group("Account", "64_0042_icon"), DisplayName("Mult-User Inspection Mode"), Required), ()) \
    E(VALUE, QString, Username, Plain, (D, Group("Account", "64_0042_icon"), DisplayName("Username"), Required), ()) \
    E(VALUE_M, bool, IsPicklistLibraryDownloadCompleted, FIsPicklistLibraryDownloaded, Direct, (), ()) \
    E(VALUE, QString, CurrentPicklistLibraryClass, Direct, (), ()) \
    E(VALUE, bool, IsLODownloadCompleted, Direct, (), ()) \
    E(VALUE, bool, IsAnchorDownloadCompleted, Direct, (), ()) \
    E(VALUE, bool, UpdateLibraryRequested, Direct, (), ()) \
    E(VALUE_M, QString, PortalLibraryVersion, FLibraryVersion, Plain, (DetailView(false), Group("Status", "64_0015_icon"), DisplayName("Portal Library Version")), ()) \
    E(VALUE, bool, IsPortalVersionKnown, Direct, (), ()) \
    E(VALUE, QString, Company, Plain, (D, Group("Account", "64_0042_icon"), DisplayName("Company"), Required), ()) \
    E(VALUE, bool, IsUserAndPasswordCorrect, Plain, (), ()) \
    E(VALUE, DateTime, LastSync, Plain, (), ()) \
    E(VALUE, Nullable<QUuid>, PortalOid, Plain, (declare::Password, Group("Account", "64_0042_icon"), DisplayName("Portal Oid")), ()) \
    E(LIST, TVOFileState, FileStates, FFileStates, (D, L, DisplayName("Suggested Measures")), (ForeignJoinColumn("LIST_VO_FileState_States_ID"), FetchEager())) \
    E(VALUE, qint32, UsageCounter, Plain, (), ()) \
    E(VALUE, QString, DefaultURL, Plain, (D, Group("Account", "64_0042_icon"), DisplayName("Default URL"), Required), ()) \
    E(VALUE, Nullable<QString>, AppID, Plain, (DetailView(false), Group("Status", "64_0015_icon"), DisplayName("App ID")), ()) \
    E(REF, TVOSyncState, SyncState, FSyncState, Plain, (), (Owned, NoJoinColumn, JoinColumn("ZAZ_SyncState_ID"))) \
    E(VALUE, Nullable<qint32>, CameraIndex, Plain, (), ()) \
    E(VALUE, Nullable<QString>, UserID, Plain, (), ()) \
    E(VALUE, Nullable<QString>, FullName, Plain, (), ()) \
    E(VALUE, Nullable<qint32>, ApplyPriceMethod, Plain, (), ()) \
    E(REF, TVOUserData, UserData, FUserData, Plain, (), (Owned, NoJoinColumn, JoinColumn("ZAZ_UserData_ID"))) \
    E(VALUE, Nullable<QString>, LastSyncLog, Plain, (), ()) \
    E(VALUE, Nullable<bool>, IsVKAutoShowModeEnabledOnWindows, Plain, (), ()) \
    E(VALUE, Nullable<qint32>, SiteAssessmentDaysFromNow, Plain, (), ()) \
    E(VALUE, Nullable<QString>, LocalNotes, Plain, (), ()) \
    E(VALUE, Nullable<QString>, LocalProjectInfoNotes, Plain, (), ()) \
    E(VALUE, Nullable<QString>, LocalBuildingInfoNotes, Plain, (), ()) \
    E(VALUE, Nullable<QString>, LocalClientInfoNotes, Plain, (), ())

#define KIRN_MEMBERS_TVOSyncState(E) \
    E(VALUE, bool, IsProgramsDownloaded, Plain, (), ()) \
    E(VALUE, bool, IsClassMappingsLoaded, Plain, (), ()) \
    E(VALUE, QString, LastAreaItemClassIdentifier, Plain, (), ()) \
    E(VALUE, bool, IsAreaItemsDownloaded, Plain, (), ()) \
    E(VALUE, bool, IsFirstSyncDone, Plain, (), ()) \
    E(VALUE, bool, IsUpdateInProgress, Plain, (), ()) \
    E(VALUE, bool, IsValueListsDownloaded, Plain, (), ()) \
    E(VALUE, bool, IsPhotosDownloaded, Plain, (), ()) \
    E(VALUE, bool, IsFilesDownloaded, Plain, (), ()) \
    E(VALUE, Nullable<bool>, IsUserLoaded, Plain, (), ()) \
    E(VALUE, Nullable<bool>, IsLogosDownloaded, Plain, (), ())

// In property order; the members are stored in the order memberOrder gives.
#define KIRN_MEMBERS_TVOUserData(E) \
    E(VALUE, QString, FullName, Plain, (), ()) \
    E(VALUE, QString, address, Plain, (), ()) \
    E(VALUE, QString, zip, Plain, (), ()) \
    E(VALUE, QString, email, Plain, (), ()) \
    E(VALUE, QString, phone1, Plain, (), ()) \
    E(VALUE, QString, phone2, Plain, (), ()) \
    E(VALUE, QString, fax, Plain, (), ()) \
    E(VALUE, QString, organization, Plain, (), ()) \
    E(VALUE, QString, city, Plain, (), ()) \
    E(VALUE, QString, state, Plain, (), ()) \
    E(VALUE, QString, organizationID, Plain, (), ()) \
    E(VALUE, QString, role, Plain, (), ()) \
    E(VALUE, QString, appContainer, Plain, (), ()) \
    E(VALUE, Nullable<QString>, externalSystemUserID, Plain, (), ()) \
    E(VALUE, Nullable<bool>, isExternalSystemUserIDUpdated, Plain, (), ()) \
    E(VALUE, Nullable<QString>, externalSystemUserPWD, Plain, (), ())

#define KIRN_MEMBERS_TVOFileState(E) \
    E(VALUE, Nullable<QUuid>, FileOid, Plain, (DisplayName("File Oid")), ()) \
    E(VALUE, bool, MarkedAsDone, Plain, (DisplayName("Marked as Done")), ()) \
    E(VALUE, Nullable<bool>, IsNewAndLocal, Plain, (), ()) \
    E(VALUE, Nullable<QString>, InstallationCheckListState, Plain, (), ()) \
    E(VALUE, Nullable<bool>, IsModified, Plain, (), ()) \
    E(VALUE, Nullable<QString>, DynamicUIConfiguration, Plain, (), ()) \
    E(VALUE, Nullable<QString>, ServerVersion, Plain, (), ()) \
    E(VALUE, Nullable<bool>, IsChangedOnBothSides, Plain, (), ()) \
    E(VALUE, Nullable<QString>, ServerVersionAtConflict, Plain, (), ()) \
    E(VALUE, Nullable<QString>, NotMergedReason, Plain, (), ())
// clang-format on

class TVOSettings : public TBOBaseObject {
    KIRN_ENTITY(TVOSettings, TBOBaseObject)

public:
    TVOSettings();

    // The server password, kept in the credential store under AppID. Without AppID it is kept by
    // this object until AppID is set.
    QString Password() const;
    void SetPassword(const QString &value);
    // The password of the user's external system, kept like Password under a key of its own.
    QString ExternalSystemUserPassword() const;
    void SetExternalSystemUserPassword(const QString &value);
    void ClearID() { SetID(QUuid()); }

    // Synonyms of the list and references by the names the rest of the system uses.
    ObjectList<TVOFileState> &GetFileStates() const { return FileStates(); }
    TVOSyncState *GetSyncState() const { return SyncState(); }
    TVOUserData *GetUserData() const { return UserData(); }

private:
    // The stored column of the password: always empty.
    QString FPassword;
    QString m_passwordWithoutAppID;
    QString m_externalPasswordWithoutAppID;

    KIRN_MEMBERS_TVOSettings(KIRN_DECLARE)
};

class TVOSyncState : public TBOBaseObject {
    KIRN_ENTITY(TVOSyncState, TBOBaseObject)
    KIRN_MEMBERS_TVOSyncState(KIRN_DECLARE)
};

class TVOUserData : public TBOBaseObject {
    KIRN_ENTITY(TVOUserData, TBOBaseObject)
    KIRN_MEMBERS_TVOUserData(KIRN_DECLARE)
};

class TVOFileState : public TBOBaseObject {
    KIRN_ENTITY(TVOFileState, TBOBaseObject)
    KIRN_MEMBERS_TVOFileState(KIRN_DECLARE)
};

// Makes the four classes known to reflection and so to the store.
void RegisterSettingsClasses();

} // namespace kirn
