/*
 * Loads the organisation from a seed folder into memory and answers the lookups the request
 * handlers need. The constructor reads the JSON lists, the bodies they name and the photos, and
 * turns relative assessment days into dates. After that the data changes only in memory; nothing
 * is written back to the seed. The methods here take no lock themselves, so a caller that shares
 * the object between threads must hold its mutex. Versions live in the file descriptors:
 * nextVersionStamp makes a stamp, the caller stores it, and SeedFile::version reads it back.
 */
#include "organisation_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kirn::testserver {

namespace fs = std::filesystem;

namespace {

// Throws when the file cannot be opened or is not valid JSON, which ends the loading of the seed.
Json readJson(const fs::path &file)
{
    return Json::parse(ReadWholeFile(file.string()));
}

// Anything but an array, null included, gives an empty list, while an array element that is not a
// string throws.
std::vector<std::string> textList(const Json &array)
{
    std::vector<std::string> list;
    if (array.is_array())
        for (const Json &value : array)
            list.push_back(value.get<std::string>());
    return list;
}

// Today plus the days as an ISO date; none (null) gives a date before 26 September 1902, which
// the client reads as an unset date.
std::string siteAssessmentDate(const Json &days)
{
    if (!days.is_number_integer())
        return "1899-12-30T00:00:00";
    // Whole days in UTC are added before the calendar date is formed, so month ends work out: 1 on
    // 31 January gives 1 February, at 10:00.
    const auto day
        = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) + std::chrono::days(days.get<int>());
    const std::chrono::year_month_day date(day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT10:00:00.000Z", int(date.year()), unsigned(date.month()),
        unsigned(date.day()));
    return text;
}

// A seed file without a stage configuration gets one whose stage carries the file's site
// assessment date, as the organisation's files do; a set configuration is left as it is.
std::string withAssessmentDate(const std::string &body, const std::string &fileId, const std::string &date)
{
    // Parsed without exceptions: a body that is not JSON comes back unchanged, like one with a
    // configuration. The check for an empty identifier also protects substr(1) below, which would
    // throw.
    Json file = Json::parse(body, nullptr, false);
    if (!file.is_object() || file.contains("Configuration") || fileId.empty())
        return body;
    // The stage's identifier is the file's with its first character replaced by "C": "1234"
    // becomes "C234".
    Json stage = { { "id", "C" + fileId.substr(1) }, { "stageID", 1 }, { "fileType", file.value("FileType", std::string("SiteAssessmentData")) },
        { "assessmentDateTime", date } };
    // The configuration is a string holding JSON text, not a nested object, hence the dump()
    // inside the outer one.
    file["Configuration"] = Json { { "stages", Json::array({ stage }) } }.dump();
    return file.dump();
}

} // namespace

std::string ReadWholeFile(const std::string &fileName)
{
    // Binary mode, because archives and photos are read through here as well as JSON text.
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fileName);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard Base64 with padding: each three bytes become four characters of six bits, so "Man"
// gives "TWFu".
std::string Base64Encode(const std::string &bytes)
{
    static const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the casts a byte above 127 could be negative as a char and would overwrite the
        // neighbouring bits.
        const unsigned n
            = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    // One byte left gives two characters and two padding signs ("M" becomes "TQ=="); two bytes
    // left give three and one ("Ma" becomes "TWE="). With nothing left neither branch runs.
    if (i + 1 == bytes.size()) {
        const unsigned n = (unsigned char)bytes[i] << 16;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += '=';
    }
    return out;
}

// Collects six bits per character and takes out a byte as soon as eight are there. Padding is
// skipped wherever it stands, and leftover bits are dropped: "TQ==" yields 12 bits, the byte 77
// ("M") and four unused bits. On failure the output keeps what was decoded so far.
bool Base64Decode(const std::string &text, std::string &bytes)
{
    bytes.clear();
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=' || c == '\r' || c == '\n')
            continue;
        else
            return false;
        // Bits already used move up and out of the unsigned buffer; the mask below keeps them out
        // of the next byte.
        buffer = (buffer << 6) | unsigned(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char((buffer >> bits) & 0xFF);
        }
    }
    return true;
}

