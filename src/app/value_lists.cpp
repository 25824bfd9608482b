/*
 * Looks a value list up by name in sources of falling priority, where the first source that
 * applies decides alone. A temporary override hides everything else, a program answers from its
 * two JSON settings, and the CSV catalog is read only when there is no program. The JSON is parsed
 * anew on each call, so nothing is cached here between calls.
 */
#include "app/value_lists.h"

#include "app/csv_line.h"
#include "app/data_folders.h"
#include "helpers/version_strings.h"
#include "model/ibf_program.h"
#include "model/json/json_marshaller.h"
#include "model/json/program_models.h"
#include "model/temporary_value_list_overrides.h"

#include <QFile>
#include <QStringDecoder>

namespace kirn {

namespace {

// The second field of every line that has more than one; a file that cannot be read gives none.
QStringList catalogValueList(const QString &name)
{
    QFile file(GetCSVFileName(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(file.readAll());
    // Both checks must follow the line above: readAll reports a failure only through error(), and
    // the decoder knows of bad UTF-8 only once the text is converted. One bad byte drops the whole
    // list rather than giving damaged values.
    if (file.error() != QFileDevice::NoError || decoder.hasError())
        return {};
    QStringList values;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Splitting at the line feed leaves the carriage return of a CRLF file on the last field,
        // where it would become part of the value.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        bool ok = true;
        const QStringList fields = SplitCsvLine(line, &ok);
        // A line "3,Red" gives "Red"; a blank last line has no second field and adds nothing.
        if (fields.size() > 1)
            values << fields.at(1);
    }
    return values;
}

} // namespace

QStringList GetValueListStrings(const TIBF_Program *program, const QString &name, bool &isManualEntries)
{
    // An override that holds an empty list still counts as set and gives no values;
    // isManualEntries is then left as the caller set it.
    const Nullable<QStringList> overridden = temporaryValueListOverrides.GetOverride(name);
    if (overridden.hasValue())
        return overridden.value();
    if (program == nullptr)
        return catalogValueList(name);

    if (!program->ValueListOverrideManualEntries().isEmpty()) {
        const auto entries = DocumentFromJsonString<TVLXModel_ValueListOverrideManualEntries>(
            program->ValueListOverrideManualEntries());
        for (qsizetype i = 0; i < entries->items.size(); ++i) {
            if (entries->items.at(i)->ValueListTypeName == name) {
                isManualEntries = entries->items.at(i)->value;
                break;
            }
        }
    }
    QStringList values;
    if (!program->ValueListValues().isEmpty()) {
        const auto lists = DocumentFromJsonString<TVLXModel_ValueListValues>(program->ValueListValues());
        for (qsizetype i = 0; i < lists->items.size(); ++i) {
            if (lists->items.at(i)->ValueListTypeName == name) {
                values = lists->items.at(i)->Values.values();
                break;
            }
        }
    }
    // Still empty when the program has no list of that name: the catalog is not tried in its
    // place. Where a name occurs twice, the first list counts.
    return values;
}

QStringList GetProgramValueListNames(const TIBF_Program *program)
{
    QStringList names;
    if (program == nullptr || program->ValueListValues().isEmpty())
        return names;
    const auto lists = DocumentFromJsonString<TVLXModel_ValueListValues>(program->ValueListValues());
    for (qsizetype i = 0; i < lists->items.size(); ++i)
        names << lists->items.at(i)->ValueListTypeName;
    return names;
}

} // namespace kirn
