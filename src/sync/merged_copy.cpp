#include "sync/merged_copy.h"

#include "app/case_engines.h"
#include "app/current_selection.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "app/startup_object.h"
#include "app/vo_application.h"
#include "helpers/date_time.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/reflection.h"
#include "model/value.h"
#include "model/vo_file_base_copy.h"
#include "model/vo_settings.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "platform/mapper/transaction.h"
#include "sync/collision_texts.h"
#include "sync/file_base_copies.h"
#include "sync/filled_form.h"
#include "sync/received_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace kirn {

namespace {

JsonValue readable(const QByteArray &document)
{
    std::optional<JsonValue> json = ParseJson(document);
    if (!json || !json->isObject())
        throw Error(QStringLiteral("A copy of the file does not read as a file"));
    return std::move(*json);
}

// Foreign-key checks are off for the whole transaction: SQLite ignores the switch inside one.
class FileReplacement {
public:
    FileReplacement()
    {
        objectStore->DisableForeignKeys();
        m_transaction = std::make_unique<mapper::Transaction>(objectStore->SQLiteAdapter());
    }
    ~FileReplacement()
    {
        m_transaction.reset();
        objectStore->EnableForeignKeys();
    }
    void commit() { m_transaction->commit(); }

private:
    std::unique_ptr<mapper::Transaction> m_transaction;
};

TBOBaseObject *storedOrNew(const ClassInfo &objectClass, const QString &objectID, bool &created)
{
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    const QUuid key = TextToGuid(objectID);
    created = false;
    if (TBOBaseObject *found = manager->Find(objectClass, key))
        return found;
    created = true;
    auto *entity = static_cast<TBOBaseObject *>(objectClass.createInstance().release());
    objectClass.keyField()->setValue(*entity, Value::guid(key));
    manager->VeltrinSaveWithID(entity);
    return entity;
}

// What the program works out from a file's values, worked out from the merged values: a copy made
// of two holds either side's figures.
void workOutFiguresAgain(TIBF_File &file)
{
    GApplication->RehashFile(&file);
    BringFilledFilesInLine(file);
    std::unique_ptr<CaseMeasuresEngine> engine = GCaseEngines().CreateMeasuresEngine();
    if (!engine)
        return;
    try {
        engine->SetFile(&file);
        engine->UpdateProposalResults();
    } catch (const std::exception &error) {
        // The merged values stand; the results are worked out again when the file is next priced.
        Log(ltExcept,
            QStringLiteral("Proposal results of merged file %1 kept, they could not be computed: %2")
                .arg(file.FileID(), QString::fromUtf8(error.what())));
    }
}

TIBF_File *replaceInTransaction(const QUuid fileID, const JsonValue &document, const QByteArray &serverCopy,
    const QString &version, const std::function<void(TIBF_File &)> &beforeCommit, QStringList &notices)
{
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    TIBF_UserExtension *anchor = GApplication->StartupObject().anchorObject;
    qsizetype place = -1;
    TIBF_File *old = manager->Find<TIBF_File>(fileID);
    if (old == nullptr)
        throw Error(QStringLiteral("The file of the merged copy is not on this device"));
    const QString fileName = FileNameOfFile(*old);
    if (anchor) {
        place = anchor->TransferFiles().indexOf(old);
        anchor->TransferFiles().remove(old);
    }
    if (GApplication->CurrentFile() == old)
        GApplication->SetCurrentFile(nullptr);
    // The old copy goes with everything it owns; the state of the file is no part of it.
    manager->RemoveAll({ old });
    // The merged copy holds the server's objects too: it passes every check a downloaded file
    // passes, or it is refused whole; only its program is the one this device's copy names, which
    // the device may no longer hold (a program no longer assigned).
    ReceivedFileReader reader([](const ClassInfo &objectClass, const QString &id,
                                  bool &created) { return storedOrNew(objectClass, id, created); },
        false);
    TIBF_File *file = &reader.Read(document, fileID, fileName);
    if (anchor) {
        if (place >= 0 && place <= anchor->TransferFiles().count())
            anchor->TransferFiles().insert(place, file);
        else
            anchor->TransferFiles().append(file);
    }
    manager->SaveOrUpdate(file);
    workOutFiguresAgain(*file);
    // Its base is the server's copy it was merged with: a later upload replaces only that one.
    notices = KeepDownloadedBaseCopy(*file, version, serverCopy);
    SetServerVersionOfFile(file, version);
    if (beforeCommit)
        beforeCommit(*file);
    GApplication->SaveAnchor();
    return file;
}

} // namespace

