/*
 * Checks the list of entity classes that registration puts into the reflection and the properties
 * that each of them needs to be stored. The names are compared as an ordered list, so adding,
 * removing or moving a class means changing the expected list too.
 */
#include "model/model_registration.h"

#include "fixtures/qt_print.h"
#include "model/ibf_user_extension.h"
#include "model/reflection.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(ModelRegistrationTest, EveryEntityClassIsKnownAndTheAnchorIsTheUserExtension)
{
    RegisterModelClasses();
    // The second call must change nothing; if it registered the classes again, the list of names
    // below would hold duplicates.
    RegisterModelClasses();
    QStringList names;
    for (const ClassInfo *c : Reflection().classes())
        names << c->name();
    const QStringList expected = { "TIVF_Organization", "TIVF_OrganizationInformationItem", "TIVF_UserExtension",
        "TIVF_OrganizationExtension", "TIVF_ErrorLogEntry", "TIBF_Area", "TIBF_Building", "TIBF_File",
        "TIBF_ControlAreaItem", "TIBF_ProjectInfo", "TIBF_TieredCost", "TIBF_Utility", "TIBF_OrganizationStateStore",
        "TIBF_UserExtension", "TIBF_Program", "TIBF_OrganizationExtensionForBuildings", "TIBF_AreaItem",
        "TIBF_UserLinkAssignedToUsers", "TIBF_UserLinkVisibleToUsers", "TIBF_TimeRecord", "TIBF_LibrarySyncClassState",
        "TIBF_LibrarySyncUserState", "TIBF_OperatingSchedule", "TIBF_ClientInfo", "TIBF_ToDo", "TIBF_BuildingInfo",
        "TIBF_AreaItemClassMapping", "TIBF_MappingProperty", "TIBF_AreaItemClassMappingModule", "TIBF_ValueList",
        "TIBF_ValueListMapping", "TIBF_UserRequest" };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(GetAnchorClass(), &TIBF_UserExtension::staticClassInfo());
    EXPECT_EQ(Reflection().FindTypeBySimpleName(u"TIBF_AreaItem")->name(), QStringLiteral("TIBF_AreaItem"));
    for (const ClassInfo *c : Reflection().classes()) {
        EXPECT_TRUE(c->IsDefined<EntityAttribute>()) << c->name().toStdString();
        // A class without a key field ends the test here, as the loop uses ASSERT for this check
        // and EXPECT for the others.
        ASSERT_NE(c->keyField(), nullptr) << c->name().toStdString();
        EXPECT_TRUE(c->canCreateInstance());
    }
}

} // namespace
} // namespace kirn
