#include "orm/text_document_merge.h"

#include "orm/base64_lines.h"

#include <QCryptographicHash>
#include <QString>

#include <algorithm>
#include <list>
#include <unordered_map>
#include <unordered_set>

namespace kirn {

// The helpers carry a namespace of their own: the batched build compiles this file with its
// neighbours, whose file-local helpers use the same short names.
namespace textdoc {

using Keys = std::vector<std::string_view>;

// What a kind of document holds: its lists of elements (by the members that name an element, in
// order of preference), its lists of plain identifiers, the values merged only whole, the figures
// the program works out again, and the stamps of a last change. Besides: a member that is a figure
// in an element that holds a given member on both sides, and the members an element of a list
// holds unfilled where the base holds no such element (a form's field each side found alike).
struct Schema {
    std::vector<std::pair<std::string_view, Keys>> keyed;
    Keys sets;
    Keys wholes;
    Keys figures;
    Keys stamps;
    std::vector<std::pair<std::string_view, std::string_view>> figuresWhere;
    std::vector<std::pair<std::string_view, Keys>> unfilled;
};

const Schema &schemaOf(TextDocumentKind kind)
{
    static const Schema notes { { { "photoNotes", { "id", "photoPath" } }, { "textNotes", { "id" } } }, {}, {},
        { "hash" }, {}, {}, {} };
    static const Schema datedNotes { { { "Notes", { "id" } } }, {}, {}, {}, {}, {}, {} };
    static const Schema measures {
        { { "items", { "id" } }, { "transformations", { "id" } }, { "targets", { "areaCompareID" } },
            { "controlTargets", { "areaCompareID" } }, { "timeRecords", { "id" } }, { "manualIncentives", { "id" } },
            { "calculatedIncentives", { "id" } }, { "automaticAreaItems", { "id" } }, { "accessories", { "id" } } },
        { "scopeMeasureID" },
        { "preConditionParseTree", "postConditionParseTree", "incentive", "amountExpression",
            "choiceConditionParseTree", "propertiesV1", "preConditionDataRequirements" },
        { "filterHash", "arrayIndex" }, {}, {}, {}
    };
    static const Schema proposals { { { "items", { "id" } }, { "additionalCosts", { "id" } },
                                        { "additionalProposalIncentives", { "id" } } },
        { "measureIDs" }, {}, {}, { "lastChanged", "lastChangedUserOID" }, {}, {} };
    // A PDF document's first page is drawn from its form and its fields (once it names its
    // original page): worked out again after the merge, as the image a filled field links to.
    static const Schema documents { { { "documents", { "name" } }, { "pdfAnnotationItems", { "name" } } }, {},
        { "pages" }, { "linkedImageIndex" }, { "lastChanged" }, { { "pages", "originalPage" } },
        { { "pdfAnnotationItems", { "text", "isCheckmarked" } } } };
    // A shape has no identifier: it is what it draws, so shapes are found by their content (a shape
    // is added or undone, never changed). A link is found by its area (a link to an area still to be
    // made, by its name). The canvas's size is the screen's the drawing was last shown on.
    static const Schema drawings { { { "drawings", { "id" } }, { "data", {} },
                                       { "areaLinks", { "areaCompareID", "name" } } },
        {}, {}, { "targetSize" }, {}, {}, {} };
    switch (kind) {
    case TextDocumentKind::Notes:
        return notes;
    case TextDocumentKind::DatedNotes:
        return datedNotes;
    case TextDocumentKind::Measures:
        return measures;
    case TextDocumentKind::Proposals:
        return proposals;
    case TextDocumentKind::SignableDocuments:
        return documents;
    case TextDocumentKind::Drawings:
        break;
    }
    return drawings;
}

bool holds(const Keys &keys, std::string_view key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

const Keys *identityKeysOf(const Schema &schema, std::string_view list)
{
    for (const auto &[key, identities] : schema.keyed)
        if (key == list)
            return &identities;
    return nullptr;
}

bool isBase64Kind(TextDocumentKind kind)
{
    return kind == TextDocumentKind::Measures || kind == TextDocumentKind::Proposals;
}

const OrderedJson *memberOf(const OrderedJson *object, const std::string &key)
{
    if (object == nullptr || !object->is_object())
        return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

// The value without the figures the program works out again: what tells two elements apart.
OrderedJson withoutFigures(const Schema &schema, const OrderedJson &value)
{
    if (value.is_object()) {
        OrderedJson kept = OrderedJson::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!holds(schema.figures, it.key()) && !holds(schema.stamps, it.key()))
                kept[it.key()] = withoutFigures(schema, *it);
        return kept;
    }
    if (value.is_array()) {
        OrderedJson kept = OrderedJson::array();
        for (const OrderedJson &element : value)
            kept.push_back(withoutFigures(schema, element));
        return kept;
    }
    return value;
}

bool sameBeyondFigures(const Schema &schema, const OrderedJson &a, const OrderedJson &b)
{
    return a == b || withoutFigures(schema, a) == withoutFigures(schema, b);
}

// How alike two texts are, from 0 to 1: the share of the longer one that both begin or end with.
double likeness(const std::string &a, const std::string &b)
{
    const size_t longest = std::max(a.size(), b.size());
    if (longest == 0)
        return 1;
    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
        && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    return double(prefix + suffix) / double(longest);
}

// An element is found by its first identifying member that holds a text, else by its content
// (figures left out). A repeated identity is told apart by its occurrence.
class ListIndex {
public:
    ListIndex(const Schema &schema, const Keys &identities, const OrderedJson *list)
        : m_schema(schema)
    {
        if (list == nullptr || !list->is_array())
            return;
        std::unordered_map<std::string, int> seen;
        for (const OrderedJson &element : *list) {
            std::string identity = identityOf(schema, identities, element);
            // Elements that carry no identifier by their kind (shapes) are never paired.
            const bool byContent = !identities.empty() && identity.rfind(kByContent, 0) == 0;
            if (const int occurrence = ++seen[identity]; occurrence > 1)
                identity += '#' + std::to_string(occurrence);
            m_byIdentity.emplace(identity, &element);
            m_order.push_back(std::move(identity));
            m_byContent.push_back(byContent);
        }
    }

    const OrderedJson *find(const std::string &identity) const
    {
        const auto it = m_byIdentity.find(identity);
        return it == m_byIdentity.end() ? nullptr : it->second;
    }
    const std::vector<std::string> &order() const { return m_order; }

    // An element that should carry an identifier and has none (the server's own note) is found
    // through the copy both sides started from: one that is new here by its content, where the base
    // holds one that this side no longer holds, is that element changed. Each is paired with the
    // most alike, in order; what is left over was added here, or removed here.
    void pairThrough(const ListIndex &base)
    {
        std::vector<size_t> changed;
        for (size_t i = 0; i < m_order.size(); ++i)
            if (m_byContent[i] && base.find(m_order[i]) == nullptr)
                changed.push_back(i);
        std::vector<size_t> left;
        for (size_t i = 0; i < base.m_order.size(); ++i)
            if (base.m_byContent[i] && find(base.m_order[i]) == nullptr)
                left.push_back(i);
        if (changed.empty() || left.empty())
            return;
        const auto text = [this](const OrderedJson *element) { return withoutFigures(m_schema, *element).dump(); };
        struct Pair {
            double likeness;
            size_t here;
            size_t there;
        };
        std::vector<Pair> pairs;
        for (const size_t here : changed)
            for (const size_t there : left)
                pairs.push_back(
                    { likeness(text(find(m_order[here])), text(base.find(base.m_order[there]))), here, there });
        std::stable_sort(
            pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) { return a.likeness > b.likeness; });
        std::unordered_set<size_t> pairedHere;
        std::unordered_set<size_t> pairedThere;
        for (const Pair &pair : pairs) {
            if (pairedHere.count(pair.here) || pairedThere.count(pair.there))
                continue;
            pairedHere.insert(pair.here);
            pairedThere.insert(pair.there);
            const OrderedJson *element = find(m_order[pair.here]);
            m_byIdentity.erase(m_order[pair.here]);
            m_order[pair.here] = base.m_order[pair.there];
            m_byIdentity.emplace(m_order[pair.here], element);
        }
    }

private:
    static constexpr std::string_view kByContent = "content=";

    static std::string identityOf(const Schema &schema, const Keys &identities, const OrderedJson &element)
    {
        for (std::string_view key : identities) {
            const OrderedJson *value = memberOf(&element, std::string(key));
            if (value != nullptr && value->is_string() && !value->get_ref<const std::string &>().empty())
                return std::string(key) + '=' + value->get<std::string>();
        }
        const std::string content = withoutFigures(schema, element).dump();
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray::fromRawData(content.data(), qsizetype(content.size())), QCryptographicHash::Sha1)
                                      .toHex()
                                      .left(20);
        return std::string(kByContent) + digest.toStdString();
    }

