// A real case file with something of every kind a file owns: its program (identity only on the
// wire), client, building and project records, two areas with items (one item controls another
// and carries a text member FID), a utility with two price tiers, an operating schedule and a
// to-do that is an audit step. Keys are fixed so that tests can name them.
#pragma once

#include "orm/graph_test_model.h"

#include "model/ibf_file.h"

namespace kirn {

namespace case_keys {
inline const QUuid kFile { QStringLiteral("{F1000000-0000-0000-0000-000000000001}") };
inline const QUuid kProgram { QStringLiteral("{F2000000-0000-0000-0000-000000000002}") };
inline const QUuid kHall { QStringLiteral("{A1000000-0000-0000-0000-0000000000A1}") };
inline const QUuid kOffice { QStringLiteral("{A2000000-0000-0000-0000-0000000000A2}") };
inline const QUuid kLamp { QStringLiteral("{B1000000-0000-0000-0000-0000000000B1}") };
inline const QUuid kSensor { QStringLiteral("{B2000000-0000-0000-0000-0000000000B2}") };
inline const QUuid kHeater { QStringLiteral("{B3000000-0000-0000-0000-0000000000B3}") };
} // namespace case_keys

// The file and everything under it, made in `objects`.
TIBF_File *BuildCaseFile(TestObjects &objects);

} // namespace kirn
