// Case files of generated values for the looking-only sweep. From a seed, every member of every
// object of a file (client, building, project, utilities with their tiers and months, operating
// schedules, areas, items with their generic columns, to-dos, and inside their texts the notes,
// documents, measures, proposals and script properties) gets a value drawn from the table of its
// type: numbers that do not print exactly, 1e2, -0, integers in number members, far and offset
// dates, milliseconds, null, missing, empty, unicode, CR, tabs, long texts, empty lists, a
// proposal without measures. The programs' step routines set script properties and step texts
// from the same tables. The draws come from RapidCheck's generators, so that a seed replays them.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kirn {

// Writes a seed folder for the test server into folder: the base seed's catalog, users, value
// lists and programs, and generated site assessments given to the installer ("GEN-1", "GEN-2"),
// the first on a program whose step routine sets shared properties and its step's texts, the
// second on a program without steps whose file's own to-do step does. Answers a line per file
// saying what it was made from.
QStringList WriteGeneratedSeed(const QString &baseSeed, const QString &folder, std::uint64_t seed, int files = 2);

// The seed of the sweep of generated files: RapidCheck's (RC_PARAMS="seed=N"), else the fixed
// seed of the sample that CI runs.
std::uint64_t GeneratedSweepSeed();
// How many generated seed folders one run sweeps: RapidCheck's max_success when RC_PARAMS names
// it, else one.
int GeneratedSweepCount();
// How many files a generated seed folder holds: both kinds when RC_PARAMS asks for a run, the
// first alone in the sample CI runs (each file's walk takes minutes).
int GeneratedSweepFiles();

} // namespace kirn