    const Schema &m_schema;
    std::unordered_map<std::string, const OrderedJson *> m_byIdentity;
    std::vector<std::string> m_order;
    std::vector<bool> m_byContent;
};

// This device's order, and each element only the server holds after the one it follows there (in
// one pass: a list may be long).
std::vector<std::string> mergedOrder(const std::vector<std::string> &mine, const std::vector<std::string> &theirs)
{
    std::list<std::string> order(mine.begin(), mine.end());
    std::unordered_map<std::string, std::list<std::string>::iterator> placed;
    for (auto it = order.begin(); it != order.end(); ++it)
        placed.emplace(*it, it);
    for (size_t i = 0; i < theirs.size(); ++i) {
        if (placed.count(theirs[i]))
            continue;
        auto at = order.end();
        if (i > 0)
            if (const auto previous = placed.find(theirs[i - 1]); previous != placed.end())
                at = std::next(previous->second);
        placed.emplace(theirs[i], order.insert(at, theirs[i]));
    }
    return { order.begin(), order.end() };
}

bool markedDeleted(const OrderedJson *element)
{
    const OrderedJson *deleted = memberOf(element, "isDeleted");
    return deleted != nullptr && deleted->is_boolean() && deleted->get<bool>();
}

qint64 atLeastOne(const OrderedJson *count)
{
    const qint64 value = count != nullptr && count->is_number() ? count->get<qint64>() : 0;
    return std::max<qint64>(1, value);
}

class DocumentMerge {
public:
    DocumentMerge(const Schema &schema, const TextMergeContext &context)
        : m_schema(schema)
        , m_context(context)
    {
    }

