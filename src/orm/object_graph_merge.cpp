#include "orm/object_graph_merge.h"

#include "model/json/json_marshaller.h"
#include "orm/json_text_writer.h"
#include "orm/text_document_merge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace kirn {

namespace {

const std::string kHistory = "History";
const std::string kConfiguration = "Configuration";
const std::string kLastModifiedDate = "LastModifiedDate";
// What a removal collision holds on the side that kept the object and changed it.
const QString kChangedObject = QStringLiteral("true");

enum class MemberKind { Plain, Reference, List };

struct Member {
    // The key, with "#2", "#3" … for a key the object repeats (an area item carries "ID" twice).
    std::string key;
    std::string name; // the key as the document writes it
    MemberKind kind = MemberKind::Plain;
    const JsonValue *json = nullptr; // Plain: the value in its document
    // Plain: the value as compact JSON; Reference: the referenced object's identity (empty: none).
    std::string text;
    std::vector<std::string> elements; // List: the identities of its objects, in order
};

bool sameValue(const Member *a, const Member *b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->kind == b->kind && a->text == b->text && a->elements == b->elements;
}

struct GraphObject {
    std::string type;
    std::string id;
    std::vector<Member> members;
    std::unordered_map<std::string, size_t> byKey;

    const Member *find(const std::string &key) const
    {
        const auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : &members[it->second];
    }
};

std::string identityOf(const std::string &type, const std::string &id)
{
    return type + '\n' + id;
}

// Whether an array holds objects (each written whole or as a reference): a list member. An empty
// array is taken as an empty list; no other kind of array occurs in the format.
bool isObjectList(const JsonValue &value)
{
    return std::all_of(value.elements.begin(), value.elements.end(), [](const JsonValue &element) {
        return element.isObject() && (element.has("$typename") || element.has("$ref"));
    });
}

// Whether the object's history marks it removed ("itemState" deleted).
bool markedRemoved(const Member *history)
{
    if (history == nullptr || history->json == nullptr || history->json->kind != JsonValue::Text)
        return false;
    const std::string &text = history->json->text;
    if (text.find("iosDeleted") == std::string::npos)
        return false;
    try {
        const OrderedJson parsed = BytesToJsonOrDiscarded(text);
        const auto state = parsed.is_object() ? parsed.find("itemState") : parsed.end();
        return state != parsed.end() && *state == "iosDeleted";
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

struct ObjectGraphIndex::Graph {
    std::string root;
    std::unordered_map<std::string, GraphObject> objects;
    std::vector<std::string> order; // identities in the order the document writes them whole

    const GraphObject *find(const std::string &identity) const
    {
        const auto it = objects.find(identity);
        return it == objects.end() ? nullptr : &it->second;
    }

    void read(const JsonValue &document)
    {
        if (document.isObject()) {
            Scope scope;
            root = entity(document, scope);
        }
    }

private:
    using Scope = std::unordered_map<qint64, std::string>;

    static std::string referenced(const JsonValue &reference, const Scope &scope)
    {
        const JsonValue *number = reference.find("$ref");
        if (number == nullptr || number->kind != JsonValue::Integer)
            return {};
        const auto it = scope.find(number->integer);
        return it == scope.end() ? std::string() : it->second;
    }

    // The identity of an object written whole (read here the first time it is met); empty for an
    // object that is no entity.
    std::string entity(const JsonValue &value, Scope &outer)
    {
        const JsonValue *type = value.find("$typename");
        const JsonValue *id = value.find("ID");
        if (type == nullptr || type->kind != JsonValue::Text || id == nullptr || id->kind != JsonValue::Text)
            return {};
        Scope own;
        Scope &scope = value.has("$selfcontained") ? own : outer;
        const std::string identity = identityOf(type->text, id->text);
        if (const JsonValue *number = value.find("$id"); number && number->kind == JsonValue::Integer)
            scope[number->integer] = identity;
        const auto [entry, added] = objects.try_emplace(identity);
        if (!added)
            return identity;
        // The map's elements stay where they are while it grows.
        GraphObject &object = entry->second;
        object.type = type->text;
        object.id = id->text;
        order.push_back(identity);
        std::unordered_map<std::string, int> repeats;
        for (const JsonMember &field : value.members) {
            if (!field.key.empty() && field.key.front() == '$')
                continue;
            Member member;
            member.name = field.key;
            const int occurrence = ++repeats[field.key];
            member.key = occurrence == 1 ? field.key : field.key + '#' + std::to_string(occurrence);
            classify(field.value, member, scope);
            object.byKey.emplace(member.key, object.members.size());
            object.members.push_back(std::move(member));
        }
        return identity;
    }

    void classify(const JsonValue &value, Member &member, Scope &scope)
    {
        if (value.isObject()) {
            if (value.has("$ref")) {
                member.kind = MemberKind::Reference;
                member.text = referenced(value, scope);
                return;
            }
            if (std::string identity = entity(value, scope); !identity.empty()) {
                member.kind = MemberKind::Reference;
                member.text = std::move(identity);
                return;
            }
        } else if (value.isArray() && isObjectList(value)) {
            member.kind = MemberKind::List;
            for (const JsonValue &element : value.elements) {
                std::string identity = element.has("$ref") ? referenced(element, scope) : entity(element, scope);
                if (!identity.empty())
                    member.elements.push_back(std::move(identity));
            }
            return;
        }
        member.kind = MemberKind::Plain;
        member.json = &value;
        member.text = value.jsonText();
    }
};

namespace {

using Graph = ObjectGraphIndex::Graph;

QString qText(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The stage records of the history and the configuration, merged record by record: objects
// member by member; arrays of records one by one, a stage's record found by its stage (each device
// makes its own record of a stage, under an identifier of its own), any other record by its "id"
// (records added on either side kept, a record removed on one side and left as it was on the
// other removed). Where both sides wrote a value of their own, this device's is kept and
// `collided` is set; a record's own identifier is no value of it.
class RecordMerge {
public:
    bool collided = false;

    OrderedJson merge(const OrderedJson *base, const OrderedJson &mine, const OrderedJson &theirs)
    {
        if (mine == theirs)
            return mine;
        if (base != nullptr && mine == *base)
            return theirs;
        if (base != nullptr && theirs == *base)
            return mine;
        if (mine.is_object() && theirs.is_object())
            return mergeObjects(base != nullptr && base->is_object() ? base : nullptr, mine, theirs);
        const std::string key = recordKey(mine, theirs);
        if (!key.empty())
            return mergeArrays(base, mine, theirs, key);
        collided = true;
        return mine;
    }

private:
    // A member or record present on one side only: kept, unless the base holds it as it stands
    // (the other side removed it).
    static bool keepsOneSided(const OrderedJson *base, const OrderedJson &present)
    {
        return base == nullptr || *base != present;
    }

    static bool isRecordArray(const OrderedJson &value, const char *key)
    {
        return value.is_array() && std::all_of(value.begin(), value.end(), [key](const OrderedJson &element) {
            return element.is_object() && element.contains(key)
                && (element[key].is_string() || element[key].is_number_integer());
        });
    }

    // What finds a record of both arrays in the other: "stageID", else "id"; empty when the
    // arrays are no arrays of records.
    static std::string recordKey(const OrderedJson &mine, const OrderedJson &theirs)
    {
        for (const char *key : { "stageID", "id" })
            if (isRecordArray(mine, key) && isRecordArray(theirs, key))
                return key;
        return {};
    }

    static const OrderedJson *findRecord(const OrderedJson *array, const std::string &key, const OrderedJson &value)
    {
        if (array == nullptr || !array->is_array())
            return nullptr;
        for (const OrderedJson &element : *array)
            if (element.is_object() && element.contains(key) && element[key] == value)
                return &element;
        return nullptr;
    }

    OrderedJson mergeObjects(const OrderedJson *base, const OrderedJson &mine, const OrderedJson &theirs)
    {
        OrderedJson merged = OrderedJson::object();
        const auto baseMember = [&](const std::string &key) -> const OrderedJson * {
            if (base == nullptr)
                return nullptr;
            const auto it = base->find(key);
            return it == base->end() ? nullptr : &*it;
        };
        for (auto it = mine.begin(); it != mine.end(); ++it) {
            const auto other = theirs.find(it.key());
            if (other == theirs.end()) {
                if (keepsOneSided(baseMember(it.key()), *it))
                    merged[it.key()] = *it;
            } else if (it.key() == "id") {
                merged[it.key()] = *it; // the record's identifier, which each device makes its own
            } else {
                merged[it.key()] = merge(baseMember(it.key()), *it, *other);
            }
        }
        for (auto it = theirs.begin(); it != theirs.end(); ++it)
            if (!mine.contains(it.key()) && keepsOneSided(baseMember(it.key()), *it))
                merged[it.key()] = *it;
        return merged;
    }

    OrderedJson mergeArrays(
        const OrderedJson *base, const OrderedJson &mine, const OrderedJson &theirs, const std::string &key)
    {
        const OrderedJson *baseArray = base != nullptr && isRecordArray(*base, key.c_str()) ? base : nullptr;
        OrderedJson merged = OrderedJson::array();
        for (const OrderedJson &record : mine) {
            const OrderedJson *before = findRecord(baseArray, key, record[key]);
            if (const OrderedJson *other = findRecord(&theirs, key, record[key]))
                merged.push_back(merge(before, record, *other));
            else if (keepsOneSided(before, record))
                merged.push_back(record);
        }
        for (const OrderedJson &record : theirs)
            if (findRecord(&mine, key, record[key]) == nullptr
                && keepsOneSided(findRecord(baseArray, key, record[key]), record))
                merged.push_back(record);
        return merged;
    }
};

// A text of JSON records kept in a member (the history, the configuration), merged record by
// record. None when a side does not read; `collided` tells whether both sides wrote a value of
// their own somewhere.
std::optional<std::string> mergeRecordsText(
    const Member *base, const Member &mine, const Member &theirs, bool &collided)
{
    if (mine.json == nullptr || theirs.json == nullptr || mine.json->kind != JsonValue::Text
        || theirs.json->kind != JsonValue::Text)
        return std::nullopt;
    // Within the depth every reader of the system keeps to: the merge walks each level once.
    const auto parsed = [](const std::string &text) {
        try {
            return BytesToJsonOrDiscarded(text);
        } catch (const std::exception &) {
            return OrderedJson(OrderedJson::value_t::discarded);
        }
    };
    const OrderedJson minePart = parsed(mine.json->text);
    const OrderedJson theirsPart = parsed(theirs.json->text);
    if (minePart.is_discarded() || theirsPart.is_discarded())
        return std::nullopt;
    OrderedJson basePart;
    if (base != nullptr && base->json != nullptr && base->json->kind == JsonValue::Text)
        basePart = parsed(base->json->text);
    const bool baseReads = base != nullptr && !basePart.is_discarded() && !basePart.is_null();
    RecordMerge records;
    const OrderedJson merged = records.merge(baseReads ? &basePart : nullptr, minePart, theirsPart);
    collided = records.collided;
    std::string text;
    AppendJsonString(text, JsonToText(merged));
    return text;
}

// Which of an object's sides the merged copy follows.
enum class Body { Merged, Mine, Theirs };

struct Decision {
    bool exists = false;
    Body body = Body::Merged;
    // Kept on the chosen side although the other side removed it: its place in lists follows
    // that side too.
    bool chosen = false;
};

// One member of the merged copy: a member of one side, or a value worked out here.
struct MergedMember {
    std::string name;
    MemberKind kind = MemberKind::Plain;
    std::string text; // Plain: compact JSON; Reference: identity
    std::vector<std::string> elements;
};

class Merger {
public:
    Merger(const Graph &base, const Graph &mine, const Graph &theirs, CollisionSide colliding)
        : m_base(base)
        , m_mine(mine)
        , m_theirs(theirs)
        , m_colliding(colliding)
    {
        std::unordered_set<std::string> seen;
        for (const Graph *graph : { &mine, &theirs, &base })
            for (const std::string &identity : graph->order)
                if (seen.insert(identity).second)
                    m_identities.push_back(identity);
    }

    ObjectGraphMergeResult run()
    {
        for (const std::string &identity : m_identities)
            decideExistence(identity);
        // What a choice keeps carries what it needs: the objects in its lists, and its owner.
        for (const std::string &identity : m_identities)
            if (m_decisions[identity].chosen)
                keepAlong(identity);
        ObjectGraphMergeResult result;
        const std::string root = !m_mine.root.empty() ? m_mine.root : m_theirs.root;
        if (!root.empty() && m_decisions[root].exists) {
            write(root, true);
            result.document = m_out.takeText();
        } else {
            result.document = "null";
        }
        result.collisions = std::move(m_collisions);
        return result;
    }

private:
    const GraphObject *side(const Graph &graph, const std::string &identity) const { return graph.find(identity); }

    void collide(const GraphObject &object, const std::string &member, const Member *mine, const Member *theirs)
    {
        MergeCollision collision;
        collision.objectType = qText(object.type);
        collision.objectID = qText(object.id);
        collision.member = qText(member);
        collision.mine = mine != nullptr ? qText(mine->text) : QString();
        collision.theirs = theirs != nullptr ? qText(theirs->text) : QString();
        m_collisions.push_back(std::move(collision));
    }

    // The object was removed on one side and changed on the other.
    void collideRemoval(const GraphObject &object, bool removedHere)
    {
        MergeCollision collision;
        collision.objectType = qText(object.type);
        collision.objectID = qText(object.id);
        (removedHere ? collision.theirs : collision.mine) = kChangedObject;
        m_collisions.push_back(std::move(collision));
    }

    // Whether a person changed the object since the base: its values (not those every device keeps
    // up to date, nor the stage records each device makes), its lists and references, and what it
    // owns in its lists (an area's items).
    bool changedSince(const GraphObject &before, const GraphObject &now, const Graph &nowGraph) const
    {
        std::unordered_set<std::string> seen;
        return changedSince(before, now, nowGraph, seen);
    }
    bool changedSince(const GraphObject &before, const GraphObject &now, const Graph &nowGraph,
        std::unordered_set<std::string> &seen) const
    {
        if (!seen.insert(identityOf(now.type, now.id)).second)
            return false;
        const auto ownChange = [](const Member &member) {
            return !IsKeptUpToDateByEveryDevice(qText(member.name)) && member.name != kConfiguration;
        };
        for (const Member &member : now.members) {
            if (!ownChange(member))
                continue;
            if (!sameValue(before.find(member.key), &member))
                return true;
            for (const std::string &element : member.elements) {
                const GraphObject *elementBefore = m_base.find(element);
                const GraphObject *elementNow = nowGraph.find(element);
                if (elementBefore && elementNow && changedSince(*elementBefore, *elementNow, nowGraph, seen))
                    return true;
            }
        }
        return std::any_of(before.members.begin(), before.members.end(),
            [&](const Member &member) { return ownChange(member) && now.find(member.key) == nullptr; });
    }

    // An object both copies hold, removed on one side by its history and changed on the other:
    // asked as a removal; the chosen side's object stands whole.
    void settleRemovalByHistory(const GraphObject &b, const GraphObject &m, const GraphObject &t, Decision &decision)
    {
        const Member *before = b.find(kHistory);
        const Member *here = m.find(kHistory);
        const Member *there = t.find(kHistory);
        if ((sameValue(here, before) && sameValue(there, before)) || markedRemoved(before))
            return;
        const bool removedHere = markedRemoved(here);
        if (removedHere == markedRemoved(there))
            return;
        if (!changedSince(b, removedHere ? t : m, removedHere ? m_theirs : m_mine))
            return;
        collideRemoval(removedHere ? t : m, removedHere);
        decision.body = m_colliding == CollisionSide::Mine ? Body::Mine : Body::Theirs;
    }

    // The count of each existing item by its area's compare identifier and its hash, as one copy
    // holds them; made when a measure's count first asks.
    std::optional<qint64> itemCount(TextSide side, const std::string &hash, const std::string &areaCompareID)
    {
        const Graph &graph = side == TextSide::Base ? m_base : side == TextSide::Mine ? m_mine : m_theirs;
        auto &counts = m_itemCounts[int(side)];
        if (!counts) {
            counts.emplace();
            for (const auto &[identity, object] : graph.objects) {
                const Member *area = object.type == "ZAZ_AreaItem" ? object.find("Area") : nullptr;
                const GraphObject *owner = area != nullptr ? graph.find(area->text) : nullptr;
                const Member *compareID = owner != nullptr ? owner->find("CompareID") : nullptr;
                const Member *itemHash = object.find("AreaItemHashID");
                if (compareID == nullptr || compareID->json == nullptr || itemHash == nullptr
                    || itemHash->json == nullptr)
                    continue;
                const Member *count = object.find("ItemCount");
                const qint64 value
                    = count != nullptr && count->json != nullptr && count->json->kind == JsonValue::Integer
                    ? count->json->integer
                    : 0;
                counts->try_emplace(
                    qText(compareID->json->text).toUpper() + QLatin1Char('\n') + qText(itemHash->json->text), value);
            }
        }
        const auto found = counts->find(qText(areaCompareID).toUpper() + QLatin1Char('\n') + qText(hash));
        if (found == counts->end())
            return std::nullopt;
        return found->second;
    }

    // A document kept in a text member, changed on both sides: merged inside; none when a side's
    // text does not read as one (the member then collides whole).
    std::optional<MergedMember> mergeTextDocument(
        TextDocumentKind kind, const GraphObject &object, const Member *b, const Member &m, const Member &t)
    {
        const auto textOf = [](const Member *member) -> std::optional<std::string> {
            if (member == nullptr || member->json == nullptr)
                return std::nullopt;
            if (member->json->kind == JsonValue::Null)
                return std::string();
            if (member->json->kind == JsonValue::Text)
                return member->json->text;
            return std::nullopt;
        };
        const std::optional<std::string> mine = textOf(&m);
        const std::optional<std::string> theirs = textOf(&t);
        if (!mine || !theirs)
            return std::nullopt;
        const std::optional<std::string> base = textOf(b);
        TextMergeContext context;
        context.takesMine = m_colliding == CollisionSide::Mine;
        context.itemCount = [this](TextSide side, const std::string &hash, const std::string &area) {
            return itemCount(side, hash, area);
        };
        std::optional<TextMergeResult> merged
            = MergeTextDocuments(kind, base ? &*base : nullptr, *mine, *theirs, context);
        if (!merged)
            return std::nullopt;
        for (const TextCollision &inner : merged->collisions) {
            MergeCollision collision;
            collision.objectType = qText(object.type);
            collision.objectID = qText(object.id);
            collision.member = qText(m.name);
            collision.within = qText(TextPathKey(inner.path));
            collision.mine = inner.mine.is_discarded() ? QString() : JsonToText(inner.mine);
            collision.theirs = inner.theirs.is_discarded() ? QString() : JsonToText(inner.theirs);
            m_collisions.push_back(std::move(collision));
        }
        MergedMember settled = copyOf(m);
        settled.text.clear();
        AppendJsonStringUtf8(settled.text, merged->text);
        return settled;
    }

    void decideExistence(const std::string &identity)
    {
        const GraphObject *b = side(m_base, identity);
        const GraphObject *m = side(m_mine, identity);
        const GraphObject *t = side(m_theirs, identity);
        Decision &decision = m_decisions[identity];
        if (b == nullptr) {
            decision.exists = m != nullptr || t != nullptr;
            decision.body = m != nullptr && t != nullptr ? Body::Merged : m != nullptr ? Body::Mine : Body::Theirs;
            return;
        }
        if (m != nullptr && t != nullptr) {
            decision.exists = true;
            settleRemovalByHistory(*b, *m, *t, decision);
            return;
        }
        if (m == nullptr && t == nullptr)
            return;
        // Removed on one side: a removal, unless the other side changed the object meanwhile.
        const GraphObject &kept = m != nullptr ? *m : *t;
        if (!changedSince(*b, kept, m != nullptr ? m_mine : m_theirs))
            return;
        collideRemoval(kept, m == nullptr);
        const bool keepsIt = (m != nullptr) == (m_colliding == CollisionSide::Mine);
        if (keepsIt) {
            decision.exists = true;
            decision.body = m != nullptr ? Body::Mine : Body::Theirs;
            decision.chosen = true;
        }
    }

    void keepAlong(const std::string &identity)
    {
        const Decision decision = m_decisions[identity];
        const Graph &graph = decision.body == Body::Mine ? m_mine : m_theirs;
        const GraphObject *object = graph.find(identity);
        if (object == nullptr)
            return;
        for (const Member &member : object->members) {
            std::vector<std::string> carried = member.elements;
            if (member.kind == MemberKind::Reference)
                carried.push_back(member.text);
            for (const std::string &other : carried) {
                if (other.empty() || graph.find(other) == nullptr)
                    continue;
                Decision &along = m_decisions[other];
                if (along.exists)
                    continue;
                along.exists = true;
                along.body = decision.body;
                along.chosen = true;
                keepAlong(other);
            }
        }
    }

    // Whether a list of the merged copy holds the object: as a side that changed the membership
    // says, as the chosen side says for an object kept by a choice.
    bool holds(const std::string &element, bool inBase, bool inMine, bool inTheirs)
    {
        const Decision &decision = m_decisions[element];
        if (!decision.exists)
            return false;
        if (decision.chosen)
            return decision.body == Body::Mine ? inMine : inTheirs;
        return inMine == inBase ? inTheirs : inMine;
    }

    std::vector<std::string> mergeList(const Member *base, const Member *mine, const Member *theirs)
    {
        static const std::vector<std::string> none;
        const std::vector<std::string> &b = base != nullptr ? base->elements : none;
        const std::vector<std::string> &m = mine != nullptr ? mine->elements : none;
        const std::vector<std::string> &t = theirs != nullptr ? theirs->elements : none;
        const std::unordered_set<std::string> inBase(b.begin(), b.end());
        const std::unordered_set<std::string> inMine(m.begin(), m.end());
        const std::unordered_set<std::string> inTheirs(t.begin(), t.end());
        // This device's order, the server's additions after the element they follow there.
        std::vector<std::string> candidates = m;
        std::unordered_set<std::string> placed(m.begin(), m.end());
        for (size_t i = 0; i < t.size(); ++i) {
            if (placed.count(t[i]))
                continue;
            auto at = candidates.end();
            if (i > 0)
                if (const auto previous = std::find(candidates.begin(), candidates.end(), t[i - 1]);
                    previous != candidates.end())
                    at = previous + 1;
            candidates.insert(at, t[i]);
            placed.insert(t[i]);
        }
        std::vector<std::string> merged;
        for (const std::string &element : candidates)
            if (holds(element, inBase.count(element) > 0, inMine.count(element) > 0, inTheirs.count(element) > 0))
                merged.push_back(element);
        return merged;
    }

    static MergedMember copyOf(const Member &member)
    {
        return { member.name, member.kind, member.text, member.elements };
    }

    // A value changed on both sides: the members every device keeps up to date are settled here,
    // any other is a collision.
    std::optional<MergedMember> settle(const GraphObject &object, const Member *b, const Member *m, const Member *t)
    {
        const bool plain = m != nullptr && t != nullptr && m->kind == MemberKind::Plain && t->kind == MemberKind::Plain;
        if (plain && IsKeptUpToDateByEveryDevice(qText(m->name))) {
            MergedMember settled = copyOf(*m);
            bool collided = false;
            if (m->name == kHistory)
                settled.text = mergeRecordsText(b, *m, *t, collided).value_or(m->text);
            else if (m->name == kLastModifiedDate)
                settled.text = std::max(m->text, t->text);
            return settled;
        }
        if (plain)
            if (const std::optional<TextDocumentKind> kind = TextDocumentKindOf(m->name))
                if (std::optional<MergedMember> merged = mergeTextDocument(*kind, object, b, *m, *t))
                    return merged;
        // The stage configuration: each device makes its own record of a stage; only a setting
        // both sides gave a value of their own collides.
        if (plain && m->name == kConfiguration) {
            bool collided = false;
            if (std::optional<std::string> merged = mergeRecordsText(b, *m, *t, collided); merged && !collided) {
                MergedMember settled = copyOf(*m);
                settled.text = std::move(*merged);
                return settled;
            }
        }
        collide(object, m != nullptr ? m->name : t->name, m, t);
        const Member *chosen = m_colliding == CollisionSide::Mine ? m : t;
        if (chosen == nullptr)
            return std::nullopt;
        return copyOf(*chosen);
    }

    std::optional<MergedMember> mergeMember(const GraphObject &object, const GraphObject *baseObject,
        const GraphObject &mine, const GraphObject &theirs, const std::string &key)
    {
        const Member *b = baseObject != nullptr ? baseObject->find(key) : nullptr;
        const Member *m = mine.find(key);
        const Member *t = theirs.find(key);
        if ((m != nullptr && m->kind == MemberKind::List) || (t != nullptr && t->kind == MemberKind::List)) {
            MergedMember list = copyOf(m != nullptr ? *m : *t);
            list.kind = MemberKind::List;
            list.elements = mergeList(b, m, t);
            return list;
        }
        const Member *chosen = nullptr;
        if (sameValue(m, t) || sameValue(t, b))
            chosen = m;
        else if (sameValue(m, b))
            chosen = t;
        else
            return settle(object, b, m, t);
        if (chosen == nullptr)
            return std::nullopt;
        return copyOf(*chosen);
    }

    std::vector<MergedMember> membersOf(const std::string &identity)
    {
        const Decision &decision = m_decisions[identity];
        std::vector<MergedMember> members;
        if (decision.body != Body::Merged) {
            const GraphObject *object = (decision.body == Body::Mine ? m_mine : m_theirs).find(identity);
            for (const Member &member : object->members) {
                MergedMember copy = copyOf(member);
                copy.elements.erase(std::remove_if(copy.elements.begin(), copy.elements.end(),
                                        [&](const std::string &element) { return !m_decisions[element].exists; }),
                    copy.elements.end());
                members.push_back(std::move(copy));
            }
            return members;
        }
        const GraphObject &mine = *m_mine.find(identity);
        const GraphObject &theirs = *m_theirs.find(identity);
        const GraphObject *base = m_base.find(identity);
        for (const Member &member : mine.members)
            if (std::optional<MergedMember> merged = mergeMember(mine, base, mine, theirs, member.key))
                members.push_back(std::move(*merged));
        for (const Member &member : theirs.members)
            if (mine.find(member.key) == nullptr)
                if (std::optional<MergedMember> merged = mergeMember(theirs, base, mine, theirs, member.key))
                    members.push_back(std::move(*merged));
        return members;
    }

    // Writes the object whole the first time, as a reference to its number afterwards.
    void write(const std::string &identity, bool isRoot)
    {
        if (const auto it = m_numbers.find(identity); it != m_numbers.end()) {
            m_out.beginObject();
            m_out.key("$ref");
            m_out.integer(it->second);
            m_out.endObject();
            return;
        }
        const int number = ++m_lastNumber;
        m_numbers.emplace(identity, number);
        const GraphObject *object = m_mine.find(identity);
        if (object == nullptr)
            object = m_theirs.find(identity);
        m_out.beginObject();
        m_out.key("$typename");
        m_out.stringUtf8(object->type);
        m_out.key("$id");
        m_out.integer(number);
        if (isRoot) {
            m_out.key("$selfcontained");
            m_out.boolean(true);
        }
        for (const MergedMember &member : membersOf(identity)) {
            m_out.key(std::string_view(member.name));
            switch (member.kind) {
            case MemberKind::Plain:
                m_out.raw(member.text);
                break;
            case MemberKind::Reference:
                if (member.text.empty() || !m_decisions[member.text].exists)
                    m_out.null();
                else
                    write(member.text, false);
                break;
            case MemberKind::List:
                m_out.beginArray();
                for (const std::string &element : member.elements)
                    write(element, false);
                m_out.endArray();
                break;
            }
        }
        m_out.endObject();
    }

    const Graph &m_base;
    const Graph &m_mine;
    const Graph &m_theirs;
    const CollisionSide m_colliding;
    std::vector<std::string> m_identities;
    std::unordered_map<std::string, Decision> m_decisions;
    std::vector<MergeCollision> m_collisions;
    JsonTextWriter m_out;
    std::unordered_map<std::string, int> m_numbers;
    int m_lastNumber = 0;
    // Per side (base, mine, theirs): item counts by area compare identifier and hash.
    std::optional<std::unordered_map<QString, qint64>> m_itemCounts[3];
};

} // namespace

bool IsKeptUpToDateByEveryDevice(const QString &member)
{
    static const QStringList kMembers = { QStringLiteral("LastModifiedDate"), QStringLiteral("AreaItemHashID"),
        QStringLiteral("ProposalResults"), QStringLiteral("History") };
    return kMembers.contains(member);
}

ObjectGraphMergeResult MergeObjectGraphs(
    const JsonValue &base, const JsonValue &mine, const JsonValue &theirs, CollisionSide colliding)
{
    Graph baseGraph;
    Graph mineGraph;
    Graph theirsGraph;
    baseGraph.read(base);
    mineGraph.read(mine);
    theirsGraph.read(theirs);
    return Merger(baseGraph, mineGraph, theirsGraph, colliding).run();
}

std::vector<ObjectMemberValue> ChangedValues(const JsonValue &base, const JsonValue &now)
{
    Graph baseGraph;
    Graph nowGraph;
    baseGraph.read(base);
    nowGraph.read(now);
    std::vector<ObjectMemberValue> changed;
    // The objects removed since: gone, or newly marked removed by their history.
    for (const std::string &identity : baseGraph.order) {
        const GraphObject &before = *baseGraph.find(identity);
        const GraphObject *after = nowGraph.find(identity);
        if (markedRemoved(before.find(kHistory)))
            continue;
        if (after == nullptr || markedRemoved(after->find(kHistory)))
            changed.push_back({ qText(before.type), qText(before.id), QString(), QString() });
    }
    for (const std::string &identity : nowGraph.order) {
        const GraphObject *before = baseGraph.find(identity);
        if (before == nullptr)
            continue;
        const GraphObject &object = *nowGraph.find(identity);
        for (const Member &member : object.members) {
            if (member.kind != MemberKind::Plain || IsKeptUpToDateByEveryDevice(qText(member.name)))
                continue;
            if (!sameValue(&member, before->find(member.key)))
                changed.push_back({ qText(object.type), qText(object.id), qText(member.name), qText(member.text) });
        }
    }
    return changed;
}

ObjectGraphIndex::ObjectGraphIndex(const JsonValue &document)
    : m_graph(std::make_unique<Graph>())
{
    m_graph->read(document);
}

ObjectGraphIndex::~ObjectGraphIndex() = default;

bool ObjectGraphIndex::holds(const QString &objectType, const QString &objectID) const
{
    const GraphObject *object = m_graph->find(identityOf(utf8(objectType), utf8(objectID)));
    return object != nullptr && !markedRemoved(object->find(kHistory));
}

std::optional<QString> ObjectGraphIndex::valueOf(
    const QString &objectType, const QString &objectID, const QString &member) const
{
    const GraphObject *object = m_graph->find(identityOf(utf8(objectType), utf8(objectID)));
    const Member *found = object != nullptr ? object->find(utf8(member)) : nullptr;
    if (found == nullptr || found->kind != MemberKind::Plain)
        return std::nullopt;
    return qText(found->text);
}

QString ObjectGraphIndex::referenceOf(const QString &objectType, const QString &objectID, const QString &member) const
{
    const GraphObject *object = m_graph->find(identityOf(utf8(objectType), utf8(objectID)));
    const Member *found = object != nullptr ? object->find(utf8(member)) : nullptr;
    const GraphObject *referenced
        = found != nullptr && found->kind == MemberKind::Reference ? m_graph->find(found->text) : nullptr;
    return referenced != nullptr ? qText(referenced->id) : QString();
}

QString ObjectGraphIndex::nameWhere(const QString &objectType, const QString &member, const QString &text) const
{
    const std::string type = utf8(objectType);
    const std::string key = utf8(member);
    for (const std::string &identity : m_graph->order) {
        const GraphObject &object = *m_graph->find(identity);
        if (object.type != type)
            continue;
        const Member *value = object.find(key);
        if (value != nullptr && value->json != nullptr && value->json->kind == JsonValue::Text
            && qText(value->json->text).compare(text, Qt::CaseInsensitive) == 0)
            return nameOf(objectType, qText(object.id));
    }
    return QString();
}

QString ObjectGraphIndex::nameOf(const QString &objectType, const QString &objectID) const
{
    const GraphObject *object = m_graph->find(identityOf(utf8(objectType), utf8(objectID)));
    if (object == nullptr)
        return QString();
    for (const char *key : { "Name", "Company" }) {
        const Member *name = object->find(key);
        if (name != nullptr && name->json != nullptr && name->json->kind == JsonValue::Text
            && !name->json->text.empty())
            return qText(name->json->text);
    }
    return QString();
}

} // namespace kirn
