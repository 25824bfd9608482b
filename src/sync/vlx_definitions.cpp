/*
 * Fetches the library data through the one request and response that the session owns. Each call
 * prepares a GET, adds the token and its parameters, executes it, and reads the body only when the
 * status is 200. Results land in the members of the calling object, apart from the catalog
 * archive, which goes to the data folders. As the response is shared, the next request on the
 * session replaces it, so an answer must be used or copied first.
 */
#include "sync/vlx_definitions.h"

#include "sync/catalog_archive.h"
#include "sync/sync_device.h"

namespace kirn {

namespace {

const QString kAccessToken = QStringLiteral("accessToken");

// A GET of a list answer into `list`, the error text with the body.
template <typename T>
bool getList(TVLXToken &session, const QString &resource, const QList<QPair<QString, QString>> &params,
    JsonArray<T> &list, int &statusCode, QString &errorText)
{
    // Emptied before the request, so that a failed call does not leave the previous answer looking
    // like the new one.
    list.clear();
    errorText.clear();
    session.Prepare("GET", resource);
    session.AddParam(kAccessToken, session.Token());
    for (const auto &param : params)
        session.AddParam(param.first, param.second);
    // When the request itself fails, the status code is not written and keeps the caller's value.
    if (!ExecuteReporting(session, errorText, true))
        return false;
    statusCode = session.restResponse().StatusCode;
    // Any status but 200 ends here, even another success such as 204: the list stays empty and the
    // result is whatever ConventionResult returns.
    if (statusCode != 200)
        return ConventionResult(session.restResponse(), errorText);
    return ReadListAnswer(session.restResponse().JSONValue(), list, errorText);
}

} // namespace

bool TVLXValueListTypes::GetValueListTypes(int &statusCode, QString &errorText)
{
    return getList(fSession, QStringLiteral("ValueListTypes"), {}, data, statusCode, errorText);
}

bool TVLXAreaItemTypes::GetAreaItemTypes(int &statusCode, QString &errorText)
{
    return getList(fSession, QStringLiteral("AreaItemTypes/MappingGroups"), {}, data, statusCode, errorText);
}

// The values replace those of the previous call, so a caller that needs several value lists must
// take each one out before asking for the next.
bool TVLXValueListItems::GetAllValueListItems(const QString &classIdentifier, int &statusCode, QString &errorText)
{
    return getList(fSession, QStringLiteral("ValueListItems"),
        { { QStringLiteral("classIdentifier"), classIdentifier } }, data, statusCode, errorText);
}

bool TVLXAreaItems::AreaItemsForUserAsZIP(QString &errorText)
{
    errorText.clear();
    // Reset first, so that the flag speaks of this call alone. A failed request or another status
    // returns with it still false, which tells those cases from an archive that arrived and was
    // refused.
    archiveRefused = false;
    fSession.Prepare("GET", QStringLiteral("AreaItems/AreaItemsForUserAsZIP"));
    fSession.AddParam(kAccessToken, fSession.Token());
    fSession.restRequest().LargeTransfer = true;
    if (!ExecuteReporting(fSession, errorText, true))
        return false;
    const int statusCode = fSession.restResponse().StatusCode;
    if (statusCode != 200)
        return ConventionResult(fSession.restResponse(), errorText);
    const SyncDevice &device = fSession.Device();
    archiveRefused = !ReplaceCatalogFromArchive(
        fSession.restResponse().RawBytes, device.KirnDataPath(), device.CSVPath(), errorText);
    return !archiveRefused;
}

// The hash is written only on success; after a failure the caller's text still holds its old
// value, so the return value must be checked first.
bool TVLXAreaItems::GetAreaItemListHash(const QString &classIdentifier, QString &listHash, QString &errorText)
{
    errorText.clear();
    fSession.Prepare("GET", QStringLiteral("AreaItems/ListHash"));
    fSession.AddParam(kAccessToken, fSession.Token());
    fSession.AddParam(QStringLiteral("classIdentifier"), classIdentifier);
    if (!ExecuteReporting(fSession, errorText, true))
        return false;
    const TVLXRestResponse &response = fSession.restResponse();
    if (response.StatusCode != 200)
        return ConventionResult(response, errorText);
    // An answer with status 200 can still be an array or plain text. It is turned away before the
    // conversion, and the brace names the kind of answer that was expected.
    if (!response.IsJSONObject())
        return UnreadableAnswer(response, '{', errorText);
    TVLXModel_HashID answer;
    JsonToObject(response.JSONValue(), answer);
    listHash = answer.hash;
    return true;
}

bool TVLXAreaItems::GetAreaItemsCounts(QString &errorText)
{
    // Needed by the shared helper only; the caller learns of a failure through the result and the
    // error text.
    int statusCode = 0;
    return getList(
        fSession, QStringLiteral("AreaItems/AllAreaItemCounts"), {}, areaItemsAndCounts, statusCode, errorText);
}

// The object count is the length of the page received, not the number of all matches: when 50
// items are asked for and 12 come back, it is 12. It is not written when the call fails.
bool TVLXAreaItems::GetAreaItemsSearchAndPage(
    const QString &classIdentifier, int startIndex, int itemCount, int &objectCount, QString &errorText)
{
    errorText.clear();
    fSession.Prepare("GET", QStringLiteral("AreaItems/AreaItemSearchAndPage"));
    fSession.AddParam(kAccessToken, fSession.Token());
    fSession.AddParam(QStringLiteral("classIdentifier"), classIdentifier);
    fSession.AddParam(QStringLiteral("startIndex"), QString::number(startIndex));
    fSession.AddParam(QStringLiteral("itemCount"), QString::number(itemCount));
    // The pointer leads into the response that this request is about to replace, so it is dropped
    // beforehand and stays null if the call fails.
    data = nullptr;
    if (!ExecuteReporting(fSession, errorText, true))
        return false;
    const TVLXRestResponse &response = fSession.restResponse();
    if (response.StatusCode != 200)
        return ConventionResult(response, errorText);
    if (!response.IsJSONObject())
        return UnreadableAnswer(response, '{', errorText);
    // Must stay a reference: the pointer set below outlives this method, and into a local copy it
    // would dangle.
    const OrderedJson &page = response.JSONValue();
    const auto items = page.find("items");
    // An object without an "items" array is still a success, with a count of 0 and a null pointer.
    // An empty array also counts 0 but leaves the pointer set, so the count is the value to test.
    if (items != page.end() && items->is_array()) {
        data = &*items;
        objectCount = int(items->size());
    } else {
        objectCount = 0;
    }
    return true;
}

bool TVLXPrograms::getDescriptors(const QString &resource, bool bodyInError, int &statusCode, QString &errorText)
{
    programDescriptors.clear();
    // Programs already downloaded are dropped along with the descriptors, so the list has to be
    // fetched before the single programs, not between them.
    programs.clear();
    errorText.clear();
    fSession.Prepare("GET", resource);
    fSession.AddParam(kAccessToken, fSession.Token());
    if (!ExecuteReporting(fSession, errorText, bodyInError))
        return false;
    statusCode = fSession.restResponse().StatusCode;
    if (statusCode != 200)
        return ConventionResult(fSession.restResponse(), errorText);
    return ReadListAnswer(fSession.restResponse().JSONValue(), programDescriptors, errorText);
}

// Asks for error texts without the answer's body, whereas GetAssignedPrograms asks for them with
// it.
bool TVLXPrograms::GetAllPrograms(int &statusCode, QString &errorText)
{
    return getDescriptors(QStringLiteral("Programs"), false, statusCode, errorText);
}

bool TVLXPrograms::GetAssignedPrograms(int &statusCode, QString &errorText)
{
    return getDescriptors(QStringLiteral("Programs/AssignedPrograms"), true, statusCode, errorText);
}

// Successive calls collect their programs in one list; asking for the same identifier twice
// appends it twice.
bool TVLXPrograms::getProgram(const QString &resource, const QString &programID, int &statusCode, QString &errorText)
{
    errorText.clear();
    fSession.Prepare("GET", resource);
    fSession.AddParam(kAccessToken, fSession.Token());
    fSession.AddParam(QStringLiteral("id"), programID);
    fSession.restRequest().LargeTransfer = true;
    if (!ExecuteReporting(fSession, errorText, false))
        return false;
    const TVLXRestResponse &response = fSession.restResponse();
    statusCode = response.StatusCode;
    if (statusCode != 200)
        return ConventionResult(response, errorText);
    if (!response.IsJSONObject())
        return UnreadableAnswer(response, '{', errorText);
    // Read into an object of its own and appended only once it is complete, so a program that
    // breaks off halfway never enters the list and is freed on return.
    auto program = std::make_unique<TVLXModel_Program>();
    try {
        JsonToObject(response.JSONValue(), *program);
    } catch (const JsonReadError &error) {
        // The status code is already 200 at this point, so a caller has to go by the return value
        // and not by the status.
        errorText = error.message();
        return false;
    }
    programs.append(std::move(program));
    return true;
}

bool TVLXPrograms::GetProgram(const QString &programID, int &statusCode, QString &errorText)
{
    return getProgram(QStringLiteral("Programs/Program"), programID, statusCode, errorText);
}

// Differs from GetProgram only in the resource it asks; the answer is read in the same way.
bool TVLXPrograms::GetProgramCompressed(const QString &programID, int &statusCode, QString &errorText)
{
    return getProgram(QStringLiteral("Programs/ProgramCompressed"), programID, statusCode, errorText);
}

} // namespace kirn