    std::vector<TextCollision> collisions;

    OrderedJson value(const OrderedJson *base, const OrderedJson &mine, const OrderedJson &theirs)
    {
        if (mine == theirs)
            return mine;
        if (base != nullptr && mine == *base)
            return theirs;
        if (base != nullptr && theirs == *base)
            return mine;
        const std::string key = m_path.empty() ? std::string() : m_path.back().key;
        if (holds(m_schema.figures, key) || isFigureHere(key))
            return mine;
        if (mine.is_object() && theirs.is_object() && !holds(m_schema.wholes, key))
            return object(base != nullptr && base->is_object() ? base : nullptr, mine, theirs);
        if (mine.is_array() && theirs.is_array()) {
            const OrderedJson *baseList = base != nullptr && base->is_array() ? base : nullptr;
            if (const Keys *identities = identityKeysOf(m_schema, key))
                return list(*identities, baseList, mine, theirs);
            if (holds(m_schema.sets, key))
                return set(baseList, mine, theirs);
        }
        if (key == "count")
            if (std::optional<OrderedJson> followed = countThatFollowsItsItem(base, mine, theirs))
                return *followed;
        collide(mine, theirs);
        return m_context.takesMine ? mine : theirs;
    }

private:
    // A member each side holds a value of its own for.
    struct Frame {
        std::string key;
        const OrderedJson *base;
        const OrderedJson *mine;
        const OrderedJson *theirs;
    };

    void collide(const OrderedJson &mine, const OrderedJson &theirs) { collisions.push_back({ m_path, mine, theirs }); }

