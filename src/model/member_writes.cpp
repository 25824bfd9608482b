/*
 * Hands each noted member write to the listeners in the order they started. The list holds plain
 * pointers and owns nothing, so a listener has to stop before it is destroyed.
 */
#include "model/member_writes.h"

#include <algorithm>
#include <vector>

namespace kirn {

namespace {

std::vector<MemberWriteListener *> &listeners()
{
    static std::vector<MemberWriteListener *> all;
    return all;
}

} // namespace

void NoteMemberWrite(const ReflectedObject &object, const PropertyInfo *property, MemberWriter writer)
{
    if (property == nullptr)
        return;
    // A copy: a listener may stop listening while it hears.
    const std::vector<MemberWriteListener *> now = listeners();
    // A listener stopped by another during this round is still called, so it must stay alive until
    // the loop ends.
    for (MemberWriteListener *listener : now)
        listener->MemberWritten(object, *property, writer);
}

void StartListeningToMemberWrites(MemberWriteListener *listener)
{
    if (listener && std::find(listeners().begin(), listeners().end(), listener) == listeners().end())
        listeners().push_back(listener);
}

void StopListeningToMemberWrites(MemberWriteListener *listener)
{
    std::erase(listeners(), listener);
}

} // namespace kirn
