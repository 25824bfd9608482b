/*
 * Tries to unpack the column, parses whichever text results, and copies the parsed tables into
 * dictionaries keyed in lower case. Simple tables are copied before dual ones and both go through
 * addTable, so the two kinds share one set of names. A parse error ends in an empty result or in
 * an exception, depending on how the unpacking went.
 */
#include "app/program_lookup_tables_reader.h"

#include "helpers/log.h"
#include "model/json/packed_text.h"
#include "model/json/program_lookup_tables.h"

namespace kirn {

namespace {

std::unique_ptr<JSONProgramLookupTables> parseOrNone(const QString &text)
{
    try {
        return JSONProgramLookupTables::FromJsonString(text);
    } catch (const Error &) {
        return nullptr;
    }
}

// Adds a table under its lower-case name; none when a table of that name is there already.
LookupTable *addTable(ProgramLookupTables &tables, const QString &name)
{
    // Names are compared in lower case: after "Rates", a table "RATES" gives nullptr and the
    // caller skips all its items.
    const QString key = name.toLower();
    if (tables.contains(key)) {
        Log(ltInfo, QStringLiteral("Duplicate table %s"), { name });
        return nullptr;
    }
    // The pointer leads into the container, so the caller fills this table before it adds the
    // next.
    return &tables.insert(key, LookupTable()).value();
}

} // namespace

std::optional<ProgramLookupTables> ReadProgramLookupTables(const QString &column)
{
    std::unique_ptr<JSONProgramLookupTables> parsed;
    const Nullable<QString> unpackedText = UnpackText(column);
    if (unpackedText.hasValue()) {
        const QString &unpacked = unpackedText.value();
        // Fewer than two characters cannot hold even "{}", so the column itself is tried as JSON.
        if (unpacked.size() < 2) {
            parsed = parseOrNone(column);
            Log(ltInfo, QStringLiteral("SimpleLookupTables was not zipped..."));
        } else {
            parsed = parseOrNone(unpacked);
            Log(ltInfo, QStringLiteral("Unzipped the base64 converted SimpleLookupTables string into JSON"));
        }
    } else {
        Log(ltInfo, QStringLiteral("---------------> (exception) SimpleLookupTables was not zipped..."));
        // Parsed without parseOrNone, so that a column that is not JSON either raises to the
        // caller instead of passing as one without tables.
        parsed = JSONProgramLookupTables::FromJsonString(column);
    }
    if (!parsed)
        return std::nullopt;

    ProgramLookupTables tables;
    for (const auto &table : parsed->simpleTables) {
        LookupTable *entries = addTable(tables, table->name);
        if (!entries)
            continue;
        for (const auto &item : table->items) {
            const QString key = item->key.toLower();
            if (entries->contains(key))
                Log(ltInfo, QStringLiteral("Duplicate entry in table %s: %s"), { table->name, item->key });
            else
                entries->insert(key, item->value);
        }
    }
    for (const auto &table : parsed->dualTables) {
        LookupTable *entries = addTable(tables, table->name);
        if (!entries)
            continue;
        for (const auto &item : table->items) {
            // The keys "DE" and "Full" give "de##full"; a lookup has to build its key the same
            // way. The value keeps its case.
            const QString key = item->keyPrimary.toLower() + QStringLiteral("##") + item->keySecondary.toLower();
            if (entries->contains(key))
                Log(ltInfo, QStringLiteral("Duplicate entry in table %s: %s, %s"),
                    { table->name, item->keyPrimary, item->keySecondary });
            else
                entries->insert(key, item->value);
        }
    }
    return tables;
}

} // namespace kirn