    // A member that is a figure in the element that holds it, where that element holds the marking
    // member on both sides.
    bool isFigureHere(const std::string &key) const
    {
        if (m_frames.size() < 2)
            return false;
        const Frame &element = m_frames[m_frames.size() - 2];
        const auto marks = [](const OrderedJson *object, std::string_view member) {
            const OrderedJson *value = memberOf(object, std::string(member));
            return value != nullptr && value->is_string() && !value->get_ref<const std::string &>().empty();
        };
        for (const auto &[figure, marker] : m_schema.figuresWhere)
            if (key == figure && marks(element.mine, marker) && marks(element.theirs, marker))
                return true;
        return false;
    }

    // The element as the base would hold it where the base holds none: its unfilled members empty.
    std::optional<OrderedJson> unfilledOf(const OrderedJson &element) const
    {
        const std::string &list = m_path.back().key;
        for (const auto &[name, members] : m_schema.unfilled) {
            if (name != list || !element.is_object())
                continue;
            OrderedJson blank = element;
            for (std::string_view member : members)
                if (const auto it = blank.find(std::string(member)); it != blank.end())
                    *it = it->is_boolean() ? OrderedJson(false)
                        : it->is_number()  ? OrderedJson(0)
                        : it->is_string()  ? OrderedJson("")
                                           : OrderedJson();
            return blank;
        }
        return std::nullopt;
    }

    OrderedJson object(const OrderedJson *base, const OrderedJson &mine, const OrderedJson &theirs)
    {
        // A stamp both sides set goes with the later change, and so does its user.
        const auto laterIsMine = [&] {
            const OrderedJson *stampMine = memberOf(&mine, "lastChanged");
            const OrderedJson *stampTheirs = memberOf(&theirs, "lastChanged");
            return stampMine == nullptr || stampTheirs == nullptr || !stampMine->is_string()
                || !stampTheirs->is_string()
                || stampMine->get_ref<const std::string &>() >= stampTheirs->get_ref<const std::string &>();
        };
        OrderedJson merged = OrderedJson::object();
        for (auto it = mine.begin(); it != mine.end(); ++it) {
            const OrderedJson *before = memberOf(base, it.key());
            const auto other = theirs.find(it.key());
            if (other == theirs.end()) {
                // Gone there: a removal, unless this device changed it.
                if (before == nullptr || *before != *it)
                    merged[it.key()] = *it;
                continue;
            }
            if (holds(m_schema.stamps, it.key()) && *it != *other
                && (before == nullptr || (*before != *it && *before != *other))) {
                merged[it.key()] = laterIsMine() ? *it : *other;
                continue;
            }
            m_path.push_back({ it.key(), {} });
            m_frames.push_back({ it.key(), before, &*it, &*other });
            merged[it.key()] = value(before, *it, *other);
            m_frames.pop_back();
            m_path.pop_back();
        }
        for (auto it = theirs.begin(); it != theirs.end(); ++it) {
            if (mine.contains(it.key()))
                continue;
            const OrderedJson *before = memberOf(base, it.key());
            if (before == nullptr || *before != *it)
                merged[it.key()] = *it;
        }
        return merged;
    }

    OrderedJson list(
        const Keys &identities, const OrderedJson *base, const OrderedJson &mine, const OrderedJson &theirs)
    {
        const std::string key = m_path.back().key;
        const ListIndex b(m_schema, identities, base);
        ListIndex m(m_schema, identities, &mine);
        ListIndex t(m_schema, identities, &theirs);
        m.pairThrough(b);
        t.pairThrough(b);
        OrderedJson merged = OrderedJson::array();
        // The list's own step names each element in turn.
        const size_t at = m_path.size() - 1;
        const Frame listFrame = m_frames[at];
        for (const std::string &identity : mergedOrder(m.order(), t.order())) {
            const OrderedJson *before = b.find(identity);
            const OrderedJson *here = m.find(identity);
            const OrderedJson *there = t.find(identity);
            m_path[at].identity = identity;
            m_frames[at] = { key, before, here, there };
            if (std::optional<OrderedJson> element = listElement(before, here, there))
                merged.push_back(std::move(*element));
        }
        m_path[at].identity.clear();
        m_frames[at] = listFrame;
        return merged;
    }

