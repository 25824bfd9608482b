// The navigation requests of the script object, the signable documents and their PDF form fields,
// the report names and the inspection ratings of the file's recommendations. A request is only
// recorded: the screen that ran the script carries it out.
#include "rules/data_accessor.h"

#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "model/json/transformation.h"
#include "model/local_database.h"
#include "rules/data_accessor_utilities.h"
#include "rules/rules_measures_engine.h"
#include "rules/rules_program_reports.h"
#include "script_binding/reflected_classes.h"

namespace kirn {

namespace {

// Builds the prefix under which the log entries appear, so "OpenArea" becomes
// "TDataAccessor.OpenArea". The name is read as Latin-1, so it has to be a plain C++ identifier.
QString methodName(const char *method)
{
    return QStringLiteral("TDataAccessor.") + QString::fromLatin1(method);
}

// Nothing is put between the method name and the tail, so the tail brings its own separator. With
// "OpenArea" and ": area attic not found" the entry reads "TDataAccessor.OpenArea: area attic not
// found".
void logError(const char *method, const QString &tail)
{
    Log(ltScriptError, methodName(method) + tail);
}

// QUuid writes its hexadecimal digits in lower case, so the text is raised afterwards: an
// identifier starting "{0a1b" is handed on as "{0A1B", braces included.
QString identifierText(const TIBF_AreaItem &item)
{
    return item.ID().toString(QUuid::WithBraces).toUpper();
}

// The file's signable documents, parsed afresh: nothing is cached, so changes by other code show at
// once. An empty column means no documents.
std::unique_ptr<TSignableDocuments> readDocuments(const TIBF_File &file)
{
    const QString text = file.SignableDocuments().valueOrDefault();
    // Empty text never reaches the JSON parser. The caller gets an empty set instead and can loop
    // over it without a special case.
    if (text.isEmpty())
        return std::make_unique<TSignableDocuments>();
    return DocumentFromJsonString<TSignableDocuments>(text);
}

// The first document whose name equals the argument ignoring case; logs the document list when
// there is none.
TSignableDocument *findDocument(const TSignableDocuments &documents, const char *method, const QString &documentName)
{
    // The result points into the set passed in and is owned by it, so the caller has to keep that
    // set alive for as long as it uses the document. With duplicate names the earlier entry wins.
    const QString lowered = documentName.toLower();
    for (const auto &document : documents.documents) {
        if (document->name.toLower() == lowered)
            return document.get();
    }
    // The name is logged in its lowered form, the one that was compared, while the list below
    // shows the names as stored. For an empty set only the heading appears.
    logError(method, QStringLiteral(": document %1 not found").arg(lowered));
    logError(method, QStringLiteral(": List of documents:"));
    for (const auto &document : documents.documents)
        Log(ltScriptError, document->name);
    return nullptr;
}

// First annotation whose name equals the argument ignoring case, or null. Unlike the document
// search it logs nothing, so the callers write their own message. The result is owned by the
// document.
TJSONPDFAnnotation *findAnnotation(const TSignableDocument &document, const QString &annotationName)
{
    const QString lowered = annotationName.toLower();
    for (const auto &annotation : document.pdfAnnotationItems) {
        if (annotation->name.toLower() == lowered)
            return annotation.get();
    }
    return nullptr;
}

// The target of the transformation in the area (exact compare identifier); logs what is missing
// under the method's name.
AreaTarget *findInspectionTarget(const RulesMeasuresEngine *engine, const char *method, const QString &measureid,
    const QString &transformationID, const QString &areaid)
{
    // A null engine takes the same path as an unknown transformation: both end in the first
    // message and a null result.
    const TransformationV1 *transformation = engine ? engine->GetTransformation(measureid, transformationID) : nullptr;
    if (!transformation) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine %1: transformation not found for measureID %2, transformationID %3")
                .arg(QString::fromLatin1(method), measureid, transformationID));
        return nullptr;
    }
    // A transformation without an action has no targets to search and falls through to the message
    // about the missing area.
    if (transformation->actionV1) {
        for (const auto &target : transformation->actionV1->targets) {
            // The pointer leads into data held by the transformation, so it is usable only while
            // the engine that supplied it lives. It is not const although the engine is, which is
            // what lets SetInspectionRating write through it.
            if (target->areaCompareID == areaid)
                return target.get();
        }
    }
    Log(ltScriptError,
        QStringLiteral("Expression Engine %1: target area %2 not found for measureID %3, transformationID %4")
            .arg(QString::fromLatin1(method), areaid, measureid, transformationID));
    return nullptr;
}

} // namespace

