// The script object's services for the editor of the current object (visibility and colour of its
// lines and groups, value-list overrides), the texts of the audit step being processed, the file's
// default operating schedule, the program's lookup tables and regular expressions.
#include "rules/data_accessor.h"

#include "app/shown_script_states.h"
#include "app/vo_application.h"
#include "helpers/log.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_to_do.h"
#include "model/json/audit_scripts.h"
#include "model/json/dynamic_visibilities.h"
#include "model/local_database.h"
#include "model/temporary_value_list_overrides.h"
#include "platform/script/checked_regex.h"

#include <cmath>

namespace kirn {

namespace {

// How the log writes a visibility: "-1" for true, "0" for false.
QString flagText(bool visible)
{
    return visible ? QStringLiteral("-1") : QStringLiteral("0");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Writes one log line per key, so that a script's author can compare a misspelt name with those
// that exist.
void logRegisteredKeys(const TResultDictionary *dictionary)
{
    if (!dictionary)
        return;
    for (auto it = dictionary->cbegin(); it != dictionary->cend(); ++it)
        Log(ltScriptError, quoted(it.key()));
}

// A null hours value reads as 0; NaN on either side counts as different.
bool sameHours(const Nullable<double> &stored, double value)
{
    return stored.valueOrDefault() == value;
}

} // namespace

// ---- Visibility and colour of the current object's editor lines ----

JSONDynamicVisibilities *TDataAccessor::visibilityRecord(const QString &call)
{
    // Scripts of a file or an audit step have no current object: nothing to show or hide.
    if (currentItem && dynamicVisiblity)
        return dynamicVisiblity.get();
    // The caller passes the call as text, so the log shows the arguments the script used. Null is
    // a normal result here and each caller has to test for it.
    Log(ltScriptError, QStringLiteral("Scripter error => KIRN.%1: no current object").arg(call));
    return nullptr;
}

// A name is accepted either as a registered property or by its "group." prefix. Anything else is
// logged together with the list of known names and changes nothing.
void TDataAccessor::SetVisibility(const QString &mappedPropertyName, bool visible)
{
    // Built before the checks, because the failure and success messages both quote it, for example
    // SetVisibility('Name', -1).
    const QString call = QStringLiteral("SetVisibility('%1', %2)").arg(mappedPropertyName, flagText(visible));
    JSONDynamicVisibilities *record = visibilityRecord(call);
    if (!record)
        return;
    // The registered names are tried first, so a property whose own name starts with "group." is
    // treated as a property. A missing dictionary counts as not found.
    if (owner->areaItemData && owner->areaItemData->contains(mappedPropertyName)) {
        // An exception from the record ends here as a log line, so the script carries on with its
        // next statement.
        try {
            record->AddOrModify(mappedPropertyName, visible);
            Log(ltScriptInfo, QStringLiteral("KIRN.%1 => success.").arg(call));
        } catch (const std::exception &error) {
            Log(ltScriptError,
                QStringLiteral("Scripter error => KIRN.%1: %2").arg(call, QString::fromUtf8(error.what())));
        }
        return;
    }
    if (mappedPropertyName.toLower().startsWith(QLatin1String("group."))) {
        // Whether the editor has such a group is not known here.
        record->AddOrModify(mappedPropertyName, visible);
        Log(ltScriptInfo, QStringLiteral("KIRN.%1 => success. Note that group must exist.").arg(call));
        return;
    }
    Log(ltScriptError,
        QStringLiteral("Scripter error => Data.SetVisibility(), property not found ") + quoted(mappedPropertyName));
    Log(ltScriptError, QStringLiteral("List of registered properties:"));
    logRegisteredKeys(owner->areaItemData);
}

// Without a current object the answer is true, so a script sees the line as visible;
// visibilityRecord has logged the error by then.
bool TDataAccessor::GetVisibility(const QString &mappedPropertyName)
{
    const JSONDynamicVisibilities *record
        = visibilityRecord(QStringLiteral("GetVisibility('%1')").arg(mappedPropertyName));
    return !record || record->IsVisible(mappedPropertyName);
}

// Unlike SetVisibility this tells the script whether it worked, and it takes registered properties
// only, with no exception for group names.
bool TDataAccessor::SetBackgroundColor(const QString &propertyName, quint32 color)
{
    // The colour appears in the log as a decimal number: 0xFF0000FF is written as 4278190335.
    const QString call = QStringLiteral("SetBackgroundColor('%1', %2)").arg(propertyName).arg(color);
    JSONDynamicVisibilities *record = visibilityRecord(call);
    if (!record)
        return false;
    if (owner->areaItemData && owner->areaItemData->contains(propertyName)) {
        try {
            record->AddOrModifyColor(propertyName, color);
            Log(ltScriptInfo, QStringLiteral("KIRN.%1 => success.").arg(call));
            return true;
        } catch (const std::exception &error) {
            Log(ltScriptError,
                QStringLiteral("Scripter error => KIRN.%1: %2").arg(call, QString::fromUtf8(error.what())));
            return false;
        }
    }
    Log(ltScriptError,
        QStringLiteral("Scripter error => Data.SetBackgroundColor(), property not found ") + quoted(propertyName));
    Log(ltScriptError, QStringLiteral("List of registered available properties:"));
    logRegisteredKeys(owner->areaItemData);
    return false;
}

// ---- script::Value-list overrides ----

bool TDataAccessor::OverrideValueListItems(const QString &propertyName, const script::Value &items)
{
    static const QString kPrefix = QStringLiteral("TDataAccessor.OverrideValueListItems: ");
    // Every check comes before the override is added, so a call that returns false has changed
    // nothing. Each failure has its own log text, which tells the script's author which condition
    // was not met.
    if (!currentItem) {
        Log(ltScriptError, kPrefix + QStringLiteral("no current object"));
        return false;
    }
    const QString classIdentifier = currentItem->GetClassIdentifier();
    const TAreaItemClassMappingAccessor mapping(currentItem);
    if (!mapping.IsValidMapping()) {
        Log(ltScriptError, kPrefix + QStringLiteral("classmapping for %1 is invalid").arg(classIdentifier));
        return false;
    }
    const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessorByString(propertyName);
    if (!property) {
        Log(ltScriptError,
            kPrefix
                + QStringLiteral("no accessor for property %1 in Classmapping %2").arg(propertyName, classIdentifier));
        return false;
    }
    if (!items.isArray()) {
        Log(ltScriptError, kPrefix + QStringLiteral("items is not an array"));
        return false;
    }
    // The override is filed under the identifier of the property's value list, so a property
    // without such a list has nothing to attach it to.
    if (!property->HasValueList) {
        Log(ltScriptError, kPrefix + QStringLiteral("property %1 has no value list").arg(propertyName));
        return false;
    }
    // Elements of any kind are turned into text and keep their order. An empty array is not
    // refused; it adds an override with no entries.
    QStringList texts;
    for (const script::Value &element : items.arrayValue().items)
        texts << element.toString();
    // The key is the value list's class identifier and not the property name, so the override is
    // not tied to this one property.
    temporaryValueListOverrides.AddOverride(property->ValueListClassIdentifier, texts);
    // The editor refreshes the line of every property the rules name as changed.
    if (modifiedRTTIProperties)
        modifiedRTTIProperties->append(property->ReflectedProperty);
    return true;
}

// ---- Audit-step texts ----

namespace {

// A to-do step's text: shown while its state routine works out what the step shows, stored when
// a tap's routine sets it.
void setToDoText(const TExpressionEngine &engine, void (TIBF_ToDo::*store)(const Nullable<QString> &),
    void (*show)(const TIBF_ToDo &, const QString &), const QString &text)
{
    // Showing passes the text to a free function that takes the step as const, while storing goes
    // through the step's own setter. Both are handed in as pointers so that detail and HTML text
    // share this one decision. The step is dereferenced either way, so callers must have tested
    // FAuditStepItemRef.
    if (engine.isWorkingOutForShowing)
        show(*engine.FAuditStepItemRef, text);
    else
        (engine.FAuditStepItemRef->*store)(text);
}

} // namespace

// The to-do step has precedence. Only without one does the text go into the state record of a
// running audit script expression, and that needs both the expression and the record. With
// neither, the text is dropped and an error logged.
void TDataAccessor::SetAuditStepDetailText(const QString &text)
{
    if (owner->FAuditStepItemRef)
        setToDoText(*owner, &TIBF_ToDo::SetAuditStepDetailText, &ShowAuditStepDetailText, text);
    else if (owner->FAuditScriptExpressionRef && owner->fullStateProgamBased)
        owner->fullStateProgamBased->detailText = text;
    else
        Log(ltScriptError, QStringLiteral("Expression Engine SetAuditStepDetailText: auditstep not assigned"));
}

// Picks its destination in the same order as SetAuditStepDetailText, but fills the html field of
// the state record; the two texts are independent of each other.
void TDataAccessor::SetAuditStepHTMLText(const QString &text)
{
    if (owner->FAuditStepItemRef)
        setToDoText(*owner, &TIBF_ToDo::SetAuditStepHTMLText, &ShowAuditStepHTMLText, text);
    else if (owner->FAuditScriptExpressionRef && owner->fullStateProgamBased)
        owner->fullStateProgamBased->html = text;
    else
        Log(ltScriptError, QStringLiteral("Expression Engine SetAuditStepHTMLText: auditstep not assigned"));
}

// Joins the rows into one text and then delivers it like SetAuditStepHTMLText. The rows "a" and
// "b" become "a\r\nb\r\n", with a line break after the last row too.
void TDataAccessor::SetAuditStepHTMLTextArray(const script::Value &data)
{
    static const QString kPrefix = QStringLiteral("Expression Engine SetAuditStepHTMLTextArray: ");
    // Null is tested apart from the array check below so that the log can tell a missing value
    // from one of the wrong kind.
    if (data.isNull()) {
        Log(ltScriptError, kPrefix + QStringLiteral("data is null"));
        return;
    }
    // Script arrays have exactly one dimension; rows that are arrays themselves are no strings.
    if (!data.isArray()) {
        Log(ltScriptError, kPrefix + QStringLiteral("data is not an array"));
        return;
    }
    // Stays empty for an empty array or one without any string rows. That empty text is still
    // delivered below and takes the place of an earlier one.
    QString html;
    for (const script::Value &row : data.arrayValue().items) {
        // A row of another type costs only itself: it is logged and skipped, and the remaining
        // rows are still joined.
        if (!row.isString()) {
            Log(ltScriptError, kPrefix + QStringLiteral("data row is not a string"));
            continue;
        }
        html += row.stringValue() + QStringLiteral("\r\n");
    }
    if (owner->FAuditStepItemRef)
        setToDoText(*owner, &TIBF_ToDo::SetAuditStepHTMLText, &ShowAuditStepHTMLText, html);
    else if (owner->FAuditScriptExpressionRef && owner->fullStateProgamBased)
        owner->fullStateProgamBased->html = html;
    else
        Log(ltScriptError, kPrefix + QStringLiteral("auditstep not assigned"));
}

// ---- Default operating schedule ----

void TDataAccessor::SetDefaultOperatingSchedule(
    const QString &opName, double value, double valueInPeak, bool setValue, bool setValueInPeak)
{
    // Without a file or its building info the call ends quietly, with no log line and no change.
    TIBF_File *file = owner->FFileRef;
    if (!file || !file->BuildingInfo())
        return;

    // Names are compared in lower case and the first match is taken; a later schedule of the same
    // name is left alone.
    const QString lowered = opName.toLower();
    TIBF_OperatingSchedule *schedule = nullptr;
    for (TIBF_OperatingSchedule *candidate : file->Operating_Schedules()) {
        if (candidate->Name().toLower() == lowered) {
            schedule = candidate;
            break;
        }
    }
    // Each flag decides whether its own number is written, so a script can change the yearly hours
    // and leave the peak hours of an existing schedule as they are.
    if (schedule) {
        if (setValue)
            schedule->SetHoursPerYear(value);
        if (setValueInPeak)
            schedule->SetHoursPerYearInPeak(valueInPeak);
    } else {
        // A schedule is created even if both flags are false; it then carries just the name,
        // spelled as the script gave it, not in lower case.
        schedule = new TIBF_OperatingSchedule;
        schedule->SetName(opName);
        if (setValue)
            schedule->SetHoursPerYear(value);
        if (setValueInPeak)
            schedule->SetHoursPerYearInPeak(valueInPeak);
        // The schedule is filled, put into the file's list and linked back to the file before the
        // save, so that it is complete when it is committed.
        file->Operating_Schedules().append(schedule);
        schedule->Set_File(file);
        // A new schedule is committed at once; the changes of the defaults below wait for the caller.
        if (GApplication)
            GApplication->SaveAnchor();
    }

    // Carries a new default down to whatever still follows the old one. If the default goes from
    // 4000 to 5000, an item with 4000 gets 5000 and an item with 3000 keeps its own hours. An
    // unchanged default skips the whole walk.
    if (setValue && !sameHours(file->Default_Operating_Schedule(), value)) {
        // Has to be read before the next line overwrites it, since areas and items are compared
        // with the old default. A null default reads as 0, so entries with null or 0 hours then
        // count as following it.
        const double old = file->Default_Operating_Schedule().valueOrDefault();
        file->SetDefault_Operating_Schedule(value);
        for (TIBF_Area *area : file->Areas()) {
            if (area->Default_Operating_Schedule().valueOrDefault() == old)
                area->SetDefault_Operating_Schedule(value);
            // Items are checked whether or not their area matched, because an area with its own
            // default may still hold items with the file's old value.
            for (TIBF_AreaItem *item : area->AreaItems()) {
                if (item->Operating_Schedule().valueOrDefault() == old)
                    item->SetOperating_Schedule(value);
            }
        }
    }
    // The same for the peak hours, independent of the block above. Here only the file and the
    // items are updated; the areas just lead to their items.
    if (setValueInPeak && !sameHours(file->Default_Operating_ScheduleInPeak(), valueInPeak)) {
        // Taken before the setter runs, for the same reason as the old yearly default above.
        const double old = file->Default_Operating_ScheduleInPeak().valueOrDefault();
        file->SetDefault_Operating_ScheduleInPeak(valueInPeak);
        for (TIBF_Area *area : file->Areas()) {
            for (TIBF_AreaItem *item : area->AreaItems()) {
                if (item->Operating_ScheduleInPeak().valueOrDefault() == old)
                    item->SetOperating_ScheduleInPeak(valueInPeak);
            }
        }
    }
}

// ---- Lookup tables ----

script::Value TDataAccessor::TableLookup(const QString &table, const QString &key)
{
    static const QString kPrefix = QStringLiteral("Scripter error => KIRN.TableLookup(table, key): ");
    // Null is returned for each kind of failure, so the log text is what separates missing tables,
    // an unknown table and an unknown key.
    if (!owner->programLookupTables) {
        Log(ltScriptError,
            kPrefix + QStringLiteral("Lookup tables not loaded. Maybe the program does not contain lookuptables."));
        return script::Value::null();
    }
    // Table name and key are lowered before the search, so an entry can be found only if it is
    // stored in lower case. Searching with constFind also keeps a miss from adding an entry.
    const auto foundTable = owner->programLookupTables->constFind(table.toLower());
    if (foundTable == owner->programLookupTables->cend()) {
        Log(ltScriptError, kPrefix + QStringLiteral("table ") + quoted(table) + QStringLiteral(" not found."));
        return script::Value::null();
    }
    // The first iterator stands on the inner table, so this second search covers the keys of that
    // one table only.
    const auto found = foundTable->constFind(key.toLower());
    if (found == foundTable->cend()) {
        Log(ltScriptError,
            kPrefix + QStringLiteral("Lookup key ") + quoted(key) + QStringLiteral(" not found in table ")
                + quoted(table) + QLatin1Char('.'));
        return script::Value::null();
    }
    return script::Value(found.value());
}

// Works on the same tables as TableLookup, with two keys folded into one. The primary key "Lamp"
// and secondary key "T8" make "Lamp##T8", which is searched as "lamp##t8". TableLookup would find
// the same entry if given the joined key.
script::Value TDataAccessor::TableLookupDual(
    const QString &table, const QString &primaryKey, const QString &secondaryKey)
{
    static const QString kPrefix
        = QStringLiteral("Scripter error => KIRN.TableLookupDual(table, primaryKey, secondaryKey): ");
    if (!owner->programLookupTables) {
        Log(ltScriptError,
            kPrefix + QStringLiteral("Lookup tables not loaded. Maybe the program does not contain lookuptables."));
        return script::Value::null();
    }
    const auto foundTable = owner->programLookupTables->constFind(table.toLower());
    if (foundTable == owner->programLookupTables->cend()) {
        Log(ltScriptError, kPrefix + QStringLiteral("table ") + quoted(table) + QStringLiteral(" not found."));
        return script::Value::null();
    }
    const QString key = primaryKey + QStringLiteral("##") + secondaryKey;
    const auto found = foundTable->constFind(key.toLower());
    if (found == foundTable->cend()) {
        // The message quotes the joined key before lowering, and the line after it spells out the
        // building rule, so that the author can see how the two arguments were combined.
        Log(ltScriptError,
            kPrefix + QStringLiteral("Lookup key ") + quoted(key) + QStringLiteral(" not found in table ")
                + quoted(table) + QLatin1Char('.'));
        Log(ltScriptError,
            QStringLiteral("Key building rule: primaryKey##secondaryKey. All keys are converted to lower case."));
        return script::Value::null();
    }
    return script::Value(found.value());
}

// ---- Regular expressions ----

bool TDataAccessor::RegExIsMatch(const QString &input, const QString &pattern)
{
    // The pattern is built anew for each call; nothing is kept between calls, so a script loop
    // pays for it on every pass.
    return script::CheckedRegex(pattern).isMatch(input);
}

QString TDataAccessor::RegExReplace(const QString &input, const QString &pattern, const QString &replacement)
{
    return script::CheckedRegex(pattern).replace(input, replacement);
}

// The pieces keep the order in which the split delivers them, and each one becomes a string in a
// script array.
script::Value TDataAccessor::RegExSplit(const QString &input, const QString &pattern)
{
    std::vector<script::Value> pieces;
    for (const QString &piece : script::CheckedRegex(pattern).split(input))
        pieces.push_back(script::Value(piece));
    return script::Value::array(std::move(pieces));
}

// ---- As scripts call them ----

void TDataAccessor::addUiServiceMethods(script::ScriptClass &c)
{
    using Args = std::span<script::Value>;
    // The helpers of the same name in the other source file sit in an unnamed namespace and cannot
    // be reached from here. The registered lambdas capture these by copy with [=], because they
    // are called long after this function has returned.
    const auto self = [](script::ScriptObject &o) -> TDataAccessor & { return TDataAccessor::FromScript(o); };
    const auto text = [](const script::Value &value) { return value.toString(); };
    // For methods that return nothing: runs the call, then gives the script an empty value. The
    // call runs at once, inside the registered lambda, which is why the lambdas passed to it may
    // capture by reference.
    const auto none = [](auto &&call) {
        call();
        return script::Value();
    };
    c.addMethod(QStringLiteral("TableLookup"), 2, 2,
        [=](script::ScriptObject &o, Args a) { return self(o).TableLookup(text(a[0]), text(a[1])); });
    c.addMethod(QStringLiteral("TableLookupDual"), 3, 3,
        [=](script::ScriptObject &o, Args a) { return self(o).TableLookupDual(text(a[0]), text(a[1]), text(a[2])); });
    // All five arguments are required, so a script passes both numbers even when a flag is false;
    // the number that belongs to a false flag is then ignored.
    c.addMethod(QStringLiteral("SetDefaultOperatingSchedule"), 5, 5, [=](script::ScriptObject &o, Args a) {
        return none([&] {
            self(o).SetDefaultOperatingSchedule(
                text(a[0]), a[1].toDouble(), a[2].toDouble(), a[3].toBool(), a[4].toBool());
        });
    });
    c.addMethod(QStringLiteral("SetVisibility"), 2, 2, [=](script::ScriptObject &o, Args a) {
        return none([&] { self(o).SetVisibility(text(a[0]), a[1].toBool()); });
    });
    c.addMethod(QStringLiteral("GetVisibility"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return script::Value(self(o).GetVisibility(text(a[0]))); });
    // Going through a signed 64-bit number lets scripts write a colour as a negative value too:
    // -16776961 and 4278190335 both end up as 0xFF0000FF.
    c.addMethod(QStringLiteral("SetBackgroundColor"), 2, 2, [=](script::ScriptObject &o, Args a) {
        // An ARGB colour: the lower 32 bits of the script's number.
        return script::Value(self(o).SetBackgroundColor(text(a[0]), quint32(quint64(a[1].toInt64()) & 0xFFFFFFFFu)));
    });
    c.addMethod(QStringLiteral("SetAuditStepDetailText"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return none([&] { self(o).SetAuditStepDetailText(text(a[0])); }); });
    c.addMethod(QStringLiteral("SetAuditStepHTMLText"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return none([&] { self(o).SetAuditStepHTMLText(text(a[0])); }); });
    // The argument goes through unconverted, because the method itself has to tell null, arrays
    // and other values apart.
    c.addMethod(QStringLiteral("SetAuditStepHTMLTextArray"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return none([&] { self(o).SetAuditStepHTMLTextArray(a[0]); }); });
    // Only the property name is made text; the items stay a script value so that the method can
    // check for an array.
    c.addMethod(QStringLiteral("OverrideValueListItems"), 2, 2, [=](script::ScriptObject &o, Args a) {
        return script::Value(self(o).OverrideValueListItems(text(a[0]), a[1]));
    });
    c.addMethod(QStringLiteral("RegExIsMatch"), 2, 2,
        [=](script::ScriptObject &o, Args a) { return script::Value(self(o).RegExIsMatch(text(a[0]), text(a[1]))); });
    c.addMethod(QStringLiteral("RegExReplace"), 3, 3, [=](script::ScriptObject &o, Args a) {
        return script::Value(self(o).RegExReplace(text(a[0]), text(a[1]), text(a[2])));
    });
    // The method already returns a script array, so unlike the two regular expression calls above
    // its result needs no wrapping.
    c.addMethod(QStringLiteral("RegExSplit"), 2, 2,
        [=](script::ScriptObject &o, Args a) { return self(o).RegExSplit(text(a[0]), text(a[1])); });
}

} // namespace kirn