    // One element of a merged list; none when it is not in the merged list.
    std::optional<OrderedJson> listElement(const OrderedJson *base, const OrderedJson *mine, const OrderedJson *theirs)
    {
        // A field both sides found in the form, where the base has no list yet, started unfilled.
        std::optional<OrderedJson> unfilled;
        if (base == nullptr && mine != nullptr && theirs != nullptr && (unfilled = unfilledOf(*mine)))
            base = &*unfilled;
        if (mine != nullptr && theirs != nullptr) {
            // Marked deleted on one side: a removal, unless the other side changed the element.
            const bool removedHere = markedDeleted(mine) && !markedDeleted(base);
            const bool removedThere = markedDeleted(theirs) && !markedDeleted(base);
            if (removedHere != removedThere && base != nullptr) {
                const OrderedJson &kept = removedHere ? *theirs : *mine;
                if (!sameBeyondFigures(m_schema, *base, kept))
                    return removalCollision(removedHere ? nullptr : mine, removedHere ? theirs : nullptr, mine, theirs);
            }
            return value(base, *mine, *theirs);
        }
        const OrderedJson *present = mine != nullptr ? mine : theirs;
        if (present == nullptr)
            return std::nullopt;
        if (base == nullptr)
            return *present; // added on one side
        if (sameBeyondFigures(m_schema, *base, *present))
            return std::nullopt; // removed on the other side, left as it was here
        return removalCollision(mine, theirs, mine, theirs);
    }

    // `mine` and `theirs` as each side holds the element (none on the removing side); the chosen
    // side's element, whole, stays or goes.
    std::optional<OrderedJson> removalCollision(const OrderedJson *mine, const OrderedJson *theirs,
        const OrderedJson *chosenMine, const OrderedJson *chosenTheirs)
    {
        const OrderedJson discarded(OrderedJson::value_t::discarded);
        collide(mine != nullptr ? *mine : discarded, theirs != nullptr ? *theirs : discarded);
        const OrderedJson *chosen = m_context.takesMine ? chosenMine : chosenTheirs;
        if (chosen == nullptr)
            return std::nullopt;
        return *chosen;
    }

    OrderedJson set(const OrderedJson *base, const OrderedJson &mine, const OrderedJson &theirs)
    {
        const auto texts = [](const OrderedJson *list) {
            std::vector<std::string> values;
            if (list != nullptr)
                for (const OrderedJson &element : *list)
                    values.push_back(element.dump());
            return values;
        };
        const std::vector<std::string> b = texts(base);
        const std::vector<std::string> m = texts(&mine);
        const std::vector<std::string> t = texts(&theirs);
        const std::unordered_set<std::string> inBase(b.begin(), b.end());
        const std::unordered_set<std::string> inMine(m.begin(), m.end());
        const std::unordered_set<std::string> inTheirs(t.begin(), t.end());
        OrderedJson merged = OrderedJson::array();
        std::vector<std::string> order = m; // repeats of this device's list stay as they are
        for (size_t i = 0; i < t.size(); ++i)
            if (!inMine.count(t[i]))
                order.push_back(t[i]);
        for (const std::string &text : order) {
            const bool here = inMine.count(text) > 0;
            const bool kept = here == (inBase.count(text) > 0) ? inTheirs.count(text) > 0 : here;
            if (kept)
                merged.push_back(OrderedJson::parse(text));
        }
        return merged;
    }

