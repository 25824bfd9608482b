// The script object's global script properties (named texts a file's scripts keep from one run to
// the next), the bulk retrieval of recommended and existing items of one class, the bulk rules over
// editor lines and messages, and the script log.
#include "rules/data_accessor.h"

#include "app/vo_application.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_file.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"
#include "model/json/measures.h"
#include "model/json/stage_models.h"
#include "model/json/transformation.h"
#include "orm/area_item_text.h"
#include "platform/script/value_operators.h"
#include "rules/data_accessor_bulk_result.h"
#include "rules/rules_measures_engine.h"

#include <algorithm>

namespace kirn {

namespace {

// ---- Bulk rules ----

// One parsed rule of BulkValidation or BulkKirnMessage, for one call only.
struct TDataAccessorBulkData {
    QString name;
    // holds() knows the codes 0 to 10; the start value -1 lies outside them, so a rule that was
    // never filled in gives no outcome.
    qint32 operation = -1;
    script::Value value;
    script::Value value2;
    // Kept in 64 bits so that a script may pass a colour as an unsigned or as a negative number:
    // 4294967295 and -1 have the same lower 32 bits, the part BulkValidation uses.
    qint64 trueColor = -1;
    qint64 falseColor = -1;
    // For BulkValidation 1 hides the field and 2 shows it; another number, such as this 0, leaves
    // its visibility as it is.
    qint32 trueVisibility = 0;
    qint32 falseVisibility = 0;
    QString text;
    // Filled only from the optional sixth position of a BulkKirnMessage rule.
    bool ignore = false;
};

// The one operation that needs no property value. Both bulk methods skip GetProperty for it, so
// the rule's name need not be a readable property.
constexpr qint32 kValAlways = 10;

// Goes through the script language's own operators, so that a rule compares two values as the same
// expression in a script would.
bool compare(script::BinaryOp op, const script::Value &left, const script::Value &right)
{
    return script::binaryOperation(op, left, right).toBool();
}

// Whether the rule's condition holds for v; none for an operation outside the table.
std::optional<bool> holds(const TDataAccessorBulkData &rule, const script::Value &v)
{
    using script::BinaryOp;
    // Both ends belong to the range: with 10 and 20, the values 10 and 20 are inside, 9 and 21
    // outside.
    const auto inRange = [&] {
        return compare(BinaryOp::GreaterEqual, v, rule.value) && compare(BinaryOp::LessEqual, v, rule.value2);
    };
    // For a string only the empty text counts, so a single blank is a filled value; for other
    // types the test is for Null.
    const auto isNullOrEmpty = [&] { return v.isString() ? v.stringValue().isEmpty() : v.isNull(); };
    switch (rule.operation) {
    case 0:
        return compare(BinaryOp::Equal, v, rule.value);
    case 1:
        return compare(BinaryOp::Less, v, rule.value);
    case 2:
        return compare(BinaryOp::Greater, v, rule.value);
    case 3:
        return compare(BinaryOp::NotEqual, v, rule.value);
    case 4:
        return compare(BinaryOp::LessEqual, v, rule.value);
    case 5:
        return compare(BinaryOp::GreaterEqual, v, rule.value);
    case 6:
        return inRange();
    case 7:
        // Negates the range test as a whole: the value is outside as soon as one of the two
        // comparisons fails.
        return !inRange();
    case 8:
        return isNullOrEmpty();
    case 9:
        return !isNullOrEmpty();
    case kValAlways:
        return true;
    default:
        // No answer is different from false here: BulkValidation leaves the field alone for it,
        // instead of applying the rule's false side.
        return std::nullopt;
    }
}

// The rules of the data whose length is one of the accepted ones; others are skipped silently.
template <typename Fill>
std::vector<TDataAccessorBulkData> parseRules(
    const script::Value &data, std::initializer_list<size_t> lengths, Fill fill)
{
    std::vector<TDataAccessorBulkData> rules;
    if (!data.isArray())
        return rules;
    for (const script::Value &element : data.arrayValue().items) {
        if (!element.isArray())
            continue;
        const auto &positions = element.arrayValue().items;
        // The length is checked before a position is read. The lines below read positions 0 to 3
        // and the caller's fill reads further ones, so a newly accepted length must cover both.
        if (std::find(lengths.begin(), lengths.end(), positions.size()) == lengths.end())
            continue;
        TDataAccessorBulkData rule;
        rule.name = positions[0].toString();
        rule.operation = positions[1].toInt();
        rule.value = positions[2];
        rule.value2 = positions[3];
        // Positions from 4 on mean different things to the two bulk methods, so each caller reads
        // its own.
        fill(rule, positions);
        rules.push_back(std::move(rule));
    }
    return rules;
}

// The recommended item of a transformation, rebuilt from its stored text; none when it cannot be.
ObjectGraph rebuildRecommended(const TransformationActionV1 &action)
{
    // The root may turn out not to be an area item, so the caller has to cast it and check the
    // result.
    return TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo())
        .DeSerializeStringToAreaItem(action.jsonObject);
}

// ---- Log texts ----

QString yesNo(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// ---- Global script properties ----

GlobalProperty *TDataAccessor::FindGlobalProperty(const QString &name)
{
    // Both sides are lowered, and the first match in list order wins if names repeat. The returned
    // pointer belongs to the set, so it must not be kept across a delete.
    const QString lowered = name.toLower();
    if (owner->FGlobalScriptProperties) {
        for (const auto &property : owner->FGlobalScriptProperties->items) {
            if (property->name.toLower() == lowered)
                return property.get();
        }
    }
    // GlobalPropertySet also comes through here, so adding a new property logs this error line
    // before its own info line. The getters log a second line of their own for a missing name.
    Log(ltScriptError, QStringLiteral("Global Property not found in getter: \"%1\"").arg(lowered));
    return nullptr;
}

void TDataAccessor::GlobalPropertySet(const QString &name, const script::Value &value)
{
    // A value without a text form raises here, before anything changes.
    const QString text = value.toString();
    // An existing property keeps the spelling of its name: setting "RATE" where "Rate" is stored
    // changes the value of "Rate". The value is kept as text whatever its type was, and the
    // getters convert it back.
    if (GlobalProperty *property = FindGlobalProperty(name)) {
        property->value = text;
        Log(ltScriptInfo, QStringLiteral("Set Global Property %1:%2 ").arg(property->name, text));
        return;
    }
    // The engine may hold no set yet, and the append below needs one to go into.
    if (!owner->FGlobalScriptProperties)
        owner->FGlobalScriptProperties = GlobalProperties::CreateFromString(QString());
    GlobalProperty &added = owner->FGlobalScriptProperties->items.appendNew();
    added.name = name;
    added.value = text;
    Log(ltScriptInfo, QStringLiteral("Added Global Property %1:%2 ").arg(name, text));
}

QString TDataAccessor::GlobalPropertyGetAsString(const QString &name)
{
    if (const GlobalProperty *property = FindGlobalProperty(name))
        return property->value;
    Log(ltScriptError, QStringLiteral("Global Property %1 does not exist").arg(name));
    // A property whose value is empty gives the same result; GlobalPropertyExists tells the two
    // cases apart without logging.
    return QString();
}

// Returns 0 both for a missing property and for a text that is not a number, so only the log tells
// these from a stored zero.
double TDataAccessor::GlobalPropertyGetAsNumber(const QString &name)
{
    const GlobalProperty *property = FindGlobalProperty(name);
    if (!property) {
        Log(ltScriptError, QStringLiteral("Global Property %1 does not exist").arg(name));
        return 0;
    }
    bool ok = false;
    const double number = TextToFloat(property->value, &ok);
    if (ok)
        return number;
    Log(ltScriptError,
        QStringLiteral("Global Property %1:%2 does not convert to number").arg(property->name, property->value));
    return 0;
}

bool TDataAccessor::GlobalPropertyGetAsBoolean(const QString &name)
{
    const GlobalProperty *property = FindGlobalProperty(name);
    if (!property) {
        Log(ltScriptError, QStringLiteral("Global Property %1 does not exist").arg(name));
        return false;
    }
    bool ok = false;
    const double number = TextToFloat(property->value, &ok);
    // Numbers are tried before words, so "0" gives false and "2" or "-1" gives true.
    if (ok)
        return number != 0;
    if (property->value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // A stored "false" in any letter case reaches the return below without an error line. Another
    // text, such as "yes", is logged and gives false as well.
    if (property->value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0) {
        Log(ltScriptError,
            QStringLiteral("Global Property %1:%2 does not convert to boolean").arg(property->name, property->value));
    }
    return false;
}

bool TDataAccessor::GlobalPropertyExists(const QString &name)
{
    if (!owner->FGlobalScriptProperties)
        return false;
    // Repeats the search instead of calling FindGlobalProperty, which would log an error for a
    // name the script is only asking about.
    const QString lowered = name.toLower();
    for (const auto &property : owner->FGlobalScriptProperties->items) {
        if (property->name.toLower() == lowered)
            return true;
    }
    return false;
}

bool TDataAccessor::GlobalPropertyDelete(const QString &name)
{
    if (!owner->FGlobalScriptProperties)
        return false;
    auto &items = owner->FGlobalScriptProperties->items;
    const QString lowered = name.toLower();
    bool removed = false;
    // Runs backwards because removeAt moves the later items down; going forwards, the item after a
    // removed one would be skipped. With matches at 1 and 2, removing 2 first leaves the other at
    // 1. The loop goes on after a match, so properties with the same name in another letter case
    // go too.
    for (qsizetype i = items.count() - 1; i >= 0; --i) {
        if (items.at(i)->name.toLower() == lowered) {
            items.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

// Puts a fresh set in place rather than leaving none, so the engine still has a set to write back.
// Unlike GlobalPropertyDelete it returns true even when there was nothing to remove.
bool TDataAccessor::GlobalPropertyDeleteAll()
{
    // The engine writes whichever set it holds back into the file.
    owner->FGlobalScriptProperties = GlobalProperties::CreateFromString(QString());
    return true;
}

void TDataAccessor::GlobalPropertiesDump()
{
    Log(ltScriptInfo, QStringLiteral("List of global properties:"));
    // The heading is already logged, so without a set the dump consists of that line alone.
    if (!owner->FGlobalScriptProperties)
        return;
    for (const auto &property : owner->FGlobalScriptProperties->items)
        Log(ltScriptInfo, QStringLiteral("%1 : %2").arg(property->name, property->value));
}

// ---- Bulk retrieval ----

std::shared_ptr<TDataAccessorBulkResult> TDataAccessor::RetrieveGlobalPropertiesRecommendedAndExistingBulk(
    const QString &classIdentifier, const script::Value &arrayOfPropertyNames, bool useProposalMeasures,
    const QString &proposalID)
{
    static const QString kPrefix
        = QStringLiteral("Expression Engine RetrieveGlobalPropertiesRecommendedAndExistingBulk: ");
    auto result = std::make_shared<TDataAccessorBulkResult>();
    // Registered before the first check, so the table of an early return is owned by this object
    // as well. The pointer is shared, so rows added later show up in the registered table.
    DataAccessorBulkResultObjectsForDestroying.push_back(result);

    // The class is compared in lower case throughout this method, so the letter case of the
    // script's argument does not matter.
    const QString lowered = classIdentifier.toLower();
    const TAreaItemClassMappingAccessor mapping(lowered);
    if (!mapping.IsValidMapping()) {
        Log(ltScriptError, kPrefix + QStringLiteral("invalid class mapping for %1").arg(lowered));
        return result;
    }
    // An empty array passes this test; the rows are then built with empty value lists.
    if (!arrayOfPropertyNames.isArray()) {
        Log(ltScriptError, kPrefix + QStringLiteral("arrayOfPropertyNames is null or empty for %1").arg(lowered));
        return result;
    }
    // The order of the names fixes the order of the values in each row: for the names A and B,
    // position 0 of recommendedValues and existingValues belongs to A and position 1 to B.
    QStringList names;
    for (const script::Value &name : arrayOfPropertyNames.arrayValue().items)
        names << name.toString();

    // A missing engine is an error only when a proposal is asked for. Otherwise the measure list
    // stays empty, and the existing items can still be listed. The list holds plain pointers that
    // came from the engine, so keep it in scope while they are in use.
    const auto engine = CreateRulesMeasuresEngine(owner->FFileRef);
    QList<Measure *> measures;
    if (useProposalMeasures) {
        if (!engine || !engine->GetProposal(proposalID)) {
            Log(ltScriptError, kPrefix + QStringLiteral("invalid proposalID %1").arg(proposalID));
            return result;
        }
        measures = engine->GetMeasuresForProposal(proposalID);
    } else if (engine) {
        measures = engine->GetCollectorMeasures();
    }

    // Properties are read as scripts see them, null values as Null; unknown names give Null.
    const auto valuesOf = [&](const TIBF_AreaItem &item) {
        std::vector<script::Value> values;
        for (const QString &name : names) {
            const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessorByString(name);
            if (!property || !property->ReflectedProperty) {
                Log(ltScriptError,
                    kPrefix + QStringLiteral("unknown property %1, classIdentifier %2").arg(name, lowered));
                // The placeholder keeps the later values in step with the names: if the second of
                // three names is unknown, the row gets value, Null, value. The error is logged
                // again for each item read.
                values.push_back(script::Value::null());
                continue;
            }
            // A property type that scripts have no form of gives no value, and Null fills its
            // place for the same reason.
            values.push_back(TValueToVariant(property->ReflectedProperty->type(), property->GetValue(item), true)
                                 .value_or(script::Value::null()));
        }
        return script::Value::array(std::move(values));
    };
    // Finds the item an "exchange" target replaces: first the area, by the text of its compare ID,
    // then the item in it, by its hash. An area that matches but lacks the item is logged and the
    // search goes on. The message about a missing area is written only when no area matched.
    const auto findExistingItem = [&](const QString &hash, const QString &areaCompareID) -> TIBF_AreaItem * {
        bool areaFound = false;
        for (TIBF_Area *area : owner->FFileRef->Areas()) {
            // An area without a compare ID is passed over before value() is called on it.
            if (!area->CompareID().hasValue() || GuidToText(area->CompareID().value()) != areaCompareID)
                continue;
            areaFound = true;
            for (TIBF_AreaItem *item : area->AreaItems()) {
                if (item->AreaItemHashID() == hash)
                    return item;
            }
            Log(ltScriptError,
                kPrefix
                    + QStringLiteral("existing item %1 not found in area %2 for %3").arg(hash, area->Name(), lowered));
        }
        if (!areaFound) {
            Log(ltScriptError,
                kPrefix + QStringLiteral("existing item area %1 not found for %2").arg(areaCompareID, lowered));
        }
        return nullptr;
    };
    // The deleted state is kept in the item's history text, which is parsed anew on each call.
    const auto isDeleted = [](const TIBF_AreaItem &item) {
        const auto history = DocumentFromJsonString<JSONModel_AreaItemHistoryItems>(item.History().valueOrDefault());
        return history->itemState == JSONModel_AreaItemObjectState::iosDeleted;
    };
    const auto identifierText = [](const TIBF_AreaItem &item) { return GuidToText(item.ID()); };
    // A count below 1 is raised to 1, so an existing item stands for at least one piece: 0 gives
    // 1, and 3 stays 3.
    const auto countOf
        = [](const TIBF_AreaItem &item) { return std::max<qint32>(item.ItemCount().valueOrDefault(), 1); };

    // Recommended rows: one per live target of each transformation of the class.
    for (const Measure *measure : measures) {
        for (const auto &transformation : measure->transformations) {
            // The order of the tests matters: the filter must be known to exist before its class
            // is read. The action is dereferenced further down, so a transformation without one
            // has to be left out here.
            if (!transformation->filter || transformation->filter->classIdentifier.toLower() != lowered
                || !transformation->actionV1)
                continue;
            // Kept in a local for the whole target loop, because the recommended item below points
            // into this graph.
            const ObjectGraph graph = rebuildRecommended(*transformation->actionV1);
            const auto *recommended = dynamic_cast<const TIBF_AreaItem *>(graph.root());
            if (!recommended)
                continue;
            const TransformationActionV1 &action = *transformation->actionV1;
            // Compared with exact letter case, unlike the class identifier. For other operations
            // no existing item is looked up, and the row describes the recommendation alone.
            const bool exchange = transformation->operation == u"exchange";
            for (const auto &target : action.targets) {
                if (target->isDeleted)
                    continue;
                TIBF_AreaItem *replaced = nullptr;
                if (exchange) {
                    replaced = findExistingItem(transformation->filter->filterHash, target->areaCompareID);
                    // An exchange whose item is missing or deleted gives no row at all, rather
                    // than a row that looks like a plain addition.
                    if (!replaced || isDeleted(*replaced))
                        continue;
                }
                auto row = std::make_shared<TDataAccessorBulkResultRow>();
                row->areaID = target->areaCompareID;
                row->hasRecommendation = true;
                row->recommendedCount = target->count;
                // Read again for each target, so each row gets an array of its own, although the
                // rows of one transformation describe the same item.
                row->recommendedValues = valuesOf(*recommended);
                row->recommendedInstallationState = target->availableIndicator;
                row->recommendedInspectionState = target->inspectionState;
                row->recommendedMonitorInspectionState = target->monitorInspectionState;
                row->recommendedInstallationDateTime = target->installationDateTime;
                row->recommendedInspectionDateTime = target->inspectionDate;
                row->recommendedMonitorInspectionDate = target->monitorInspectionDate;
                // The six unit amounts come from the action and are equal in the rows of one
                // transformation, while counts, states and dates are the target's own.
                row->unitInstallationCost = action.unitInstallationCost;
                row->unitItemCost = action.unitItemCost;
                row->unitInstallationPrice = action.unitInstallationPrice;
                row->unitItemPrice = action.unitItemPrice;
                row->unitMaterialTax = action.unitMaterialTax;
                row->unitInstallationTax = action.unitInstallationTax;
                row->usedInProposal = target->usedInProposal;
                if (replaced) {
                    // Only exchange rows get here. In the others hasExisting stays false, which
                    // keeps them out of the coverage test below.
                    row->hasExisting = true;
                    row->existingCount = countOf(*replaced);
                    row->existingOID = identifierText(*replaced);
                    row->existingValues = valuesOf(*replaced);
                }
                result->items.push_back(std::move(row));
            }
        }
    }

    // Existing-only rows: the items of the class that no "exchange" row covers.
    if (owner->FFileRef) {
        // Without an application object the state is read for stage 0.
        const qint32 stageID = GApplication ? GApplication->GetLastFileStageID() : 0;
        // Taken before the loop, which appends to the same vector: the coverage test must look
        // only at the rows that came from recommendations.
        const size_t recommendedRows = result->items.size();
        for (TIBF_Area *area : owner->FFileRef->Areas()) {
            for (TIBF_AreaItem *item : area->AreaItems()) {
                if (item->ClassIdentifier().toLower() != lowered)
                    continue;
                // The stage made here for an item without one is never stored.
                const auto history
                    = DocumentFromJsonString<JSONModel_AreaItemHistoryItems>(item->History().valueOrDefault());
                if (history->itemState == JSONModel_AreaItemObjectState::iosDeleted)
                    continue;
                const qint32 state = qint32(history->GetEnsuredStage(stageID).state);
                const QString oid = identifierText(*item);
                // With three recommendation rows of which one exchanges item X, X gets no second
                // row, while an item Y of the class gets one. The iterators are taken afresh for
                // each item because push_back may move the vector's storage.
                const bool covered
                    = std::any_of(result->items.begin(), result->items.begin() + qsizetype(recommendedRows),
                        [&](const auto &row) { return row->hasExisting && row->existingOID == oid; });
                if (covered)
                    continue;
                auto row = std::make_shared<TDataAccessorBulkResultRow>();
                // Items in an area without a compare ID are still listed, under the text of a
                // default identifier.
                row->areaID = GuidToText(area->CompareID().valueOrDefault());
                row->hasExisting = true;
                row->existingOID = oid;
                row->existingCount = countOf(*item);
                // Set to Null on purpose: a default script::Value is a different thing to scripts,
                // and LogString reports the two under different names.
                row->recommendedValues = script::Value::null();
                row->existingValues = valuesOf(*item);
                row->existingInstallationState = state;
                result->items.push_back(std::move(row));
            }
        }
    }
    return result;
}

// ---- Bulk rules ----

void TDataAccessor::BulkValidation(const script::Value &data)
{
    // The eight positions are name, operation, value, second value, colour if true, colour if
    // false, visibility if true and visibility if false. For example, [Age, 2, 65, 0, 255, -1, 2,
    // 1] shows Age in colour 255 when it is above 65; otherwise it hides the field and leaves its
    // colour alone.
    const auto rules
        = parseRules(data, { 8 }, [](TDataAccessorBulkData &rule, const std::vector<script::Value> &positions) {
              rule.trueColor = positions[4].toInt64();
              rule.falseColor = positions[5].toInt64();
              rule.trueVisibility = positions[6].toInt();
              rule.falseVisibility = positions[7].toInt();
          });
    // All rules have been parsed by now, so a name without a text form raises before the first
    // field is changed. The rules then run in order, and for the same field a later one overrides
    // an earlier one.
    for (const TDataAccessorBulkData &rule : rules) {
        const script::Value v = rule.operation == kValAlways ? script::Value() : GetProperty(rule.name);
        const std::optional<bool> outcome = holds(rule, v);
        if (!outcome)
            continue;
        const qint32 visibility = *outcome ? rule.trueVisibility : rule.falseVisibility;
        if (visibility == 1)
            SetVisibility(rule.name, false);
        else if (visibility == 2)
            SetVisibility(rule.name, true);
        // A colour whose lower 32 bits are all ones leaves the colour alone.
        const quint32 colour = quint32(quint64(*outcome ? rule.trueColor : rule.falseColor) & 0xFFFFFFFFu);
        if (colour != 0xFFFFFFFFu)
            SetBackgroundColor(rule.name, colour);
    }
}

void TDataAccessor::BulkKirnMessage(const script::Value &data, const QString &messagePropertyName)
{
    // The positions are name, operation, value, second value and message text, with an optional
    // sixth that switches the rule off when true.
    const auto rules
        = parseRules(data, { 5, 6 }, [](TDataAccessorBulkData &rule, const std::vector<script::Value> &positions) {
              rule.text = positions[4].toString();
              rule.ignore = positions.size() == 6 && positions[5].toBool();
          });
    for (const TDataAccessorBulkData &rule : rules) {
        if (rule.ignore)
            continue;
        const script::Value v = rule.operation == kValAlways ? script::Value() : GetProperty(rule.name);
        // The first rule that holds wins and the later ones are not evaluated, so the order of the
        // rules is their priority. An operation outside the table counts as not holding. If no
        // rule holds, the message property keeps the text it had; a last rule with operation 10
        // can supply a default.
        if (holds(rule, v).value_or(false)) {
            SetProperty(messagePropertyName, script::Value(rule.text));
            return;
        }
    }
}

// ---- Script log ----

void TDataAccessor::LogString(const script::Value &value)
{
    static const QString kPrefix = QStringLiteral("KIRN.LogString => ");
    // Null and empty are tested before any conversion, so the log tells them from an empty text,
    // for which only the prefix appears.
    if (value.isNull()) {
        Log(ltScriptLog, kPrefix + QStringLiteral("IsNull"));
        return;
    }
    if (value.isEmpty()) {
        Log(ltScriptLog, kPrefix + QStringLiteral("IsEmpty"));
        return;
    }
    if (value.isArray()) {
        // Conversion errors inside arrays (arrays nested deeper than two levels) reach the script.
        Log(ltScriptLog, kPrefix + QStringLiteral("IsArray:"));
        const script::ValueArray &array = value.arrayValue();
        // The array brings its own bounds, and the logged numbers are the script's indexes: an
        // array from 1 to 3 gives lines numbered 1, 2 and 3, not 0 to 2.
        for (qint64 i = array.lowBound; i <= array.highBound(); ++i) {
            const script::Value &element = array.at(i);
            if (element.isArray()) {
                const script::ValueArray &inner = element.arrayValue();
                for (qint64 j = inner.lowBound; j <= inner.highBound(); ++j) {
                    const script::Value &cell = inner.at(j);
                    const QString text = cell.isNull() ? QStringLiteral("null")
                        : cell.isEmpty()               ? QStringLiteral("empty")
                                                       : cell.toString();
                    // The label gives the outer index first: the second cell of the first inner
                    // array is [0,1] when both arrays start at 0.
                    Log(ltScriptLog, kPrefix + QStringLiteral("[%1,%2]: %3").arg(i).arg(j).arg(text));
                }
            } else {
                const QString text = element.isNull() ? QStringLiteral(": Null")
                    : element.isEmpty()               ? QStringLiteral(": Empty")
                                                      : QStringLiteral(": ") + element.toString();
                Log(ltScriptLog, kPrefix + QString::number(i) + text);
            }
        }
        return;
    }
    // A single value whose conversion raises ends as an error line in the log, so logging it does
    // not stop the script.
    try {
        Log(ltScriptLog, kPrefix + value.toString());
    } catch (const std::exception &error) {
        Log(ltScriptError, QStringLiteral("KIRN.LogString (exception) => ") + QString::fromUtf8(error.what()));
    }
}

void TDataAccessor::LogTDataAccessorBulkResult(const TDataAccessorBulkResult *value)
{
    // Each line goes through LogString and so carries its prefix and log type.
    const auto line = [this](const QString &text) { LogString(script::Value(text)); };
    line(QStringLiteral("KIRN.LogTDataAccessorBulkResult-> Start"));
    // Without a table the start line stands alone in the log, with no end line.
    if (!value)
        return;
    line(QStringLiteral("Item Count: %1").arg(value->items.size()));
    qint32 index = 0;
    for (const auto &row : value->items) {
        line(QStringLiteral("ItemIndex: %1").arg(index++));
        line(QStringLiteral("AreaID: %1").arg(row->areaID));
        line(QStringLiteral("hasExisting: %1").arg(yesNo(row->hasExisting)));
        line(QStringLiteral("hasRecommendation: %1").arg(yesNo(row->hasRecommendation)));
        line(QStringLiteral("existingOID: %1").arg(row->existingOID));
        line(QStringLiteral("existingCount: %1").arg(row->existingCount));
        line(QStringLiteral("recommendedCount: %1").arg(row->recommendedCount));
        line(QStringLiteral("existingInstallationState: %1").arg(row->existingInstallationState));
        line(QStringLiteral("recommendedInstallationState: %1").arg(row->recommendedInstallationState));
        line(QStringLiteral("unitInstallationCost: %1").arg(FloatToText(row->unitInstallationCost)));
        line(QStringLiteral("unitInstallationPrice: %1").arg(FloatToText(row->unitInstallationPrice)));
        line(QStringLiteral("unitInstallationTax: %1").arg(FloatToText(row->unitInstallationTax)));
        line(QStringLiteral("unitItemCost: %1").arg(FloatToText(row->unitItemCost)));
        line(QStringLiteral("unitItemPrice: %1").arg(FloatToText(row->unitItemPrice)));
        line(QStringLiteral("usedInProposal: %1").arg(yesNo(row->usedInProposal)));
        line(QStringLiteral("existingValues->"));
        // Passed as a value and not as text: an array takes a heading line and then one line for
        // each property the script asked for.
        LogString(row->existingValues);
        line(QStringLiteral("recommendedValues->"));
        LogString(row->recommendedValues);
        line(QString());
    }
    line(QStringLiteral("KIRN.LogTDataAccessorBulkResult-> End"));
}

// ---- As scripts call them ----

void TDataAccessor::addGlobalMethods(script::ScriptClass &c)
{
    using Args = std::span<script::Value>;
    // The lambdas registered below outlive this function, so they capture these two helpers by
    // copy. The two numbers after each name match the arguments its lambda reads; change them
    // together, as the positions are read without a check of their own.
    const auto self = [](script::ScriptObject &o) -> TDataAccessor & { return TDataAccessor::FromScript(o); };
    const auto text = [](const script::Value &value) { return value.toString(); };
    c.addMethod(QStringLiteral("LogString"), 1, 1, [=](script::ScriptObject &o, Args a) {
        self(o).LogString(a[0]);
        return script::Value();
    });
    c.addMethod(QStringLiteral("LogTDataAccessorBulkResult"), 1, 1, [=](script::ScriptObject &o, Args a) {
        // An object of another class becomes a null pointer in this cast, and the method then logs
        // only its start line.
        self(o).LogTDataAccessorBulkResult(dynamic_cast<const TDataAccessorBulkResult *>(a[0].objectValue()));
        return script::Value();
    });
    c.addMethod(QStringLiteral("BulkValidation"), 1, 1, [=](script::ScriptObject &o, Args a) {
        self(o).BulkValidation(a[0]);
        return script::Value();
    });
    c.addMethod(QStringLiteral("BulkKirnMessage"), 2, 2, [=](script::ScriptObject &o, Args a) {
        self(o).BulkKirnMessage(a[0], text(a[1]));
        return script::Value();
    });
    c.addMethod(QStringLiteral("RetrieveGlobalPropertiesRecommendedAndExistingBulk"), 4, 4,
        [=](script::ScriptObject &o, Args a) {
            // The script value gets a shared pointer to the table, next to the one this object
            // keeps.
            return script::Value::object(self(o).RetrieveGlobalPropertiesRecommendedAndExistingBulk(
                text(a[0]), a[1], a[2].toBool(), text(a[3])));
        });
    c.addMethod(QStringLiteral("GlobalPropertyDelete"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return script::Value(self(o).GlobalPropertyDelete(text(a[0]))); });
    c.addMethod(QStringLiteral("GlobalPropertyDeleteAll"), 0, 0,
        [=](script::ScriptObject &o, Args) { return script::Value(self(o).GlobalPropertyDeleteAll()); });
    c.addMethod(QStringLiteral("GlobalPropertyExists"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return script::Value(self(o).GlobalPropertyExists(text(a[0]))); });
    c.addMethod(QStringLiteral("GlobalPropertiesDump"), 0, 0, [=](script::ScriptObject &o, Args) {
        self(o).GlobalPropertiesDump();
        return script::Value();
    });
    c.addMethod(QStringLiteral("GlobalPropertySet"), 2, 2, [=](script::ScriptObject &o, Args a) {
        // The value is handed over unconverted, because GlobalPropertySet makes the text itself
        // before it changes anything.
        self(o).GlobalPropertySet(text(a[0]), a[1]);
        return script::Value();
    });
    c.addMethod(QStringLiteral("GlobalPropertyGetAsString"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return script::Value(self(o).GlobalPropertyGetAsString(text(a[0]))); });
    c.addMethod(QStringLiteral("GlobalPropertyGetAsNumber"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return script::Value(self(o).GlobalPropertyGetAsNumber(text(a[0]))); });
    c.addMethod(QStringLiteral("GlobalPropertyGetAsBoolean"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return script::Value(self(o).GlobalPropertyGetAsBoolean(text(a[0]))); });
}

} // namespace kirn
