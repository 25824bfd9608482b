// What the test server knows of its organisation: users, definitions, catalog, programs, files
// and photos read from a seed folder, the tokens it issued, and everything the clients sent
// since (uploads, files kept aside, activities, e-mails). One mutex guards all of it.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kirn::testserver {

using Json = nlohmann::ordered_json;

struct SeedUser {
    std::string userName;
    std::string password;
    Json profile; // TVLXModel_User members; "id" is the user's identifier
};

struct SeedFile {
    std::string id;
    Json descriptor; // as listed
    std::string body; // the object-graph JSON text
    std::vector<std::string> assignedTo;
    bool closed = false;
    bool locked = false; // uploads are answered 409 "File is locked"
    int uploads = 0;
    std::vector<std::string> failedUploads;

    // The version of the copy the server holds: the descriptor's "fileInfo.lastUpdated".
    std::string version() const;
};

struct SeedProgram {
    Json descriptor;
    Json program;
    std::vector<std::string> assignedTo;
};

class OrganisationState {
public:
    // Raises std::runtime_error for a seed folder that cannot be read.
    explicit OrganisationState(const std::string &seedFolder);

    std::mutex mutex; // guards everything below

    std::vector<SeedUser> users;
    Json valueListTypes = Json::array();
    Json mappingGroups = Json::array();
    Json valueListItems = Json::object(); // class identifier -> array
    std::string catalogZip;
    Json catalogItems = Json::object(); // class identifier -> array of rows
    std::vector<SeedProgram> programs;
    std::map<std::string, SeedFile> files;
    std::vector<std::string> fileOrder;
    std::map<std::string, std::string> photos; // file name -> bytes

    std::map<std::string, std::string> tokens; // token -> user id
    std::set<std::string> issuedTokens;
    int tokenCounter = 0;
    Json activities = Json::array();
    Json emails = Json::array();
    int photoZipUploads = 0;
    long long lastVersionMs = 0; // the newest version stamp handed out, in ms since 1970

    // A new "lastUpdated" for an accepted upload: the current UTC time, and always later than
    // every stamp before, so that two uploads in one millisecond still differ.
    std::string nextVersionStamp();

    const SeedUser *userById(const std::string &id) const;
    // The user a valid token belongs to.
    std::optional<std::string> userOfToken(const std::string &token) const;
    // A new token of the user, with "+", "&", "/" and "=" in it so that clients must encode it.
    std::string issueToken(const std::string &userId);

    // The state clients changed, for tests to look at.
    Json snapshot() const;
};

std::string ReadWholeFile(const std::string &fileName);
std::string Base64Encode(const std::string &bytes);
// Skips line breaks; false for other characters outside the alphabet.
bool Base64Decode(const std::string &text, std::string &bytes);

} // namespace kirn::testserver