    // The count of a measure's occurrence that changed with its existing item's count on a side:
    // the merged item's count decides it (it is the chosen side's when both changed the item), an
    // occurrence count a person set on the other side stands. None when neither side's count
    // followed its item.
    std::optional<OrderedJson> countThatFollowsItsItem(
        const OrderedJson *base, const OrderedJson &mine, const OrderedJson &theirs)
    {
        if (base == nullptr || !m_context.itemCount || m_frames.size() < 4)
            return std::nullopt;
        const Frame &target = m_frames[m_frames.size() - 2];
        const Frame &transformation = m_frames[m_frames.size() - 4];
        if (target.key != "targets" || transformation.key != "transformations")
            return std::nullopt;
        const auto itemOf = [&](TextSide side, const OrderedJson *transformationElement,
                                const OrderedJson *targetElement) -> std::optional<qint64> {
            const OrderedJson *filter = memberOf(transformationElement, "filter");
            const OrderedJson *hash = memberOf(filter, "filterHash");
            const OrderedJson *area = memberOf(targetElement, "areaCompareID");
            if (hash == nullptr || !hash->is_string() || area == nullptr || !area->is_string())
                return std::nullopt;
            return m_context.itemCount(side, hash->get<std::string>(), area->get<std::string>());
        };
        const std::optional<qint64> itemBefore = itemOf(TextSide::Base, transformation.base, target.base);
        if (!itemBefore || atLeastOne(base) != std::max<qint64>(1, *itemBefore))
            return std::nullopt;
        const auto followed = [&](TextSide side, const OrderedJson *transformationElement,
                                  const OrderedJson *targetElement, const OrderedJson &count) {
            const std::optional<qint64> item = itemOf(side, transformationElement, targetElement);
            return item && *item != *itemBefore && atLeastOne(&count) == std::max<qint64>(1, *item);
        };
        const bool followedHere = followed(TextSide::Mine, transformation.mine, target.mine, mine);
        const bool followedThere = followed(TextSide::Theirs, transformation.theirs, target.theirs, theirs);
        if (followedHere && followedThere)
            return m_context.takesMine ? mine : theirs; // as the item's own count is chosen
        if (followedHere)
            return theirs;
        if (followedThere)
            return mine;
        return std::nullopt;
    }

    const Schema &m_schema;
    const TextMergeContext &m_context;
    TextPath m_path;
    std::vector<Frame> m_frames;
};

std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '/' || c == '[' || c == ']')
            out += '%' + QByteArray(1, c).toHex().toUpper().toStdString();
        else
            out += c;
    }
    return out;
}

std::string unescaped(std::string_view text)
{
    return QByteArray::fromPercentEncoding(QByteArray(text.data(), qsizetype(text.size()))).toStdString();
}

OrderedJson parsed(std::string_view utf8)
{
    try {
        return BytesToJsonOrDiscarded(utf8);
    } catch (const std::exception &) {
        return OrderedJson(OrderedJson::value_t::discarded);
    }
}

std::string written(TextDocumentKind kind, const OrderedJson &document)
{
    if (document.is_null())
        return {};
    const QString text = JsonToText(document);
    if (isBase64Kind(kind))
        return EncodeBase64LinesUtf8(text).toStdString();
    return text.toStdString();
}

} // namespace textdoc

std::optional<TextDocumentKind> TextDocumentKindOf(std::string_view member)
{
    if (member == "FileNotes" || member == "AreaNotes" || member == "AreaItemNotes")
        return TextDocumentKind::Notes;
    if (member == "Notes")
        return TextDocumentKind::DatedNotes;
    if (member == "FileMeasures")
        return TextDocumentKind::Measures;
    if (member == "FileProposals")
        return TextDocumentKind::Proposals;
    if (member == "SignableDocuments")
        return TextDocumentKind::SignableDocuments;
    if (member == "FileDrawings")
        return TextDocumentKind::Drawings;
    return std::nullopt;
}

std::string TextPathKey(const TextPath &path)
{
    using namespace textdoc;
    std::string key;
    for (const TextStep &step : path) {
        if (!key.empty())
            key += '/';
        key += escaped(step.key);
        if (!step.identity.empty())
            key += '[' + escaped(step.identity) + ']';
    }
    return key;
}

