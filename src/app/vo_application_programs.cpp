// The per-program libraries of the application object, rebuilt from the stored programs.
#include "app/program_lookup_tables_reader.h"
#include "app/vo_application.h"
#include "helpers/log.h"
#include "model/ibf_program.h"
#include "model/local_database.h"

namespace kirn {

namespace {

// No value, an empty text and "null" count as an empty column.
bool isEmptyColumn(const Nullable<QString> &column)
{
    return column.valueOrDefault().isEmpty() || column.value() == QStringLiteral("null");
}

} // namespace

void TVOApplication::InstallPrograms()
{
    programsLookupTables.clear();
    for (TIBF_Program *program : objectStore->ObjectManager()->FindAll<TIBF_Program>()) {
        const QUuid id = program->ID();
        if (isEmptyColumn(program->ProgramLookupTables()))
            continue;
        // One program's unreadable tables must not keep the other programs from their libraries.
        try {
            if (std::optional<ProgramLookupTables> tables
                = ReadProgramLookupTables(program->ProgramLookupTables().value()))
                programsLookupTables[id] = std::move(*tables);
        } catch (const std::exception &error) {
            Log(ltExcept, QStringLiteral("The lookup tables of program %s could not be read: %s"),
                { program->Title(), QString::fromUtf8(error.what()) });
        }
    }
}

} // namespace kirn