// ---- Navigation requests ----

bool TDataAccessor::requireFile(const char *method) const
{
    // Guards every dereference of the file reference in the methods that call it, so it has to run
    // first. It only reports the outcome; each caller picks its own failure value, such as false,
    // an empty array or an empty string.
    if (owner->FFileRef)
        return true;
    logError(method, QStringLiteral(": FFileref not assigned"));
    return false;
}

// Only writes a note; the pending request itself is left as it is. It has to run before record,
// because afterwards the type just set would look like an earlier request.
void TDataAccessor::replacePending(const char *method) const
{
    if (openAction.openItemType != daotNone)
        Log(ltScriptInfo, methodName(method) + QStringLiteral(": a previous open action will be ignored!"));
}

// There is a single slot, not a queue, so the last successful request is the one that remains.
// Only the type is set here; a request that needs a name or an identifier writes those fields
// itself right after.
void TDataAccessor::record(TDataAccessorOpenItemType type)
{
    openAction.openItemType = type;
}

bool TDataAccessor::OpenDocument(const QString &documentName)
{
    if (!requireFile("OpenDocument"))
        return false;
    // Holds the parsed set until the end of the method, because the document pointer found next
    // points into it.
    const auto documents = readDocuments(*owner->FFileRef);
    const TSignableDocument *document = findDocument(*documents, "OpenDocument", documentName);
    if (!document)
        return false;
    // The pending request is touched only after the search has succeeded, so a misspelled name
    // leaves an earlier request in place.
    replacePending("OpenDocument");
    record(daotDocument);
    // Takes the spelling stored in the file, not the one the script used: a request for "CONTRACT"
    // that matches "Contract" records "Contract".
    openAction.openItemName = document->name;
    return true;
}

// Requests the first area whose name matches ignoring case. A failed search logs the names that do
// exist, which lets a script writer spot a spelling mistake.
bool TDataAccessor::OpenArea(const QString &areaName)
{
    if (!requireFile("OpenArea"))
        return false;
    const QString lowered = areaName.toLower();
    const auto &areas = owner->FFileRef->Areas();
    for (TIBF_Area *area : areas) {
        if (area->Name().toLower() == lowered) {
            replacePending("OpenArea");
            record(daotArea);
            // For an area the identifier field carries the area's name as stored, not a UUID.
            // Whoever reads the field has to look at the type first, since for area items it holds
            // an identifier.
            openAction.openItemID = area->Name();
            return true;
        }
    }
    logError("OpenArea", QStringLiteral(": area %1 not found").arg(lowered));
    logError("OpenArea", QStringLiteral(": List of areas:"));
    for (TIBF_Area *area : areas)
        Log(ltScriptError, area->Name());
    return false;
}

// Searches in two steps, first the area and then the items inside it, both ignoring case. Each
// step has its own failure message and list, so the log shows which of the two names did not
// match.
bool TDataAccessor::OpenAreaItemExisting(const QString &areaName, const QString &areaItemName)
{
    if (!requireFile("OpenAreaItemExisting"))
        return false;
    const QString loweredArea = areaName.toLower();
    const QString loweredItem = areaItemName.toLower();
    const auto &areas = owner->FFileRef->Areas();
    // Only the first area of that name is searched.
    TIBF_Area *found = nullptr;
    for (TIBF_Area *area : areas) {
        if (area->Name().toLower() == loweredArea) {
            found = area;
            break;
        }
    }
    if (!found) {
        logError("OpenAreaItemExisting", QStringLiteral(": area %1 not found").arg(loweredArea));
        logError("OpenAreaItemExisting", QStringLiteral(": List of areas:"));
        for (TIBF_Area *area : areas)
            Log(ltScriptError, area->Name());
        return false;
    }
    const auto &items = found->AreaItems();
    for (TIBF_AreaItem *item : items) {
        if (item->Name().toLower() == loweredItem) {
            replacePending("OpenAreaItemExisting");
            record(daotAreaItem);
            // Items are passed on by identifier rather than by name, so the request still points
            // to this one item when several items share a name.
            openAction.openItemID = identifierText(*item);
            return true;
        }
    }
    // Both names are filled in by one call to arg with two arguments. Chained calls would also
    // replace a placeholder such as %2 that happens to occur inside the first name.
    logError(
        "OpenAreaItemExisting", QStringLiteral(": area item %1 not found in area %2").arg(loweredItem, loweredArea));
    logError("OpenAreaItemExisting", QStringLiteral(": List of area items in this area:"));
    for (TIBF_AreaItem *item : items)
        Log(ltScriptError, item->Name());
    return false;
}

