// The per-program libraries of the application object, rebuilt from the stored programs.
#include "app/program_lookup_tables_reader.h"
#include "app/vo_application.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/ibf_program.h"
#include "model/json/funding_sources.h"
#include "model/json/json_marshaller.h"
#include "model/json/measures.h"
#include "model/json/packed_text.h"
#include "model/json/program_expressions.h"
#include "model/local_database.h"

namespace kirn {

namespace {

const QString kProgramClass = QStringLiteral("TIBF_Program");

// No value, an empty text and "null" count as an empty column.
bool isEmptyColumn(const Nullable<QString> &column)
{
    // The order matters: value() is asked only once the column is known to hold a non-empty text,
    // so a column without a value never gets that far.
    return column.valueOrDefault().isEmpty() || column.value() == QStringLiteral("null");
}

// The program's measure templates, each marked with the program it belongs to.
std::unique_ptr<TMeasures> readMeasures(const TIBF_Program &program)
{
    std::unique_ptr<TMeasures> measures = ReadColumnDocument<TMeasures>(
        program.MeasureLibrary().value(), kProgramClass, program.ID(), QStringLiteral("MeasureLibrary"));
    // Null tells InstallPrograms to make no entry for this program.
    if (!measures)
        return nullptr;
    const QString programID = GuidToText(program.ID());
    // The list may hold null entries; they are skipped here and stay in it, so a reader of the
    // measures has to expect them too.
    for (const auto &measure : measures->items) {
        if (measure)
            measure->programID = programID;
    }
    return measures;
}

std::unique_ptr<TFundingSources> readFundingSources(const TIBF_Program &program)
{
    // This type parses its own stored text and reports failure by raising Error; the catch turns
    // that into a log entry and the null result that InstallPrograms expects from a reader.
    try {
        return TFundingSources::FromStoredText(program.FundingSources().value());
    } catch (const Error &error) {
        LogBadColumnJson(kProgramClass, program.ID(), QStringLiteral("FundingSources"), error.message());
        return nullptr;
    }
}

// The program's reports; each page arrives packed, or only Base64-encoded, and is kept unpacked.
std::unique_ptr<ProgramReports> readReports(const TIBF_Program &program)
{
    std::unique_ptr<ProgramReports> reports = ReadColumnDocument<ProgramReports>(
        program.Reports().value(), kProgramClass, program.ID(), QStringLiteral("Reports"));
    if (!reports)
        return nullptr;
    for (const auto &report : reports->reports) {
        if (!report)
            continue;
        // Unpacking is tried first and plain Base64 only when that gives no value; the decoded
        // bytes are then read as UTF-8. If both fail, the page keeps its stored text.
        if (const Nullable<QString> page = UnpackText(report->content); page.hasValue())
            report->content = page.value();
        else if (const Nullable<QByteArray> bytes = DecodeBase64(report->content); bytes.hasValue())
            report->content = QString::fromUtf8(bytes.value());
    }
    return reports;
}

// The pointer is only lent: the map goes on owning the object. A program without an entry gives
// null, and no empty entry is made for it as operator[] would do.
template <typename T> T *findIn(const std::map<QUuid, std::unique_ptr<T>> &dictionary, const QUuid &programID)
{
    const auto found = dictionary.find(programID);
    return found == dictionary.end() ? nullptr : found->second.get();
}

} // namespace

void TVOApplication::InstallPrograms()
{
    // All four maps are emptied before anything is read, so a program that is gone, or whose
    // column is now empty, leaves no old library behind. Pointers handed out earlier by the
    // getters below are invalid from here on.
    programsMeasures.clear();
    programsFundingSources.clear();
    programsReports.clear();
    programsLookupTables.clear();
    for (TIBF_Program *program : objectStore->ObjectManager()->FindAll<TIBF_Program>()) {
        const QUuid id = program->ID();
        // A library that does not read is logged and left out; the program's other libraries and
        // the other programs are installed all the same.
        if (!isEmptyColumn(program->MeasureLibrary())) {
            if (std::unique_ptr<TMeasures> measures = readMeasures(*program))
                programsMeasures[id] = std::move(measures);
        }
        if (!isEmptyColumn(program->FundingSources())) {
            if (std::unique_ptr<TFundingSources> sources = readFundingSources(*program))
                programsFundingSources[id] = std::move(sources);
        }
        if (!isEmptyColumn(program->Reports())) {
            if (std::unique_ptr<ProgramReports> reports = readReports(*program))
                programsReports[id] = std::move(reports);
        }
        // Leaving the round early works only while the lookup tables are the last library; a step
        // added below would be skipped for programs without them.
        if (isEmptyColumn(program->ProgramLookupTables()))
            continue;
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

// Unlike the two getters below, this one lends a changeable object: what a caller changes is seen
// by everyone who asks for the same program, until the next InstallPrograms.
TMeasures *TVOApplication::ProgramMeasures(const QUuid &programID) const
{
    return findIn(programsMeasures, programID);
}

const TFundingSources *TVOApplication::ProgramFundingSources(const QUuid &programID) const
{
    return findIn(programsFundingSources, programID);
}

const ProgramReports *TVOApplication::ProgramReportList(const QUuid &programID) const
{
    return findIn(programsReports, programID);
}

} // namespace kirn
