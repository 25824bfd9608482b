// The server's library resources: value-list types, class-mapping groups, the values of one
// value list, the area-item catalog (as a ZIP archive of CSV files, plus three catalog queries)
// and the programs assigned to the user. Each object is made on a logged-in connection, keeps the
// answer of its last call and must not outlive the connection.
#pragma once

#include "model/json/program_models.h"
#include "sync/vlx_definition_models.h"
#include "sync/vlx_token.h"

namespace kirn {

class TVLXValueListTypes {
public:
    explicit TVLXValueListTypes(TVLXToken &session)
        : fSession(session)
    {
    }
    bool GetValueListTypes(int &statusCode, QString &errorText);

    JsonArray<TVLXModel_ValueListMapping> data;

private:
    TVLXToken &fSession;
};

class TVLXAreaItemTypes {
public:
    explicit TVLXAreaItemTypes(TVLXToken &session)
        : fSession(session)
    {
    }
    bool GetAreaItemTypes(int &statusCode, QString &errorText);

    JsonArray<TVLXModel_AreaItemClassMappingModule> data;

private:
    TVLXToken &fSession;
};

class TVLXValueListItems {
public:
    explicit TVLXValueListItems(TVLXToken &session)
        : fSession(session)
    {
    }
    bool GetAllValueListItems(const QString &classIdentifier, int &statusCode, QString &errorText);

    JsonArray<TVLXModel_ValueListItem> data;

private:
    TVLXToken &fSession;
};

class TVLXAreaItems {
public:
    explicit TVLXAreaItems(TVLXToken &session)
        : fSession(session)
    {
    }
    // Downloads the catalog archive to "csv.zip" in the data folder and replaces the catalog
    // folder "CSV" with its content, only once every entry was unpacked; an archive that cannot
    // be read, or that names a place outside the folder, leaves the old catalog as it was.
    bool AreaItemsForUserAsZIP(QString &errorText);
    // The last archive arrived but was refused (unsafe, too large, damaged, not writable): the same
    // archive again would be refused again.
    bool archiveRefused = false;
    bool GetAreaItemListHash(const QString &classIdentifier, QString &listHash, QString &errorText);
    bool GetAreaItemsCounts(QString &errorText);
    bool GetAreaItemsSearchAndPage(
        const QString &classIdentifier, int startIndex, int itemCount, int &objectCount, QString &errorText);

    JsonArray<TVLXModel_AreaItemTypeDescriptorWithCount> areaItemsAndCounts;
    // The "items" array of the last search page, inside the connection's response: valid until
    // the next request on the connection; none when the page had no array.
    const OrderedJson *data = nullptr;

private:
    TVLXToken &fSession;
};

class TVLXPrograms {
public:
    explicit TVLXPrograms(TVLXToken &session)
        : fSession(session)
    {
    }
    bool GetAllPrograms(int &statusCode, QString &errorText);
    bool GetAssignedPrograms(int &statusCode, QString &errorText);
    // Appends the program to `programs`; nothing is cleared. A program answered with status 200
    // that does not read (a member of the wrong kind) returns false, with the reason.
    bool GetProgram(const QString &programID, int &statusCode, QString &errorText);
    bool GetProgramCompressed(const QString &programID, int &statusCode, QString &errorText);

    JsonArray<TVLXModel_ProgramDescriptor> programDescriptors;
    JsonArray<TVLXModel_Program> programs;

private:
    bool getDescriptors(const QString &resource, bool bodyInError, int &statusCode, QString &errorText);
    bool getProgram(const QString &resource, const QString &programID, int &statusCode, QString &errorText);

    TVLXToken &fSession;
};

} // namespace kirn