// Works without an open file, since the item is looked up in the object store and not in the
// file's areas.
bool TDataAccessor::OpenAreaItemExistingByID(const QString &id)
{
    // Any item of the local store, whatever its file; a text that is no identifier finds none.
    const QUuid key(id);
    TIBF_AreaItem *item = nullptr;
    // The key is tested first because QUuid turns malformed text into the null identifier, which
    // must not be used for a search. Without a store or its object manager the item stays null and
    // is reported as not found.
    if (!key.isNull() && objectStore && objectStore->ObjectManager())
        item = objectStore->ObjectManager()->Find<TIBF_AreaItem>(key);
    if (!item) {
        Log(ltScriptError,
            methodName("OpenAreaItemExistingByID") + QStringLiteral(": no item with the id ") + id
                + QStringLiteral(" was found"));
        return false;
    }
    replacePending("OpenAreaItemExistingByID");
    record(daotAreaItem);
    // The text is recorded as the script gave it. QUuid also accepts identifiers without braces or
    // in lower case, so a reader should parse this field and not compare it as text with the
    // upper-case braced form from OpenAreaItemExisting.
    openAction.openItemID = id;
    return true;
}

bool TDataAccessor::OpenUtilityByFuelType(const QString &utilityFuelType)
{
    if (!requireFile("OpenUtilityByFuelType"))
        return false;
    // The note about a pending request comes before the search, even when the search then fails.
    replacePending("OpenUtilityByFuelType");
    const QString lowered = utilityFuelType.toLower();
    // Without a list of utilities the search is skipped and the method ends in the same message as
    // for an unknown fuel type.
    if (owner->utilities) {
        for (const auto &utility : owner->utilities->items) {
            if (utility->FuelType.toLower() == lowered) {
                record(daotUtility);
                // Keeps the script's own spelling, unlike OpenDocument: a request for "GAS" that
                // matches a stored "Gas" records "GAS", so a later lookup has to ignore case too.
                openAction.openItemName = utilityFuelType;
                return true;
            }
        }
    }
    logError("OpenUtilityByFuelType", QStringLiteral(": utilityFuelType %1 was not found").arg(utilityFuelType));
    return false;
}

// The name is recorded without being compared with the names from GetReportNames. A result of true
// therefore says that a file is present and the request was noted, not that such a report exists.
bool TDataAccessor::OpenReport(const QString &reportName)
{
    if (!requireFile("OpenReport"))
        return false;
    replacePending("OpenReport");
    record(daotReport);
    openAction.openItemName = reportName;
    return true;
}

// The engine is built only to check that the measure, the transformation and the area belong
// together; the target found is not used further. The three identifiers are recorded instead,
// because the target does not outlive the engine of this call.
bool TDataAccessor::OpenInspectionRating(
    const QString &measureid, const QString &transformationID, const QString &areaid)
{
    if (!requireFile("OpenInspectionRating"))
        return false;
    const auto engine = CreateRulesMeasuresEngine(owner->FFileRef);
    if (!findInspectionTarget(engine.get(), "OpenInspectionRating", measureid, transformationID, areaid))
        return false;
    record(daotInpsectionRating);
    // The general fields are reused here: the name field holds the measure, the identifier field
    // the transformation, and the area has a field of its own.
    openAction.openItemName = measureid;
    openAction.openItemID = transformationID;
    openAction.openItemAreaID = areaid;
    return true;
}