FileMerge MergeWithServerCopy(
    TIBF_File &file, const QByteArray &baseCopy, const QByteArray &serverCopy, CollisionSide colliding)
{
    const JsonValue base = readable(NormalizedFileDocument(baseCopy));
    const JsonValue theirs = readable(NormalizedFileDocument(serverCopy));
    const JsonValue mine = readable(DocumentOfFile(file));
    FileMerge merge { MergeObjectGraphs(base, mine, theirs, colliding), {} };
    if (merge.result.collisions.empty())
        return merge;
    const ObjectGraphIndex theirsIndex(theirs);
    const ObjectGraphIndex mineIndex(mine);
    const ObjectGraphIndex baseIndex(base);
    for (const MergeCollision &collision : merge.result.collisions) {
        const CollisionWords words = CollisionInWords(mineIndex, theirsIndex, collision, &baseIndex);
        merge.colliding.push_back({ collision.objectType, collision.objectID, collision.member, collision.within,
            words.object, words.field, words.mine, words.theirs });
    }
    return merge;
}

TIBF_File *StoreMergedCopy(const QUuid fileID, const QByteArray &document, const QByteArray &serverCopy,
    const QString &version, const std::function<void(TIBF_File &)> &beforeCommit, QStringList *notices)
{
    const JsonValue merged = readable(document);
    QStringList replaced;
    const CurrentSelection selection;
    TIBF_File *file = nullptr;
    try {
        FileReplacement replacement;
        file = replaceInTransaction(fileID, merged, serverCopy, version, beforeCommit, replaced);
        replacement.commit();
    } catch (...) {
        // The objects the manager holds no longer match the store after the rollback.
        objectStore->ClearObjectManager();
        GApplication->StartupObject().ReloadSettings();
        GApplication->StartupObject().CheckAnchorObject();
        selection.FindAgain();
        throw;
    }
    selection.FindAgain();
    if (notices)
        *notices = replaced;
    return file;
}

void HoldBackForChoice(TIBF_File &file, const QString &version, const QByteArray &serverCopy, const FileMerge &merge)
{
    TVOFileBaseCopy *base = BaseCopyOfFile(file.ID());
    if (base == nullptr)
        return;
    base->SetServerCopy(serverCopy);
    base->SetServerCopyVersion(version);
    base->SetChosenSide(Nullable<QString>());
    nlohmann::json values = nlohmann::json::array();
    for (const CollidingValue &value : merge.colliding)
        values.push_back(
            { { "objectType", value.objectType.toStdString() }, { "objectID", value.objectID.toStdString() },
                { "member", value.member.toStdString() }, { "within", value.within.toStdString() },
                { "object", value.object.toStdString() }, { "field", value.field.toStdString() },
                { "mine", value.mine.toStdString() }, { "theirs", value.theirs.toStdString() } });
    base->SetCollidingValues(QString::fromStdString(values.dump()));
    objectStore->ObjectManager()->SaveOrUpdate(base);
    // Saves the settings row, and with it the base copy.
    MarkFileChangedOnBothSides(&file, version);
}

bool HasServerCopyForChoice(const TIBF_File &file)
{
    const TVOFileBaseCopy *base = BaseCopyOfFile(file.ID());
    return base && base->PackedServerCopy().hasValue() && base->PackedDocument().hasValue();
}

