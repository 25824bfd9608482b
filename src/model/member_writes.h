// Who wrote a member of an object while a screen or dialog shows it: the person, through an editor
// (a pick counts even where it picks the value shown), or a program's rule. The as-shown state of
// the screen listens, so that leaving stores what the person picked and, once they changed
// something, what a rule filled. Main thread only.
#pragma once

namespace kirn {

class PropertyInfo;
class ReflectedObject;

enum class MemberWriter { Person, Rule };

class MemberWriteListener {
public:
    virtual ~MemberWriteListener() = default;
    virtual void MemberWritten(const ReflectedObject &object, const PropertyInfo &property, MemberWriter writer) = 0;
};

// Tells every listener; a write through no property (none) is told to none.
void NoteMemberWrite(const ReflectedObject &object, const PropertyInfo *property, MemberWriter writer);
// A listener hears the writes from its start until its stop.
void StartListeningToMemberWrites(MemberWriteListener *listener);
void StopListeningToMemberWrites(MemberWriteListener *listener);

} // namespace kirn
