// What a screen or dialog showed, so that leaving it writes back only what the person changed:
// values it worked out or normalised to show the data (defaults, a date of now, 0 for empty, the
// spelling of a number or of a JSON text, hashes, history stages) are no change; an unset member
// stays unset; the file is marked only when something was really changed. Once the person changed
// something, what the form shows is what is stored: a member a program's rule wrote (when the form
// opened, in reply to the input or on closing) keeps the rule's value where it differs from the
// stored one, and a member the person picked counts even where the form showed its value already.
// Without a change by the person a rule's value is shown, not stored.
//
// A screen or dialog uses it in three steps:
//
//   AsShownState shown;
//   shown.Watch(file);          // 1. before it works anything out: the stored members of the file
//   shown.Watch(otherObject);   //    (with its loaded parts and its device state) and of any other
//                               //    object it shows (an item read from text, a JSON model)
//   ... fill the form; let the form's first refresh run ...
//   shown.TakeAsShown();        // 2. once the form is filled: what the person sees
//   ... the person works ...
//   // 3. leaving, after the screen wrote its form into the objects and ran its closing rules:
//   if (shown.WriteBack()) { stamp, record history, mark the file, commit }
//   else { commit nothing new }
//
// A form that writes its fields into the objects only on leaving (its editors hold the values
// until then) takes its as-shown state with TakeAsShownFrom(writeForm): the write it would do
// with nothing changed is what it showed, and the objects keep their stored members meanwhile.
//
// WriteBack gives every member that is still as shown its stored value back, so the stored column
// stays byte for byte (spelling included); a member the person changed keeps the new value. What
// counts is the value members of the watched objects (texts, numbers, dates, GUIDs, enumerations)
// and their references; whether the members of an owned list are the same ones counts as a
// change, but is never undone (leaving never deletes).
#pragma once

#include "model/member_writes.h"
#include "model/value.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kirn {

class FieldInfo;
class PropertyInfo;
class ReflectedObject;
class TBOBaseObject;
class TIBF_File;

class AsShownState : private MemberWriteListener {
public:
    AsShownState();
    ~AsShownState() override;
    AsShownState(const AsShownState &) = delete;
    AsShownState &operator=(const AsShownState &) = delete;

    // Takes the stored members of the object now; an entity brings the parts it owns that are
    // loaded, a file also its device state (whose changed mark follows the file's data). An
    // object already watched is left as it was taken.
    void Watch(ReflectedObject *object);
    // The watched objects as the person sees them. Parts loaded since Watch are taken as stored now.
    void TakeAsShown();
    // For a form that writes its fields only on leaving: runs writeForm, which writes what the form
    // shows into the objects, takes that as shown and puts the stored members back. Nothing is
    // marked meanwhile.
    void TakeAsShownFrom(const std::function<void()> &writeForm);
    // Leaving: every member still as shown gets its stored value back, and so does every member a
    // rule wrote unless the person changed something. True when a member of a watched object
    // differs from its stored value; without a change of a file's data, the file's changed mark is
    // as stored.
    bool WriteBack();
    // After WriteBack: whether the object, or a part of it that was watched with it, differs from
    // what was stored. An object never watched counts as changed: nothing is known of it.
    bool IsChanged(const ReflectedObject *object) const;

private:
    struct Watched;
    using MembersWritten = std::unordered_map<const ReflectedObject *, std::unordered_set<const FieldInfo *>>;
    void MemberWritten(const ReflectedObject &object, const PropertyInfo &property, MemberWriter writer) override;
    static bool wasWritten(const MembersWritten &written, const ReflectedObject *object, const FieldInfo *field);
    Watched *find(const ReflectedObject *object) const;
    void watch(ReflectedObject *object, ReflectedObject *owner);
    void watchParts(Watched &watched);
    void restoreLink(Watched &watched, size_t index);
    void putStoredBack();
    bool isFileDataChanged(const Watched &file) const;

    std::vector<std::unique_ptr<Watched>> m_watched;
    std::unordered_map<const ReflectedObject *, Watched *> m_byObject;
    bool m_shownTaken = false;
    // The members a program's rule wrote since the state was made, and those the person picked
    // once the form was shown.
    MembersWritten m_ruleWritten;
    MembersWritten m_picked;
};

} // namespace kirn
