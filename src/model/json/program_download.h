// Turning the programs the server delivers into stored programs: plain members become columns,
// nested records are kept as their JSON text, the packed lookup tables as received.
#pragma once

#include <QList>
#include <QUuid>

#include <vector>

namespace kirn {

class TIBF_Program;
class TVLXModel_Program;
class TVeltrinObjectManager;

// Sets every column of the program from the record.
void FillProgramFromRecord(const TVLXModel_Program &record, TIBF_Program &program);

// Stores one program per record under the identifier at the same position, then flushes.
void StoreDownloadedPrograms(TVeltrinObjectManager &objectManager, const QList<QUuid> &identifiers,
    const std::vector<const TVLXModel_Program *> &records);

} // namespace kirn
