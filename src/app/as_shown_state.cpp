/*
 * Tells a person's edits from the differences a form makes merely by showing and writing back its
 * data. Watch records the members as stored, TakeAsShown records them as the form presents them,
 * and WriteBack, after the form has written its fields, compares the current members with both.
 * Unedited members get their stored value back, and the rest mark their object as changed, which
 * IsChanged then reports. Reports of member writes arriving in between tell which members a rule
 * filled and which a person picked. Watching must come before the form writes, or the form's
 * values would be taken for the stored ones.
 */
#include "app/as_shown_state.h"

#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "model/bo_base_object.h"
#include "model/ibf_file.h"
#include "model/lazy_handles.h"
#include "model/reflection.h"
#include "model/vo_settings.h"
#include "orm/object_cloner.h"

#include <QSet>

#include <algorithm>

#include <cmath>
#include <cstring>

namespace kirn {

namespace {

// Members of these kinds are copied and compared as a Value. References and owned lists are
// compared in their own ways, and a member of kind Object is not compared.
bool isValueKind(TypeInfo::Kind kind)
{
    switch (kind) {
    case TypeInfo::Kind::Text:
    case TypeInfo::Kind::Integer:
    case TypeInfo::Kind::Int64:
    case TypeInfo::Kind::Double:
    case TypeInfo::Kind::Boolean:
    case TypeInfo::Kind::DateTime:
    case TypeInfo::Kind::Guid:
    case TypeInfo::Kind::Enumeration:
        return true;
    case TypeInfo::Kind::Object:
    case TypeInfo::Kind::List:
    case TypeInfo::Kind::Reference:
        break;
    }
    return false;
}

// Equal as stored: a number keeps its exact bits (0.30000000000000004 is not 0.3), and a number
// that is not one equals itself.
bool same(const Value &a, const Value &b)
{
    if (a.kind() == Value::Kind::Double && b.kind() == Value::Kind::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) && std::isnan(y);
        // Comparing the bytes also tells 0.0 from -0.0, which == would call equal.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

// The member that says a file was changed on this device: it follows the file's data, not the
// rule for members.
const FieldInfo *fileChangedMark()
{
    // Looked up once, so that WriteBack can recognise the member by comparing pointers.
    static const FieldInfo *const field = TVOFileState::staticClassInfo().FindProperty(u"IsModified")->field();
    return field;
}

// What a reference points at: an object, or the key of one still to load; an object with a key
// and the same key still pending are the same.
struct Link {
    TBOBaseObject *object = nullptr;
    QUuid key;
    LazyLoader *loader = nullptr;

    // Reads the reference without loading it. The loader is set only for a reference still to
    // load, and restoreLink relies on that to choose how to put it back.
    static Link of(const ReferenceBase &reference)
    {
        Link link;
        if (!reference.isLoaded()) {
            link.key = reference.pendingKey();
            link.loader = reference.pendingLoader();
            return link;
        }
        link.object = reference.loadedObject();
        if (link.object)
            link.key = link.object->GetClassInfo().keyOf(*link.object);
        return link;
    }
    // A key on either side decides. Objects without a key are compared by address, so two new ones
    // are different, and two empty references are the same.
    bool sameAs(const Link &other) const
    {
        if (!key.isNull() || !other.key.isNull())
            return key == other.key;
        return object == other.object;
    }
};

} // namespace

// What is remembered about one object. The vectors run in parallel: stored[i] and shown[i] belong
// to values[i], storedLinks[i] and shownLinks[i] to references[i], and storedMembers[i] to
// lists[i].
struct AsShownState::Watched {
    ReflectedObject *object = nullptr;
    // The watched object that owns it; none for an object watched on its own.
    const ReflectedObject *owner = nullptr;
    // The device state of this file: its changed mark follows the file's data.
    const ReflectedObject *stateOfFile = nullptr;

    std::vector<const FieldInfo *> values;
    std::vector<Value> stored;
    std::vector<Value> shown;

    std::vector<const FieldInfo *> references;
    std::vector<Link> storedLinks;
    std::vector<Link> shownLinks;

    // The owned lists that were loaded when the object was taken, with their members then.
    std::vector<const FieldInfo *> lists;
    std::vector<QList<TBOBaseObject *>> storedMembers;

