/*
 * Describes the four local-state classes to reflection and keeps two passwords of the settings
 * object out of its stored members. Each DescribeClass gives its builder the class attributes, the
 * key name and the members expanded from the class's KIRN_MEMBERS list, so a listed member is
 * declared and described from one header line. The password getters and setters pick the place on
 * every call: the object itself while AppID has no value, otherwise the credential store.
 * RegisterSettingsClasses has to run before reflection can offer these classes.
 */
#include "model/vo_settings.h"

#include "model/credential_store.h"

namespace kirn {

namespace {

// The prefix keeps the two secrets of one installation apart: for AppID "A1" the keys are
// "password/A1" and "externalSystemPassword/A1". Changing a prefix would leave secrets already
// written under it out of reach.
QString credentialKey(const QString &appId)
{
    return QStringLiteral("password/") + appId;
}

QString externalCredentialKey(const QString &appId)
{
    return QStringLiteral("externalSystemPassword/") + appId;
}

} // namespace

KIRN_DEFINE_CLASS(TVOSettings)

TVOSettings::TVOSettings()
{
    // The member is nullable, so assigning 0 makes it a set value, distinct from null.
    FCameraIndex = 0;
    FSiteAssessmentDaysFromNow = 2;
}

QString TVOSettings::Password() const
{
    if (!FAppID.hasValue())
        return m_passwordWithoutAppID;
    // The outcome of read is not examined; if it leaves secret untouched, the caller gets an empty
    // string.
    QString secret;
    GCredentialStore().read(credentialKey(FAppID.value()), secret);
    return secret;
}

// FPassword is not assigned on either path, which is what keeps the secret out of the stored
// column.
void TVOSettings::SetPassword(const QString &value)
{
    if (!FAppID.hasValue()) {
        m_passwordWithoutAppID = value;
        return;
    }
    GCredentialStore().write(credentialKey(FAppID.value()), value);
}

QString TVOSettings::ExternalSystemUserPassword() const
{
    if (!FAppID.hasValue())
        return m_externalPasswordWithoutAppID;
    QString secret;
    GCredentialStore().read(externalCredentialKey(FAppID.value()), secret);
    return secret;
}

void TVOSettings::SetExternalSystemUserPassword(const QString &value)
{
    if (!FAppID.hasValue()) {
        m_externalPasswordWithoutAppID = value;
        return;
    }
    GCredentialStore().write(externalCredentialKey(FAppID.value()), value);
}

void TVOSettings::DescribeClass(ClassBuilder<TVOSettings> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(StandAlonePersistence, Entity, Automapping, Id, DisplayName("Account"),
        DisplayGroupOrder("Account~~##~~Connection")));
    builder.key(QStringLiteral("KIRNSettings_ID"));
    // The password's column is declared like any member; what it holds is the empty text.
    builder.value<QString>(QStringLiteral("Password"), QStringLiteral("FPassword"), &TVOSettings::FPassword,
        SetterKind::Plain, &TVOSettings::SetPassword,
        specs(D, Group("Account", "64_0042_icon"), DisplayName("Password"), Required, declare::Password), specs());
    KIRN_MEMBERS_TVOSettings(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TVOSyncState)

void TVOSyncState::DescribeClass(ClassBuilder<TVOSyncState> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(StandAlonePersistence, Entity, Automapping, Id));
    builder.key(QStringLiteral("VOSyncState_ID"));
    KIRN_MEMBERS_TVOSyncState(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TVOUserData)

void TVOUserData::DescribeClass(ClassBuilder<TVOUserData> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(StandAlonePersistence, Entity, Automapping, Id));
    builder.key(QStringLiteral("VOUserData_ID"));
    // The order names each member as the property with "F" in front and its case kept, so phone1
    // is "Fphone1". It covers the whole member list; a property renamed there has to be renamed
    // here too.
    KIRN_MEMBERS_TVOUserData(KIRN_DESCRIBE)
        builder.memberOrder({ QStringLiteral("FFullName"), QStringLiteral("ForganizationID"), QStringLiteral("Femail"),
            QStringLiteral("Ffax"), QStringLiteral("Fphone2"), QStringLiteral("Fphone1"), QStringLiteral("Fstate"),
            QStringLiteral("Fzip"), QStringLiteral("Frole"), QStringLiteral("Forganization"), QStringLiteral("Fcity"),
            QStringLiteral("Faddress"), QStringLiteral("FappContainer"), QStringLiteral("FexternalSystemUserPWD"),
            QStringLiteral("FexternalSystemUserID"), QStringLiteral("FisExternalSystemUserIDUpdated") });
}

KIRN_DEFINE_CLASS(TVOFileState)

void TVOFileState::DescribeClass(ClassBuilder<TVOFileState> &builder)
{
    using namespace declare;
    builder.classAttributes(
        specs(StandAlonePersistence, Entity, Automapping, Id, DisplayName("File State"), DisplayGroupOrder("")));
    builder.key(QStringLiteral("VOFileState_ID"));
    KIRN_MEMBERS_TVOFileState(KIRN_DESCRIBE)
}

void RegisterSettingsClasses()
{
    RegisterClass<TVOSettings>();
    RegisterClass<TVOSyncState>();
    RegisterClass<TVOUserData>();
    RegisterClass<TVOFileState>();
}

} // namespace kirn
