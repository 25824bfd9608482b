#include "sync/received_file.h"

#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/column_document.h"
#include "model/json/measures.h"
#include "model/json/proposals.h"
#include "model/json/signable_documents.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/reflection.h"
#include "orm/json_value.h"

namespace kirn {

ReceivedFileReader::ReceivedFileReader(FindObject find, bool knownProgramsOnly)
    : m_find(std::move(find))
{
    m_reader.SetOnFindObject(
        [this, knownProgramsOnly](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &id) {
            // Another file inside the file (an area that names it as its file, say) would be changed
            // by a file that does not own it.
            if (objectClass.inheritsFrom(TIBF_File::staticClassInfo()) && TextToGuid(id) != m_fileKey)
                throw FileRefused(QStringLiteral("it holds another file (%1)").arg(GuidToText(TextToGuid(id))));
            // A file only names its program, which comes from the programs' own download: stored with
            // one this device does not have, it would hang from an empty program.
            if (knownProgramsOnly && objectClass.inheritsFrom(TIBF_Program::staticClassInfo())
                && objectStore->ObjectManager()->Find(objectClass, TextToGuid(id)) == nullptr)
                throw FileRefused(QStringLiteral("it names a program this device does not have (%1): Sync All brings "
                                                 "the programs assigned to you")
                                      .arg(GuidToText(TextToGuid(id))));
            bool created = false;
            TBOBaseObject *found = m_find(objectClass, id, created);
            if (found && !created)
                m_ownership.FoundInStore(*found);
            return found;
        });
    m_reader.SetOnEntityCreated(
        [this](TVeltrinJsonDeserializer &, TBOBaseObject *entity) { m_ownership.Read(*entity); });
    // A file's program (or any object the file does not own) is only named by it: its members in
    // the file are passed over, so that no file changes what every file of the program shares.
    m_reader.SetOnReadsMembers([](const ClassInfo &objectClass) {
        return objectClass.inheritsFrom(TIBF_File::staticClassInfo()) || FileOwnership::IsOwnedClass(objectClass);
    });
}

TIBF_File &ReceivedFileReader::Read(const JsonValue &document, const QUuid &fileKey, const QString &fileName)
{
    // The answer for one file that holds another would be stored as that other file.
    const JsonValue *id = document.isObject() ? document.find("ID") : nullptr;
    bool isGuid = false;
    const QUuid key = id && id->kind == JsonValue::Text ? TextToGuid(id->toText(), &isGuid) : QUuid();
    if (!isGuid)
        throw FileRefused(QStringLiteral("the text holds no file"));
    if (key != fileKey)
        throw FileRefused(QStringLiteral("the server's answer for it holds another file (%1)").arg(GuidToText(key)));
    m_fileKey = fileKey;
    m_ownership.StartFile(fileKey, fileName);
    TBOBaseObject *read = nullptr;
    try {
        read = m_reader.FromJson(document, TIBF_File::staticClassInfo());
    } catch (const FileRefused &) {
        throw;
    } catch (const Error &error) {
        // The reader's own refusals (a value its member cannot take) and the ownership checks.
        throw FileRefused(error.message());
    }
    auto *file = static_cast<TIBF_File *>(read);
    if (file == nullptr)
        throw FileRefused(QStringLiteral("the text holds no file"));
    if (const QString why = WhyTextsOfFileDoNotRead(*file); !why.isEmpty())
        throw FileRefused(why);
    return *file;
}

namespace {

// One text column and the reader the program reads it with; the reader raises when it does not read.
struct TextReader {
    const char *words;
    std::function<void(const QString &)> read;
};

void readNotes(const QString &text)
{
    TAreaItemNoteHelper notes;
    notes.FromJson(text);
}

void readSignableDocuments(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    TSignableDocuments documents;
    JsonToObject(TextToJson(text), documents);
}

template <typename Document> void readStages(const QString &text)
{
    Document::FromString(text);
}

template <typename Document> void readColumnDocument(const QString &text)
{
    DocumentFromColumnText<Document>(text);
}

// "its notes (FileNotes) cannot be read: …"; empty when the text reads.
QString whyNot(const QString &owner, const char *words, const char *column, const Nullable<QString> &text,
    const std::function<void(const QString &)> &read)
{
    try {
        read(text.valueOrDefault());
    } catch (const Error &error) {
        return QStringLiteral("%1%2 (%3) cannot be read: %4")
            .arg(owner, QString::fromLatin1(words), QString::fromLatin1(column), error.message());
    }
    return QString();
}

QString nameOf(const QString &kind, const QString &name, const QUuid &key)
{
    return QStringLiteral("its %1 \"%2\" %3: ").arg(kind, name, GuidToText(key));
}

} // namespace

QString WhyTextsOfFileDoNotRead(const TIBF_File &file)
{
    const QString itsFile = QStringLiteral("its ");
    const std::pair<const char *, const Nullable<QString> *> notes[] = {
        { "AreaItemNotes", &file.AreaItemNotes() },
        { "FileNotes", &file.FileNotes() },
        { "AreaNotes", &file.AreaNotes() },
    };
    for (const auto &[column, text] : notes)
        if (QString why = whyNot(itsFile, "notes", column, *text, readNotes); !why.isEmpty())
            return why;
    const struct {
        const char *words;
        const char *column;
        const Nullable<QString> &text;
        void (*read)(const QString &);
    } fileTexts[] = {
        { "signable documents", "SignableDocuments", file.SignableDocuments(), readSignableDocuments },
        { "configuration", "Configuration", file.Configuration(), readStages<JSONModel_FileConfigItems> },
        { "history", "History", file.History(), readStages<JSONModel_FileHistoryItems> },
        { "measures", "FileMeasures", file.FileMeasures(), readColumnDocument<TMeasures> },
        { "proposals", "FileProposals", file.FileProposals(), readColumnDocument<Proposals> },
    };
    for (const auto &text : fileTexts)
        if (QString why = whyNot(itsFile, text.words, text.column, text.text, text.read); !why.isEmpty())
            return why;
    for (const TIBF_Area *area : file.Areas()) {
        const QString itsArea = nameOf(QStringLiteral("area"), area->Name(), area->ID()) + QStringLiteral("its ");
        if (QString why = whyNot(itsArea, "configuration", "Configuration", area->Configuration(),
                readStages<JSONModel_AreaConfigItems>);
            !why.isEmpty())
            return why;
        if (QString why
            = whyNot(itsArea, "history", "History", area->History(), readStages<JSONModel_AreaHistoryItems>);
            !why.isEmpty())
            return why;
        for (const TIBF_AreaItem *item : area->AreaItems()) {
            const QString itsItem = nameOf(QStringLiteral("item"), item->Name(), item->ID()) + QStringLiteral("its ");
            if (QString why = whyNot(itsItem, "configuration", "Configuration", item->Configuration(),
                    readStages<JSONModel_AreaItemConfigItems>);
                !why.isEmpty())
                return why;
            if (QString why
                = whyNot(itsItem, "history", "History", item->History(), readStages<JSONModel_AreaItemHistoryItems>);
                !why.isEmpty())
                return why;
        }
    }
    return QString();
}

} // namespace kirn