TextPath TextPathFromKey(std::string_view key)
{
    using namespace textdoc;
    TextPath path;
    while (!key.empty()) {
        const size_t end = std::min(key.find('/'), key.size());
        const std::string_view step = key.substr(0, end);
        const size_t open = step.find('[');
        if (open == std::string_view::npos || step.back() != ']')
            path.push_back({ unescaped(step), {} });
        else
            path.push_back(
                { unescaped(step.substr(0, open)), unescaped(step.substr(open + 1, step.size() - open - 2)) });
        key.remove_prefix(std::min(end + 1, key.size()));
    }
    return path;
}

OrderedJson ReadTextDocument(TextDocumentKind kind, const std::string &text)
{
    using namespace textdoc;
    const QString trimmed = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return OrderedJson();
    if (isBase64Kind(kind)) {
        // A text that is not Base64 would decode to another text, or none: it does not read.
        if (!IsBase64Lines(trimmed))
            return OrderedJson(OrderedJson::value_t::discarded);
        const QByteArray json = DecodeBase64Lines(trimmed);
        if (json.trimmed() == "null")
            return OrderedJson();
        return parsed(std::string_view(json.constData(), size_t(json.size())));
    }
    OrderedJson document = parsed(text);
    // Notes stored with every quote escaped read once unescaped, as their readers do.
    if (document.is_discarded() && kind == TextDocumentKind::Notes && trimmed.contains(QLatin1String("\\\""))) {
        const QByteArray unescapedText = QString(trimmed).replace(QLatin1String("\\\""), QLatin1String("\"")).toUtf8();
        document = parsed(std::string_view(unescapedText.constData(), size_t(unescapedText.size())));
    }
    return document;
}

OrderedJson PersonsPartOfTextDocument(TextDocumentKind kind, const std::string &text)
{
    const OrderedJson document = ReadTextDocument(kind, text);
    if (document.is_discarded() || document.is_null())
        return document;
    return textdoc::withoutFigures(textdoc::schemaOf(kind), document);
}

std::optional<TextMergeResult> MergeTextDocuments(TextDocumentKind kind, const std::string *base,
    const std::string &mine, const std::string &theirs, const TextMergeContext &context)
{
    using namespace textdoc;
    const OrderedJson mineDocument = ReadTextDocument(kind, mine);
    const OrderedJson theirsDocument = ReadTextDocument(kind, theirs);
    if (mineDocument.is_discarded() || theirsDocument.is_discarded())
        return std::nullopt;
    if ((!mineDocument.is_null() && !mineDocument.is_object())
        || (!theirsDocument.is_null() && !theirsDocument.is_object()))
        return std::nullopt;
    if (mineDocument.is_null() && theirsDocument.is_null())
        return TextMergeResult { mine, {} };
    OrderedJson baseDocument = base != nullptr ? ReadTextDocument(kind, *base) : OrderedJson();
    if (baseDocument.is_discarded() || !baseDocument.is_object())
        baseDocument = OrderedJson();
    const OrderedJson empty = OrderedJson::object();
    DocumentMerge merge(schemaOf(kind), context);
    const OrderedJson merged = merge.value(baseDocument.is_null() ? nullptr : &baseDocument,
        mineDocument.is_null() ? empty : mineDocument, theirsDocument.is_null() ? empty : theirsDocument);
    return TextMergeResult { written(kind, merged), std::move(merge.collisions) };
}

std::optional<TextPlace> FindInTextDocument(TextDocumentKind kind, const OrderedJson &document, const TextPath &path)
{
    using namespace textdoc;
    const Schema &schema = schemaOf(kind);
    TextPlace place;
    const OrderedJson *at = &document;
    for (const TextStep &step : path) {
        const OrderedJson *member = memberOf(at, step.key);
        if (member == nullptr)
            return std::nullopt;
        if (step.identity.empty()) {
            at = member;
            continue;
        }
        const Keys *identities = identityKeysOf(schema, step.key);
        if (identities == nullptr)
            return std::nullopt;
        const ListIndex index(schema, *identities, member);
        at = index.find(step.identity);
        if (at == nullptr)
            return std::nullopt;
        place.elements.emplace_back(step.key, *at);
    }
    place.value = *at;
    return place;
}

} // namespace kirn