    // Worked out afresh by WriteBack; before its first run a watched object counts as unchanged.
    bool changed = false;
};

AsShownState::AsShownState()
{
    StartListeningToMemberWrites(this);
}

// The listener is registered by its address, so it has to be taken off before the object is gone.
AsShownState::~AsShownState()
{
    StopListeningToMemberWrites(this);
}

// Writes by a rule are recorded from the start, other writes only once the shown state is taken. A
// member found in both records counts as picked, because WriteBack asks for that first.
void AsShownState::MemberWritten(const ReflectedObject &object, const PropertyInfo &property, MemberWriter writer)
{
    const FieldInfo *field = property.field();
    if (field == nullptr)
        return;
    if (writer == MemberWriter::Rule)
        m_ruleWritten[&object].insert(field);
    else if (m_shownTaken)
        // Before the form is shown, an editor that reports its own filling is no person.
        m_picked[&object].insert(field);
}

bool AsShownState::wasWritten(const MembersWritten &written, const ReflectedObject *object, const FieldInfo *field)
{
    const auto members = written.find(object);
    return members != written.end() && members->second.count(field) > 0;
}

AsShownState::Watched *AsShownState::find(const ReflectedObject *object) const
{
    const auto it = m_byObject.find(object);
    return it == m_byObject.end() ? nullptr : it->second;
}

// A file brings its device state along. That state is watched on its own, not as a part of the
// file, so a change in it does not make the file itself count as changed.
void AsShownState::Watch(ReflectedObject *object)
{
    watch(object, nullptr);
    if (auto *file = dynamic_cast<TIBF_File *>(object)) {
        if (TVOFileState *state = FindFileStateObjectForFile(file)) {
            watch(state, nullptr);
            if (Watched *watched = find(state))
                watched->stateOfFile = file;
        }
    }
}

void AsShownState::watch(ReflectedObject *object, ReflectedObject *owner)
{
    // An object already watched keeps its first stored values. This also ends the recursion when
    // parts lead back to an object already taken.
    if (object == nullptr || find(object) != nullptr)
        return;
    auto watched = std::make_unique<Watched>();
    watched->object = object;
    watched->owner = owner;
    auto *entity = dynamic_cast<TBOBaseObject *>(object);
    for (const FieldInfo *field : object->GetClassInfo().fields()) {
        const TypeInfo::Kind kind = field->type().kind();
        if (isValueKind(kind)) {
            watched->values.push_back(field);
            watched->stored.push_back(field->getValue(*object));
        } else if (kind == TypeInfo::Kind::Reference && entity) {
            if (const ReferenceBase *reference = field->reference(*object)) {
                watched->references.push_back(field);
                watched->storedLinks.push_back(Link::of(*reference));
            }
        } else if (kind == TypeInfo::Kind::List && entity) {
            const ObjectListBase *list = field->list(*object);
            if (list && list->isLoaded() && TObjectCloner::IsOwnedPart(*field)) {
                watched->lists.push_back(field);
                watched->storedMembers.push_back(list->loadedItems());
            }
        }
    }
    // Until TakeAsShown runs, shown equals stored, so any difference found would count as a
    // change.
    watched->shown = watched->stored;
    watched->shownLinks = watched->storedLinks;
    // Taken before the move below empties the pointer. The Watched itself stays in place when
    // m_watched grows, so this reference and the pointers in m_byObject remain valid.
    Watched &taken = *watched;
    m_byObject.emplace(object, watched.get());
    m_watched.push_back(std::move(watched));
    // Comes after the object is entered, so that an owner stands before its parts in m_watched and
    // a cycle finds it already there.
    watchParts(taken);
}

// The owned parts that are loaded; those not loaded yet hold what the store holds.
void AsShownState::watchParts(Watched &watched)
{
    auto *entity = dynamic_cast<TBOBaseObject *>(watched.object);
    if (entity == nullptr)
        return;
    for (const FieldInfo *field : entity->GetClassInfo().fields()) {
        if (!TObjectCloner::IsOwnedPart(*field))
            continue;
        if (const ReferenceBase *reference = field->reference(*entity)) {
            if (TBOBaseObject *part = reference->loadedObject())
                watch(part, entity);
        } else if (const ObjectListBase *list = field->list(*entity); list && list->isLoaded()) {
            for (TBOBaseObject *part : list->loadedItems())
                watch(part, entity);
        }
    }
}

// Watching parts appends to m_watched, so the first loop counts by index: a range loop would lose
// its place when the vector grows, and this way the parts of newly added parts are reached too.
void AsShownState::TakeAsShown()
{
    // Parts loaded since they were watched come as the store holds them.
    for (size_t i = 0; i < m_watched.size(); ++i)
        watchParts(*m_watched[i]);
    for (const auto &watched : m_watched) {
        for (size_t i = 0; i < watched->values.size(); ++i)
            watched->shown[i] = watched->values[i]->getValue(*watched->object);
        for (size_t i = 0; i < watched->references.size(); ++i)
            watched->shownLinks[i] = Link::of(*watched->references[i]->reference(*watched->object));
    }
    // From here on a write that does not come from a rule counts as the person's pick.
    m_shownTaken = true;
}

// Lets the form write once to learn what it makes of the stored data. With 0.30000000000000004
// stored and a field that writes 0.3, shown becomes 0.3 and the object gets its stored number
// back. When the form later writes 0.3 again, WriteBack sees the shown value and keeps the stored
// one. The shown state must be taken before the stored one is put back, or the field's rounding
// would look like an edit.
void AsShownState::TakeAsShownFrom(const std::function<void()> &writeForm)
{
    {
        const TVOApplication::WorkingOutStateMark workingOut;
        writeForm();
    }
    TakeAsShown();
    putStoredBack();
}

// Writes only the members that differ, so that untouched ones see no write at all. Lists are left
// as they are.
void AsShownState::putStoredBack()
{
    for (const auto &watched : m_watched) {
        for (size_t i = 0; i < watched->values.size(); ++i) {
            const FieldInfo *field = watched->values[i];
            if (!same(field->getValue(*watched->object), watched->stored[i]))
                field->setValue(*watched->object, watched->stored[i]);
        }
        for (size_t i = 0; i < watched->references.size(); ++i) {
            if (!Link::of(*watched->references[i]->reference(*watched->object)).sameAs(watched->storedLinks[i]))
                restoreLink(*watched, i);
        }
    }
}

// The cast below holds because references are recorded only for a TBOBaseObject. A reference
// stored as empty is emptied again through setObject.
void AsShownState::restoreLink(Watched &watched, size_t index)
{
    ReferenceBase *reference = watched.references[index]->reference(*watched.object);
    const Link &stored = watched.storedLinks[index];
    if (stored.loader) {
        // Still to load, as the store left it: the store's kind of write, which marks nothing.
        static_cast<TBOBaseObject *>(watched.object)->MarkChanged();
        reference->setPending(stored.key, stored.loader);
    } else {
        reference->setObject(stored.object);
    }
}

// Works in four steps: find the objects still attached, sort their differences, decide about the
// values filled by rules, then settle the files' changed marks. The order matters, because the
// rule values need the answer for all objects and the marks need the final changed flags.
bool AsShownState::WriteBack()
{
    // Parts taken out of their owner since (a removed item) are not touched: the store may have
    // let them go.
    QSet<const ReflectedObject *> reachable;
    // Objects watched on their own are the starting points; parts count only if an owner still
    // holds them.
    for (const auto &watched : m_watched) {
        if (watched->owner == nullptr)
            reachable.insert(watched->object);
    }
    // One pass is enough for parts that kept their owner, because watch enters an owner before its
    // parts.
    for (const auto &watched : m_watched) {
        if (!reachable.contains(watched->object))
            continue;
        auto *entity = dynamic_cast<TBOBaseObject *>(watched->object);
        if (entity == nullptr)
            continue;
        for (const FieldInfo *field : entity->GetClassInfo().fields()) {
            if (!TObjectCloner::IsOwnedPart(*field))
                continue;
            if (const ReferenceBase *reference = field->reference(*entity)) {
                if (TBOBaseObject *part = reference->loadedObject())
                    reachable.insert(part);
            } else if (const ObjectListBase *list = field->list(*entity); list && list->isLoaded()) {
                for (TBOBaseObject *part : list->loadedItems())
                    reachable.insert(part);
            }
        }
    }

    bool anyChanged = false;
    // The members whose value a rule wrote: stored only with a change of the person's.
    std::vector<std::pair<Watched *, size_t>> ruleFilled;
    for (const auto &watched : m_watched) {
        watched->changed = false;
        if (!reachable.contains(watched->object))
            continue;
        ReflectedObject &object = *watched->object;
        for (size_t i = 0; i < watched->values.size(); ++i) {
            const FieldInfo *field = watched->values[i];
            // The mark alone must not count as an edit; it is settled at the end from the file's
            // data.
            if (watched->stateOfFile && field == fileChangedMark())
                continue;
            const Value current = field->getValue(object);
            if (same(current, watched->stored[i]))
                continue;
            // A pick counts even when the value equals the shown one: with 0.30000000000000004
            // stored and 0.3 shown, picking 0.3 stores 0.3. Picking the stored value itself was
            // already passed over above.
            if (wasWritten(m_picked, &object, field))
                watched->changed = true;
            else if (wasWritten(m_ruleWritten, &object, field))
                ruleFilled.emplace_back(watched.get(), i);
            else if (same(current, watched->shown[i]))
                field->setValue(object, watched->stored[i]);
            else
                watched->changed = true;
        }
        // Records of writes are not asked here: a reference that ends up at what the form showed
        // counts as untouched and goes back to the stored one.
        for (size_t i = 0; i < watched->references.size(); ++i) {
            const Link current = Link::of(*watched->references[i]->reference(object));
            const Link &stored = watched->storedLinks[i];
            if (current.sameAs(stored))
                continue;
            if (current.sameAs(watched->shownLinks[i]))
                restoreLink(*watched, i);
            else
                watched->changed = true;
        }
        // Adding, removing or reordering members changes the owner of the list. A list that was
        // not loaded when its owner was taken is not in lists and is not compared.
        for (size_t i = 0; i < watched->lists.size(); ++i) {
            const ObjectListBase *list = watched->lists[i]->list(object);
            if (list->isLoaded() && list->loadedItems() != watched->storedMembers[i])
                watched->changed = true;
        }
        anyChanged = anyChanged || watched->changed;
    }
    // Decided only now, because the person's change may sit in an object visited later. With such
    // a change anywhere, the objects holding rule values count as changed too; without one, the
    // rule values give way to the stored ones.
    for (const auto &[watched, index] : ruleFilled) {
        if (anyChanged)
            watched->changed = true;
        else
            watched->values[index]->setValue(*watched->object, watched->stored[index]);
    }

    // A file whose data is as stored is marked as it was, whoever marked it meanwhile.
    for (const auto &watched : m_watched) {
        if (!watched->stateOfFile || !reachable.contains(watched->object))
            continue;
        const Watched *file = find(watched->stateOfFile);
        if (file && !isFileDataChanged(*file)) {
            const FieldInfo *mark = fileChangedMark();
            const size_t index
                = size_t(std::find(watched->values.begin(), watched->values.end(), mark) - watched->values.begin());
            // The index equals the size when the mark was not among the recorded values, and then
            // there is nothing to put back.
            if (index < watched->values.size() && !same(mark->getValue(*watched->object), watched->stored[index]))
                mark->setValue(*watched->object, watched->stored[index]);
        }
    }
    return anyChanged;
}

bool AsShownState::isFileDataChanged(const Watched &file) const
{
    return IsChanged(file.object);
}

// A change counts for the object itself and for its owners up the chain: a changed part makes its
// owner changed, but not its siblings, and a changed owner leaves its parts unchanged.
bool AsShownState::IsChanged(const ReflectedObject *object) const
{
    const Watched *watched = find(object);
    // Without recorded values nothing shows that the object is as stored, so it counts as changed.
    if (watched == nullptr)
        return true;
    for (const auto &other : m_watched) {
        if (!other->changed)
            continue;
        for (const Watched *w = other.get(); w != nullptr; w = w->owner ? find(w->owner) : nullptr) {
            if (w == watched)
                return true;
        }
    }
    return false;
}

} // namespace kirn