// Reads everything at once, so a missing file or a missing required member shows at start and not
// during a request.
OrganisationState::OrganisationState(const std::string &seedFolder)
{
    const fs::path root(seedFolder);
    for (const Json &user : readJson(root / "users.json"))
        users.push_back({ user.at("userName"), user.at("password"), user.at("profile") });
    valueListTypes = readJson(root / "value_list_types.json");
    mappingGroups = readJson(root / "mapping_groups.json");
    valueListItems = readJson(root / "value_list_items.json");
    catalogItems = readJson(root / "catalog_items.json");
    catalogZip = ReadWholeFile((root / "catalog.zip").string());
    // The list holds only descriptors and assignments; the program itself is in the file that the
    // entry names below "programs".
    for (const Json &program : readJson(root / "programs.json")) {
        programs.push_back({ program.at("descriptor"),
            readJson(root / "programs" / program.at("file").get<std::string>()), textList(program.at("assignedTo")) });
    }
    for (const Json &entry : readJson(root / "files.json")) {
        SeedFile file;
        file.id = entry.at("descriptor").at("id");
        file.descriptor = entry.at("descriptor");
        // Set before the body is prepared, since the same date goes into the stage configuration
        // and the two have to agree.
        file.descriptor["fileInfo"]["SiteAssessmentDate"]
            = siteAssessmentDate(entry.value("siteAssessmentInDays", Json()));
        file.body = withAssessmentDate(ReadWholeFile((root / "files" / entry.at("file").get<std::string>()).string()),
            file.id, file.descriptor["fileInfo"]["SiteAssessmentDate"].get<std::string>());
        file.assignedTo = textList(entry.at("assignedTo"));
        file.locked = entry.value("locked", false);
        // The map sorts by identifier, so the seed's order is kept separately for listings.
        fileOrder.push_back(file.id);
        files[file.id] = std::move(file);
    }
    // Keyed by the bare file name, the form in which photo requests arrive once their prefix is
    // removed. The folder must exist, even if empty.
    for (const auto &photo : fs::directory_iterator(root / "photos"))
        photos[photo.path().filename().string()] = ReadWholeFile(photo.path().string());
}

// The pointer leads into the users vector and is meant for use while the caller still holds the
// lock.
const SeedUser *OrganisationState::userById(const std::string &id) const
{
    for (const SeedUser &user : users)
        if (user.profile.value("id", "") == id)
            return &user;
    return nullptr;
}

std::optional<std::string> OrganisationState::userOfToken(const std::string &token) const
{
    const auto it = tokens.find(token);
    if (it == tokens.end())
        return std::nullopt;
    return it->second;
}

std::string OrganisationState::issueToken(const std::string &userId)
{
    // The counter makes each token differ, even for the same user: the first begins with
    // "tk+1&a/b=", the second with "tk+2&a/b=".
    std::string token = "tk+" + std::to_string(++tokenCounter) + "&a/b=" + Base64Encode(userId).substr(0, 6);
    tokens[token] = userId;
    // Kept after a sign-out has removed the token from the other map, so the request log can still
    // recognise it.
    issuedTokens.insert(token);
    return token;
}

// Empty when the descriptor has no "fileInfo" object or no text in "lastUpdated", as for a file
// known only from failed uploads.
std::string SeedFile::version() const
{
    const auto info = descriptor.find("fileInfo");
    if (info == descriptor.end() || !info->is_object())
        return std::string();
    const auto stamp = info->find("lastUpdated");
    return stamp != info->end() && stamp->is_string() ? stamp->get<std::string>() : std::string();
}

std::string OrganisationState::nextVersionStamp()
{
    const long long now
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    // If the last stamp was 5000 and the clock still says 5000, or less after being set back, the
    // result is 5001.
    lastVersionMs = std::max(now, lastVersionMs + 1);
    const std::time_t seconds = std::time_t(lastVersionMs / 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[80]; // room for any int the fields can hold, as the compiler checks
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
        utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(lastVersionMs % 1000));
    return text;
}

// Gives sizes, counts and names in place of file bodies, photo bytes and tokens, which keeps the
// answer small. Files come in listing order.
Json OrganisationState::snapshot() const
{
    Json state;
    Json fileStates = Json::array();
    for (const std::string &id : fileOrder) {
        const SeedFile &file = files.at(id);
        fileStates.push_back({ { "id", id }, { "closed", file.closed }, { "locked", file.locked },
            { "uploads", file.uploads }, { "failedUploads", file.failedUploads.size() },
            { "bodySize", file.body.size() }, { "version", file.version() } });
    }
    state["files"] = fileStates;
    Json photoNames = Json::array();
    for (const auto &photo : photos)
        photoNames.push_back(photo.first);
    state["photos"] = photoNames;
    state["activities"] = activities;
    state["emails"] = emails;
    state["photoZipUploads"] = photoZipUploads;
    Json profiles = Json::array();
    for (const SeedUser &user : users)
        profiles.push_back(user.profile);
    state["users"] = profiles;
    state["tokens"] = tokens.size();
    return state;
}

} // namespace kirn::testserver