std::vector<CollidingValue> CollidingValuesOf(const TIBF_File &file)
{
    std::vector<CollidingValue> values;
    const TVOFileBaseCopy *base = BaseCopyOfFile(file.ID());
    if (base == nullptr)
        return values;
    const nlohmann::json list
        = nlohmann::json::parse(base->CollidingValues().valueOrDefault().toStdString(), nullptr, false);
    if (!list.is_array())
        return values;
    for (const nlohmann::json &entry : list) {
        if (!entry.is_object())
            continue;
        const auto text = [&](const char *key) { return QString::fromStdString(entry.value(key, std::string())); };
        values.push_back({ text("objectType"), text("objectID"), text("member"), text("within"), text("object"),
            text("field"), text("mine"), text("theirs") });
    }
    return values;
}

void ChooseForCollidingValues(const TIBF_File &file, CollisionSide chosen)
{
    TVOFileBaseCopy *base = BaseCopyOfFile(file.ID());
    if (base == nullptr || !IsFileChangedOnBothSides(&file))
        return;
    base->SetChosenSide(chosen == CollisionSide::Mine ? TVOFileBaseCopy::kMine : TVOFileBaseCopy::kTheirs);
    objectStore->ObjectManager()->SaveOrUpdate(base);
    // Saves the settings row, and with it the choice.
    ChoiceMadeForFile(&file);
}

bool HasChoiceToSend(const TIBF_File &file)
{
    const TVOFileBaseCopy *base = BaseCopyOfFile(file.ID());
    return base && base->ChosenSide().hasValue() && !IsFileChangedOnBothSides(&file);
}

bool CollidingValue::sameValueAs(const MergeCollision &collision) const
{
    return objectType == collision.objectType && objectID == collision.objectID && member == collision.member
        && within == collision.within;
}

Settlement SettleChosenValues(TIBF_File &file)
{
    Settlement settlement;
    const TVOFileBaseCopy *base = BaseCopyOfFile(file.ID());
    if (base == nullptr || !base->ChosenSide().hasValue() || !base->PackedServerCopy().hasValue())
        return settlement;
    const CollisionSide chosen
        = base->ChosenSide().value() == TVOFileBaseCopy::kMine ? CollisionSide::Mine : CollisionSide::Theirs;
    const QByteArray serverCopy = base->ServerCopy();
    const QString version = base->ServerCopyVersion().valueOrDefault();
    const std::vector<CollidingValue> asked = CollidingValuesOf(file);
    const FileMerge merge = MergeWithServerCopy(file, base->Document(), serverCopy, chosen);
    // An edit made after the question may collide where the person was not asked: ask again.
    for (const MergeCollision &collision : merge.result.collisions) {
        const bool wasAsked = std::any_of(
            asked.begin(), asked.end(), [&](const CollidingValue &value) { return value.sameValueAs(collision); });
        if (!wasAsked) {
            HoldBackForChoice(file, version, serverCopy, merge);
            settlement.heldBackAgain = true;
            return settlement;
        }
    }
    const QByteArray document(merge.result.document.data(), qsizetype(merge.result.document.size()));
    const QString userID = GApplication->GetUserID();
    const QString fullName = GApplication->GetUserFullname();
    settlement.file = StoreMergedCopy(
        file.ID(), document, serverCopy, version,
        [&](TIBF_File &merged) {
            if (chosen != CollisionSide::Mine)
                return;
            // The device that sent a value the choice replaced learns of it from the file itself.
            std::unique_ptr<JSONModel_FileHistoryItems> history;
            try {
                history = JSONModel_FileHistoryItems::FromString(merged.History().valueOrDefault());
            } catch (const std::exception &) {
                return; // a history that does not read takes no record; the choice stands all the same
            }
            // A removal the choice undid, or a change it removed, is recorded too: the removed side's
            // value is empty (an object's kept side holds "true", an element's its value).
            for (const MergeCollision &collision : merge.result.collisions) {
                auto &record = history->replacedValues.appendNew();
                record.id = GuidToText(QUuid::createUuid());
                record.objectType = collision.objectType;
                record.objectID = collision.objectID;
                record.member = collision.member;
                record.within = collision.within;
                record.replacedValue = collision.theirs;
                record.keptValue = collision.mine;
                record.userID = userID;
                record.fullName = fullName;
                record.date = DateTime::currentLocal();
            }
            merged.SetHistory(history->ToString());
        },
        &settlement.replacedNotices);
    return settlement;
}

} // namespace kirn
