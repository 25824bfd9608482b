/*
 * Keeps one profile shared by the whole program; SetCurrent overwrites it in place, so references
 * from Current see the new values.
 */
#include "components/list_platform_profile.h"

namespace kirn {

namespace {

ListPlatformProfile &CurrentProfile()
{
    static ListPlatformProfile profile = ListPlatformProfile::Tablet();
    return profile;
}

} // namespace

const ListPlatformProfile &ListPlatformProfile::Current()
{
    return CurrentProfile();
}

void ListPlatformProfile::SetCurrent(const ListPlatformProfile &profile)
{
    CurrentProfile() = profile;
}

} // namespace kirn