// Defines a request that needs nothing but its type. The method name is also turned into a string
// with #method, so the log text follows the name of the function. The type is recorded last, after
// the note about a pending request.
#define KIRN_PLAIN_REQUEST(method, type)                                                                               \
    bool TDataAccessor::method()                                                                                       \
    {                                                                                                                  \
        if (!requireFile(#method))                                                                                     \
            return false;                                                                                              \
        replacePending(#method);                                                                                       \
        record(type);                                                                                                  \
        return true;                                                                                                   \
    }

// Each line expands to a complete member function, so no semicolon follows. A new plain request
// needs a line here, a declaration in the class and an entry in addNavigationMethods before
// scripts can call it.
KIRN_PLAIN_REQUEST(OpenDocuments, daotDocuments)
KIRN_PLAIN_REQUEST(OpenInfo, daotInfo)
KIRN_PLAIN_REQUEST(OpenClientInfo, daotClientInfo)
KIRN_PLAIN_REQUEST(OpenItemView, daotItemView)
KIRN_PLAIN_REQUEST(OpenReports, daotReports)
KIRN_PLAIN_REQUEST(OpenBuildingInfo, daotBuildingInfo)
KIRN_PLAIN_REQUEST(OpenDrawings, daotDrawings)

#undef KIRN_PLAIN_REQUEST

// ---- Documents ----

script::Value TDataAccessor::GetDocumentNames()
{
    // Without a file the script still receives an array, so a loop over the result needs no check.
    // Only the log tells this case apart from a file that has no documents.
    if (!requireFile("GetDocumentNames"))
        return script::Value::array({});
    std::vector<script::Value> names;
    const auto documents = readDocuments(*owner->FFileRef);
    for (const auto &document : documents->documents)
        names.push_back(script::Value(document->name));
    return script::Value::array(std::move(names));
}

// False covers three cases: no file, no document of that name, and a document that is not signed.
// The first two also leave a log entry.
bool TDataAccessor::IsDocumentSigned(const QString &documentName)
{
    if (!requireFile("IsDocumentSigned"))
        return false;
    const auto documents = readDocuments(*owner->FFileRef);
    const TSignableDocument *document = findDocument(*documents, "IsDocumentSigned", documentName);
    return document && document->isSigned;
}

// Tells a script whether the annotation methods below will give results for a document, since they
// refuse one that is not processed. An unknown document gives false as well, with a log entry.
bool TDataAccessor::IsPDFDocumentProcessed(const QString &documentName)
{
    if (!requireFile("IsPDFDocumentProcessed"))
        return false;
    const auto documents = readDocuments(*owner->FFileRef);
    const TSignableDocument *document = findDocument(*documents, "IsPDFDocumentProcessed", documentName);
    return document && document->isPDFAnnotationsProcessed;
}

// Returns the names in stored order. No file, an unknown document and an unprocessed one all give
// an empty array with a log entry; an empty array without an entry means the processed document
// has no annotations.
script::Value TDataAccessor::GetPDFAnnotationItemList(const QString &documentName)
{
    if (!requireFile("GetPDFAnnotationItemList"))
        return script::Value::array({});
    const auto documents = readDocuments(*owner->FFileRef);
    const TSignableDocument *document = findDocument(*documents, "GetPDFAnnotationItemList", documentName);
    if (!document)
        return script::Value::array({});
    // The flag decides, not the list: even if annotation items are stored, they are not reported
    // until the document is marked as processed.
    if (!document->isPDFAnnotationsProcessed) {
        logError(
            "GetPDFAnnotationItemList", QStringLiteral(": document %1 is not processed").arg(documentName.toLower()));
        return script::Value::array({});
    }
    std::vector<script::Value> names;
    for (const auto &annotation : document->pdfAnnotationItems)
        names.push_back(script::Value(annotation->name));
    return script::Value::array(std::move(names));
}

// Each way to get false leaves its own log entry, so a script that merely probes for an optional
// field writes to the error log when the field is absent.
bool TDataAccessor::HasPDFAnnotationObject(const QString &documentName, const QString &annotationName)
{
    if (!requireFile("HasPDFAnnotationObject"))
        return false;
    const auto documents = readDocuments(*owner->FFileRef);
    const TSignableDocument *document = findDocument(*documents, "HasPDFAnnotationObject", documentName);
    if (!document)
        return false;
    if (!document->isPDFAnnotationsProcessed) {
        logError(
            "HasPDFAnnotationObject", QStringLiteral(": document %1 is not processed").arg(documentName.toLower()));
        return false;
    }
    if (findAnnotation(*document, annotationName))
        return true;
    logError("HasPDFAnnotationObject",
        QStringLiteral(": annotation item %1 not found in document %2").arg(annotationName, documentName.toLower()));
    return false;
}

// Gives the script an annotation object of its own. An unknown document yields nil, whereas a
// missing file, an unprocessed document or an unknown annotation yields a blank object, so a
// script cannot take a non-nil result as proof that the annotation exists.
script::Value TDataAccessor::GetPDFAnnotationObject(const QString &documentName, const QString &annotationName)
{
    // Every object handed out stays with this script object until it is destroyed.
    const auto handOut = [this](std::unique_ptr<TJSONPDFAnnotation> annotation) {
        // Null stands for "nothing to show" and is replaced by a blank annotation, so wrap is
        // always given a real object. This also covers a copy that comes back as null from the
        // JSON conversion.
        if (!annotation)
            annotation = std::make_unique<TJSONPDFAnnotation>();
        // The raw pointer is taken before the move, which leaves the local owner empty. It stays
        // valid when the vector grows, because only the owning pointers are moved and the
        // annotation keeps its address.
        TJSONPDFAnnotation *kept = annotation.get();
        annotationObjectsForDestroying.push_back(std::move(annotation));
        return script::ReflectedClasses::instance().wrap(kept);
    };
    if (!requireFile("GetPDFAnnotationObject"))
        return handOut(nullptr);
    const auto documents = readDocuments(*owner->FFileRef);
    const TSignableDocument *document = findDocument(*documents, "GetPDFAnnotationObject", documentName);
    if (!document)
        return script::Value::nil();
    if (!document->isPDFAnnotationsProcessed) {
        logError(
            "GetPDFAnnotationObject", QStringLiteral(": document %1 is not processed").arg(documentName.toLower()));
        return handOut(nullptr);
    }
    const TJSONPDFAnnotation *annotation = findAnnotation(*document, annotationName);
    if (!annotation) {
        logError("GetPDFAnnotationObject",
            QStringLiteral(": annotation item %1 not found in document %2")
                .arg(annotationName, documentName.toLower()));
        return handOut(nullptr);
    }
    // A copy: changing it changes nothing in the file.
    return handOut(TJSONPDFAnnotation::FromJSONString(annotation->ToJSONString()));
}

// ---- Reports ----

script::Value TDataAccessor::GetReportNames()
{
    // The helper is created anew for each call and given the current file before it is asked for
    // names, so nothing carries over from a file used earlier.
    TReportHelper helper(RulesProgramReports());
    helper.SetFile(owner->FFileRef);
    std::vector<script::Value> names;
    for (const QString &name : helper.GetReportNames())
        names.push_back(script::Value(name));
    return script::Value::array(std::move(names));
}

// ---- Inspection ratings ----

QString TDataAccessor::GetInspectionRating(
    const QString &measureid, const QString &transformationID, const QString &areaid)
{
    if (!requireFile("GetInspectionRating"))
        return QString();
    const auto engine = CreateRulesMeasuresEngine(owner->FFileRef);
    const AreaTarget *target
        = findInspectionTarget(engine.get(), "GetInspectionRating", measureid, transformationID, areaid);
    // An empty result is ambiguous: it stands for a missing file or target, which are logged, and
    // also for a target whose state is empty, which is not.
    return target ? target->inspectionState : QString();
}

// Unlike the navigation requests this takes effect at once and leaves the pending open action
// alone. The rating is stored as given, without a comparison against known values.
bool TDataAccessor::SetInspectionRating(
    const QString &measureid, const QString &transformationID, const QString &areaid, const QString &rating)
{
    if (!requireFile("SetInspectionRating"))
        return false;
    const auto engine = CreateRulesMeasuresEngine(owner->FFileRef);
    AreaTarget *target = findInspectionTarget(engine.get(), "SetInspectionRating", measureid, transformationID, areaid);
    if (!target)
        return false;
    // This changes only the target held by the engine of this call. UpdateFile has to follow on
    // that same engine; a newly created one would not contain the change.
    target->inspectionState = rating;
    engine->UpdateFile();
    return true;
}

// ---- As scripts call them ----

void TDataAccessor::addNavigationMethods(script::ScriptClass &c)
{
    using Args = std::span<script::Value>;
    // These three helpers capture nothing, and the lambdas below copy them with [=]. Capturing by
    // reference would leave the registered methods with dangling references once this function has
    // returned.
    const auto self = [](script::ScriptObject &o) -> TDataAccessor & { return TDataAccessor::FromScript(o); };
    const auto text = [](const script::Value &value) { return value.toString(); };
    const auto flag = [](bool value) { return script::Value(value); };
    // The two numbers after the name match the arguments the lambda reads: one here for a[0], and
    // four for SetInspectionRating, which reads a[0] to a[3]. They have to change together with
    // the parameters, because the lambdas index the span without checking its size.
    c.addMethod(QStringLiteral("OpenDocument"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).OpenDocument(text(a[0]))); });
    c.addMethod(QStringLiteral("OpenDocuments"), 0, 0,
        [=](script::ScriptObject &o, Args) { return flag(self(o).OpenDocuments()); });
    c.addMethod(QStringLiteral("OpenArea"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).OpenArea(text(a[0]))); });
    c.addMethod(QStringLiteral("OpenAreaItemExisting"), 2, 2,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).OpenAreaItemExisting(text(a[0]), text(a[1]))); });
    c.addMethod(QStringLiteral("OpenAreaItemExistingByID"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).OpenAreaItemExistingByID(text(a[0]))); });
    c.addMethod(
        QStringLiteral("OpenInfo"), 0, 0, [=](script::ScriptObject &o, Args) { return flag(self(o).OpenInfo()); });
    c.addMethod(QStringLiteral("OpenInspectionRating"), 3, 3, [=](script::ScriptObject &o, Args a) {
        return flag(self(o).OpenInspectionRating(text(a[0]), text(a[1]), text(a[2])));
    });
    c.addMethod(QStringLiteral("OpenClientInfo"), 0, 0,
        [=](script::ScriptObject &o, Args) { return flag(self(o).OpenClientInfo()); });
    c.addMethod(QStringLiteral("OpenItemView"), 0, 0,
        [=](script::ScriptObject &o, Args) { return flag(self(o).OpenItemView()); });
    c.addMethod(QStringLiteral("OpenReports"), 0, 0,
        [=](script::ScriptObject &o, Args) { return flag(self(o).OpenReports()); });
    c.addMethod(QStringLiteral("OpenReport"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).OpenReport(text(a[0]))); });
    c.addMethod(QStringLiteral("OpenUtilityByFuelType"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).OpenUtilityByFuelType(text(a[0]))); });
    c.addMethod(QStringLiteral("OpenBuildingInfo"), 0, 0,
        [=](script::ScriptObject &o, Args) { return flag(self(o).OpenBuildingInfo()); });
    c.addMethod(QStringLiteral("OpenDrawings"), 0, 0,
        [=](script::ScriptObject &o, Args) { return flag(self(o).OpenDrawings()); });
    // The methods that return a script value pass it on directly, while the boolean ones go
    // through flag.
    c.addMethod(QStringLiteral("GetDocumentNames"), 0, 0,
        [=](script::ScriptObject &o, Args) { return self(o).GetDocumentNames(); });
    c.addMethod(QStringLiteral("IsDocumentSigned"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).IsDocumentSigned(text(a[0]))); });
    c.addMethod(QStringLiteral("IsPDFDocumentProcessed"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).IsPDFDocumentProcessed(text(a[0]))); });
    c.addMethod(QStringLiteral("GetPDFAnnotationItemList"), 1, 1,
        [=](script::ScriptObject &o, Args a) { return self(o).GetPDFAnnotationItemList(text(a[0])); });
    c.addMethod(QStringLiteral("HasPDFAnnotationObject"), 2, 2,
        [=](script::ScriptObject &o, Args a) { return flag(self(o).HasPDFAnnotationObject(text(a[0]), text(a[1]))); });
    c.addMethod(QStringLiteral("GetPDFAnnotationObject"), 2, 2,
        [=](script::ScriptObject &o, Args a) { return self(o).GetPDFAnnotationObject(text(a[0]), text(a[1])); });
    c.addMethod(QStringLiteral("GetReportNames"), 0, 0,
        [=](script::ScriptObject &o, Args) { return self(o).GetReportNames(); });
    // The result is a QString, so it is wrapped in a script value here; flag takes only booleans.
    c.addMethod(QStringLiteral("GetInspectionRating"), 3, 3, [=](script::ScriptObject &o, Args a) {
        return script::Value(self(o).GetInspectionRating(text(a[0]), text(a[1]), text(a[2])));
    });
    c.addMethod(QStringLiteral("SetInspectionRating"), 4, 4, [=](script::ScriptObject &o, Args a) {
        return flag(self(o).SetInspectionRating(text(a[0]), text(a[1]), text(a[2]), text(a[3])));
    });
}

} // namespace kirn
