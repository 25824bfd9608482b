// The stages that bring the server's data into the device: user, definitions, value lists, catalog,
// programs and case files. What replaces stored rows is fetched whole first and written in one
// transaction, so a failure at any point keeps the old rows.
#include "sync/vlx_sync_thread.h"

#include "app/current_selection.h"
#include "app/data_folders.h"
#include "app/error_text.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "app/startup_object.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_class_mapping.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/ibf_user_extension.h"
#include "model/ibf_value_list.h"
#include "model/json/program_download.h"
#include "model/local_database.h"
#include "model/reflection.h"
#include "model/value.h"
#include "model/vo_settings.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "platform/mapper/transaction.h"
#include "sync/file_base_copies.h"
#include "sync/logo_helper.h"
#include "sync/received_file.h"
#include "sync/server_clock.h"
#include "sync/vlx_definitions.h"
#include "sync/vlx_files.h"
#include "sync/vlx_token.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

namespace kirn {

namespace {

void ReloadSettingsAndAnchor()
{
    GApplication->StartupObject().ReloadSettings();
    GApplication->StartupObject().CheckAnchorObject();
}

// Foreign-key checks are off for the whole transaction: SQLite ignores the switch inside one.
class ReplacingTransaction {
public:
    ReplacingTransaction()
    {
        objectStore->DisableForeignKeys();
        m_transaction = std::make_unique<mapper::Transaction>(objectStore->SQLiteAdapter());
    }
    ~ReplacingTransaction()
    {
        m_transaction.reset();
        objectStore->EnableForeignKeys();
    }
    void commit() { m_transaction->commit(); }

private:
    std::unique_ptr<mapper::Transaction> m_transaction;
};

// The objects the manager held may no longer match the store after a rollback: start afresh.
void ForgetLoadedObjects(const CurrentSelection &selection)
{
    objectStore->ClearObjectManager();
    ReloadSettingsAndAnchor();
    selection.FindAgain();
}

// What is wrong with an answer that should be a file's JSON object.
QString WhyNotAJsonObject(const QByteArray &body)
{
    QString whyNot;
    if (const std::optional<JsonValue> json = ParseJson(body, &whyNot))
        return QStringLiteral("the server's text is not a JSON object");
    return whyNot;
}

// The number format every other number text of the system uses (1E20, 1E-5), so that the lists
// match what editors and rules write.
QString FloatText(const Nullable<double> &value)
{
    return FloatToText(value.valueOrDefault());
}

} // namespace

void TVLXSyncThread::closingStep(const std::function<void()> &setFlag)
{
    ReloadSettingsAndAnchor();
    TVOSettings *settings = GApplication->Settings();
    if (settings->GetSyncState() == nullptr)
        settings->SetSyncState(new TVOSyncState);
    setFlag();
    objectStore->ObjectManager()->SaveOrUpdate(settings);
    objectStore->ObjectManager()->Flush();
}

void TVLXSyncThread::DoGetUser()
{
    DoConnect();
    errorString.clear();
    int status = 0;
    isSuccess = tokenObj->GetUser(status, errorString);
    GApplication->StartupObject().ReloadSettings();
    TVOSettings *settings = GApplication->Settings();
    if (settings->GetSyncState() == nullptr)
        settings->SetSyncState(new TVOSyncState);
    settings->GetSyncState()->SetIsUserLoaded(isSuccess);
    if (isSuccess) {
        settings->SetUserID(tokenObj->UserOID());
        settings->SetFullName(tokenObj->FullName());
        if (settings->GetUserData() == nullptr)
            settings->SetUserData(new TVOUserData);
        TVOUserData *data = settings->GetUserData();
        const TVLXModel_User &profile = *tokenObj->User();
        data->SetFullName(profile.fullName);
        data->Setaddress(profile.address);
        data->Setzip(profile.zip);
        data->Setemail(profile.email);
        data->Setphone1(profile.phone1);
        data->Setphone2(profile.phone2);
        data->Setfax(profile.fax);
        data->Setorganization(profile.organization);
        data->Setcity(profile.city);
        data->Setstate(profile.state);
        data->SetorganizationID(profile.organizationID);
        data->Setrole(profile.role);
        data->SetappContainer(profile.appContainer);
        // A value changed on the device waits for the upload of the profile.
        if (!data->isExternalSystemUserIDUpdated().valueOrDefault())
            data->SetexternalSystemUserID(profile.ExternalSystemUserID);
    } else {
        StageProgress(currentStage, errorString, false);
    }
    objectStore->ObjectManager()->SaveOrUpdate(settings);
    objectStore->ObjectManager()->Flush();
}

void TVLXSyncThread::DoGetDefinitions()
{
    int status = 0;
    TVLXValueListTypes valueListTypes(*tokenObj);
    TVLXAreaItemTypes areaItemTypes(*tokenObj);
    errorString.clear();
    isSuccess = valueListTypes.GetValueListTypes(status, errorString);
    if (isSuccess) {
        errorString.clear();
        isSuccess = areaItemTypes.GetAreaItemTypes(status, errorString);
    }
    if (!isSuccess) {
        StageProgress(currentStage, errorString, false);
    } else {
        const CurrentSelection selection;
        {
            ReplacingTransaction transaction;
            objectStore->ClearSpecificBOList(TIBF_ValueListMapping::staticClassInfo());
            objectStore->ClearSpecificBOList(TIBF_AreaItemClassMappingModule::staticClassInfo());
            objectStore->ClearSpecificBOList(TIBF_AreaItemClassMapping::staticClassInfo());
            objectStore->ClearSpecificBOList(TIBF_MappingProperty::staticClassInfo());
            TVeltrinObjectManager *manager = objectStore->ObjectManager();
            for (const auto &type : valueListTypes.data) {
                auto *mapping = new TIBF_ValueListMapping;
                mapping->SetClassIdentifier(type->ClassIdentifier);
                mapping->SetColumnName(type->ColumnName);
                mapping->SetDataType(type->DataType);
                manager->Save(mapping);
            }
            for (const auto &received : areaItemTypes.data) {
                auto *module = new TIBF_AreaItemClassMappingModule;
                module->SetMappingModule(received->MappingModule);
                for (const auto &receivedMapping : received->ClassMappings)
                    AddClassMapping(*module, *receivedMapping);
                manager->Save(module);
            }
            manager->Flush();
            transaction.commit();
        }
        selection.FindAgain();
    }
    closingStep([this] { GApplication->Settings()->GetSyncState()->SetIsClassMappingsLoaded(isSuccess); });
    RebuildClassMappings(*objectStore->ObjectManager());
}

void TVLXSyncThread::AddClassMapping(
    TIBF_AreaItemClassMappingModule &module, const TVLXModel_AreaItemClassMapping &received)
{
    auto *mapping = new TIBF_AreaItemClassMapping;
    mapping->SetTargetType(received.TargetType);
    mapping->SetClassIdentifier(received.ClassIdentifier);
    mapping->SetDisplayGroups(received.DisplayGroups);
    mapping->SetIsControl(received.IsControl);
    module.ClassMappings().append(mapping);
    for (const auto &property : received.Properties)
        AddClassMappingProperty(*mapping, *property);
}

void TVLXSyncThread::AddClassMappingProperty(
    TIBF_AreaItemClassMapping &mapping, const TVLXModel_MappingProperty &received)
{
    auto *property = new TIBF_MappingProperty;
    property->SetName(received.Name);
    property->SetColumnName(received.ColumnName);
    property->SetDataType(received.DataType);
    property->SetDisplayGroup(received.DisplayGroup);
    property->SetValueListClassType(received.ValueListClassType);
    property->SetAllowManualVLEntries(received.AllowManualVLEntries);
    property->SetIsReadOnly(received.IsReadOnly);
    mapping.Properties().append(property);
}

void TVLXSyncThread::DoGetValueListItems()
{
    isSuccess = true;
    TVLXValueListItems items(*tokenObj);
    const std::vector<TIBF_ValueListMapping *> mappings
        = objectStore->ObjectManager()->FindAll<TIBF_ValueListMapping>();
    // Read before the first server call: the handlers may use the store meanwhile.
    std::vector<std::pair<QString, QString>> classes;
    for (const TIBF_ValueListMapping *mapping : mappings)
        classes.emplace_back(mapping->ClassIdentifier(), mapping->ColumnName());
    const int count = int(classes.size());
    for (int position = 1; position <= count; ++position) {
        const auto &[classIdentifier, columnName] = classes[size_t(position - 1)];
        StageProgress(
            currentStage, QStringLiteral("%1 (%2 of %3)").arg(classIdentifier).arg(position).arg(count), isSuccess);
        errorString.clear();
        int status = 0;
        if (!items.GetAllValueListItems(classIdentifier, status, errorString)) {
            StageProgress(currentStage, errorString, isSuccess);
            isSuccess = false;
            break;
        }
        std::unique_ptr<TCSVStream> writer = StartCSVStream(classIdentifier);
        if (!writer)
            continue;
        for (const auto &item : items.data) {
            if (columnName == QLatin1String("FloatValue"))
                writer->WriteLine(FloatText(item->FloatValue));
            else if (columnName == QLatin1String("IntegerValue"))
                writer->WriteLine(QString::number(item->IntegerValue.valueOrDefault()));
            else
                writer->WriteLine(item->StringValue);
        }
        CloseCSVStream(writer);
    }
    closingStep([this] { GApplication->Settings()->GetSyncState()->SetIsValueListsDownloaded(isSuccess); });
}

void TVLXSyncThread::DoGetAreaItems()
{
    isSuccess = true;
    // The archive replaces the whole catalog folder; the value-list files stay as they were.
    std::vector<std::pair<QString, QByteArray>> valueLists;
    for (const TIBF_ValueListMapping *mapping : objectStore->ObjectManager()->FindAll<TIBF_ValueListMapping>()) {
        QFile file(GetCSVFileName(mapping->ClassIdentifier()));
        if (TLogoHelper::IsPlainFileName(mapping->ClassIdentifier()) && file.open(QIODevice::ReadOnly))
            valueLists.emplace_back(file.fileName(), file.readAll());
    }
    TVLXAreaItems areaItems(*tokenObj);
    errorString.clear();
    if (!areaItems.AreaItemsForUserAsZIP(errorString)) {
        isSuccess = false;
        // The archive arrived and was refused: fetching it again brings the same archive.
        if (areaItems.archiveRefused) {
            FailStageForGood(errorString);
            StageProgress(currentStage, errorString, false);
        }
        return;
    }
    for (const auto &[fileName, bytes] : valueLists) {
        if (QFileInfo::exists(fileName))
            continue;
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Error(QStringLiteral("Cannot keep the value list %1").arg(fileName));
    }
    closingStep([] { GApplication->Settings()->GetSyncState()->SetIsAreaItemsDownloaded(true); });
}

void TVLXSyncThread::DoGetPrograms()
{
    isSuccess = true;
    m_programsLeftOut.clear();
    TVLXPrograms programs(*tokenObj);
    int status = 0;
    errorString.clear();
    if (!programs.GetAssignedPrograms(status, errorString)) {
        isSuccess = false;
        StageProgress(currentStage, errorString, false);
    }
    QList<QUuid> identifiers;
    std::vector<const TVLXModel_Program *> records;
    QSet<QUuid> leftOut;
    if (isSuccess) {
        for (const auto &descriptor : programs.programDescriptors) {
            errorString.clear();
            status = 0;
            const qsizetype received = programs.programs.count();
            if (!programs.GetProgram(descriptor->id, status, errorString)) {
                // Answered, but it does not read: another attempt brings the same. It is left out,
                // named by its title, and the other programs (and their files) still come.
                if (status == 200) {
                    const QString title = descriptor->title.isEmpty() ? descriptor->id : descriptor->title;
                    const QString reason = errorString.isEmpty() ? QStringLiteral("it does not read") : errorString;
                    const QString message
                        = QStringLiteral("Program not stored: ") + title + QStringLiteral(": ") + reason;
                    Log(ltExcept, message);
                    m_programsLeftOut.append(title + QStringLiteral(" (") + reason + QLatin1Char(')'));
                    leftOut.insert(TextToGuid(descriptor->id));
                    StageProgress(currentStage, message, false);
                    isSuccess = true;
                    continue;
                }
                StageProgress(currentStage, errorString, isSuccess);
                isSuccess = false;
                break;
            }
            if (programs.programs.count() > received) {
                identifiers.append(TextToGuid(descriptor->id));
                records.push_back(programs.programs.last());
            }
        }
    }
    if (isSuccess) {
        const CurrentSelection selection;
        {
            ReplacingTransaction transaction;
            if (leftOut.isEmpty()) {
                objectStore->ClearSpecificBOList(TIBF_Program::staticClassInfo());
            } else {
                // A program left out keeps the copy the device had, so that its files still work.
                TVeltrinObjectManager *manager = objectStore->ObjectManager();
                std::vector<TBOBaseObject *> replaced;
                for (TIBF_Program *program : manager->FindAll<TIBF_Program>())
                    if (!leftOut.contains(program->ID()))
                        replaced.push_back(program);
                manager->RemoveAll(replaced);
                manager->Flush();
            }
            StoreDownloadedPrograms(*objectStore->ObjectManager(), identifiers, records);
            transaction.commit();
        }
        ReloadSettingsAndAnchor();
        selection.FindAgain();
    }
    closingStep([this] { GApplication->Settings()->GetSyncState()->SetIsProgramsDownloaded(isSuccess); });
}

int TVLXSyncThread::fileAttemptLimit() const
{
    constexpr int kFileAttempts = 3;
    return std::max(1, std::min(kFileAttempts, maxRetryCount + 1));
}

bool TVLXSyncThread::fetchFiles(TVLXFiles &files, const QString &wantedID)
{
    int status = 0;
    unreadOnDownload.clear();
    fetchedCompanies.clear();
    m_fetchedVersions.clear();
    errorString.clear();
    if (!files.GetAssignedFiles(true, status, errorString)) {
        StageProgress(currentStage, errorString, false);
        return false;
    }
    const qint64 days = FDaysAfterToday;
    // A login answer without the server's clock may be followed by an answer that names it.
    takeServerClock();
    // Without the server's clock, the newest version stamp of the listed files is a time the
    // server has reached.
    QDateTime newestVersion;
    QString newestVersionOf;
    for (const auto &descriptor : files.fileDescriptors) {
        const QDateTime version = descriptor->fileInfo ? IsoTimeUtc(descriptor->fileInfo->lastUpdated) : QDateTime();
        if (version.isValid() && (!newestVersion.isValid() || version > newestVersion)) {
            newestVersion = version;
            newestVersionOf = descriptor->id;
        }
    }
    checkClockAgainstKnownTime(
        newestVersion, QStringLiteral("the newest change on the server (file %1)").arg(newestVersionOf));
    // A window of days counted from a clock that is far off matches the wrong files: every file
    // comes then, and none is removed for its date.
    const bool clockWrong = !m_wrongClock.isEmpty();
    if (days > 0 && clockWrong)
        Log(ltInfo, QStringLiteral("Files not chosen by their date: the device's clock disagrees with the server's"));
    const QDateTime firstValidDate(QDate(1902, 9, 26), QTime(0, 0), QTimeZone::utc());
    const QDateTime now = deviceClock();
    QSet<QString> listed;
    for (const auto &descriptor : files.fileDescriptors) {
        // A list that names a file twice does not bring it twice.
        if (listed.contains(descriptor->id.toLower())) {
            Log(ltInfo, QStringLiteral("File listed twice, taken once: ") + descriptor->id);
            continue;
        }
        listed.insert(descriptor->id.toLower());
        const QString fileType = descriptor->fileInfo ? descriptor->fileInfo->fileType : QString();
        if (days > 0 && !clockWrong) {
            const QString dateText = descriptor->fileInfo ? descriptor->fileInfo->SiteAssessmentDate : QString();
            const QDateTime date = IsoTimeUtc(dateText);
            if (!date.isValid()) {
                Log(ltInfo, QStringLiteral("Site assessment date not read, file skipped: ") + descriptor->id);
                continue;
            }
            if (date < firstValidDate)
                continue;
            if (now.secsTo(date) > days * 86400)
                continue;
        }
        if (!wantedID.isEmpty() && descriptor->id.toLower() != wantedID.toLower())
            continue;
        const QUuid key = TextToGuid(descriptor->id);
        if (TIBF_File *stored = objectStore->ObjectManager()->Find<TIBF_File>(key)) {
            if (!replacedOnDownload.contains(key) && (IsFileMarkedAsChanged(stored) || IsFileMarkedAsDone(stored))) {
                Log(ltInfo, QStringLiteral("File kept, its changes are not uploaded yet: ") + descriptor->id);
                continue;
            }
        }
        fetchedCompanies.insert(descriptor->id, descriptor->clientInfo ? descriptor->clientInfo->company : QString());
        // Left out by an earlier attempt of the stage: named then, and the same again now.
        if (m_leftOutThisStage.contains(descriptor->id)) {
            reportUnreadFile(descriptor->id, QString());
            continue;
        }
        if (const auto fetched = m_fetchedThisStage.constFind(descriptor->id); fetched != m_fetchedThisStage.cend()) {
            files.files.append(fetched->body);
            files.fileVersions.append(fetched->version);
        } else {
            errorString.clear();
            status = 0;
            if (!files.GetFile(descriptor->id, fileType, status, errorString)) {
                // The server answered, but with a file that does not read: the others still come.
                if (status == 200) {
                    reportUnreadFile(descriptor->id,
                        errorString.isEmpty() ? WhyNotAJsonObject(tokenObj->restResponse().RawBytes) : errorString);
                    continue;
                }
                // An answer refused for good (too large, compressed in a way not read, a redirect)
                // cannot change on another attempt: the file is left out at once.
                if (!IsCancelled() && tokenObj->LastRequestFailedForGood()) {
                    reportUnreadFile(descriptor->id, errorString);
                    continue;
                }
                // Not fetched (an answer cut off, say): the next attempt of the stage tries it again,
                // until its attempts are used up; then it is left out and the others still come.
                if (++m_fetchFailures[descriptor->id] >= fileAttemptLimit()) {
                    reportUnreadFile(descriptor->id,
                        QStringLiteral("it could not be fetched in %1 attempts (%2)")
                            .arg(m_fetchFailures.value(descriptor->id))
                            .arg(errorString));
                    continue;
                }
                StageProgress(currentStage, errorString, false);
                return false;
            }
            if (files.files.last().size() > maxFileBytes) {
                files.files.removeLast();
                files.fileVersions.removeLast();
                reportUnreadFile(descriptor->id,
                    QStringLiteral("it is larger than %1, more than this device takes for one file")
                        .arg(maxFileBytes >= (1 << 20) ? QStringLiteral("%1 MB").arg(maxFileBytes >> 20)
                                                       : QStringLiteral("%1 bytes").arg(maxFileBytes)));
                continue;
            }
            m_fetchedThisStage.insert(descriptor->id, { files.files.last(), files.fileVersions.last() });
        }
        // The copy's own version where its answer names one: the list may be older than the copy.
        // The version goes back to the server in a header: one that is not a short printable text
        // is not kept, and a file with no usable version where the server named one is left out,
        // so that its upload can never replace a copy it was not made from.
        const QString tagged = files.fileVersions.value(files.files.size() - 1);
        const QString listedVersion = descriptor->fileInfo ? descriptor->fileInfo->lastUpdated : QString();
        QString version = IsUsableVersion(tagged) ? tagged : QString();
        if (version.isEmpty() && IsUsableVersion(listedVersion))
            version = listedVersion;
        if (version.isEmpty() && !(tagged.isEmpty() && listedVersion.isEmpty())) {
            files.files.removeLast();
            files.fileVersions.removeLast();
            reportUnreadFile(descriptor->id,
                QStringLiteral("the server names its version with a text that is not a short printable text"));
            continue;
        }
        fileIDs.append(descriptor->id);
        fileTypes.append(fileType);
        m_fetchedVersions.append(version);
    }
    return true;
}

QString TVLXSyncThread::nameOfFile(const QString &fileID) const
{
    const QString company = fetchedCompanies.value(fileID);
    return company.isEmpty() ? fileID : company + QStringLiteral(" (") + fileID + QLatin1Char(')');
}

void TVLXSyncThread::reportUnreadFile(const QString &fileID, const QString &reason)
{
    const QUuid key = TextToGuid(fileID);
    if (!unreadOnDownload.contains(key))
        unreadOnDownload.append(key);
    m_leftOutNames.insert(key, nameOfFile(fileID));
    // Each file once per stage, whichever attempt left it out first.
    if (m_leftOutThisStage.contains(fileID))
        return;
    m_leftOutThisStage.insert(fileID);
    const QString message = QStringLiteral("File not stored: ") + nameOfFile(fileID) + QStringLiteral(": ") + reason;
    Log(ltExcept, message);
    const bool stageSuccess = isSuccess;
    StageProgress(currentStage, message, false);
    isSuccess = stageSuccess;
}

TBOBaseObject *TVLXSyncThread::DoFindObject(const ClassInfo &objectClass, const QString &objectID)
{
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    const QUuid key = TextToGuid(objectID);
    if (TBOBaseObject *found = manager->Find(objectClass, key)) {
        Log(ltInfo, QStringLiteral("Object is already in DB: ") + objectClass.name());
        return found;
    }
    auto *entity = static_cast<TBOBaseObject *>(objectClass.createInstance().release());
    objectClass.keyField()->setValue(*entity, Value::guid(key));
    manager->VeltrinSaveWithID(entity);
    m_createdByFind.insert(entity);
    return entity;
}

namespace {

struct ReceivedDocument {
    QString fileID;
    JsonValue json;
    QByteArray text; // as received: the base copy of the file from now on
};

} // namespace

bool TVLXSyncThread::storeFiles(const QList<QByteArray> &documents, bool makeCurrent)
{
    std::vector<ReceivedDocument> readable;
    for (qsizetype index = 0; index < documents.size(); ++index) {
        const QString fileID = fileIDs.value(index);
        QString whyNot;
        std::optional<JsonValue> json = ParseJson(documents.at(index), &whyNot);
        if (!json || !json->isObject()) {
            reportUnreadFile(fileID, json ? QStringLiteral("the server's text is not a JSON object") : whyNot);
            continue;
        }
        readable.push_back({ fileID, std::move(*json), documents.at(index) });
    }
    // Each file is read and written on its own, so that a failure names it: a file whose objects
    // do not read, or that the store refuses, rolls the transaction back, and the others are stored
    // again without it. A failure of the storage itself is no fault of a file.
    QStringList replacedValues;
    for (;;) {
        ReloadSettingsAndAnchor();
        const CurrentSelection selection;
        std::optional<size_t> failing;
        std::exception_ptr failure;
        replacedValues.clear();
        try {
            // The uploaded files go and their new copies come in one transaction; a file that did
            // not arrive readable keeps its stored copy.
            QList<QUuid> replaced;
            for (const QUuid &key : std::as_const(replacedOnDownload))
                if (!unreadOnDownload.contains(key))
                    replaced.append(key);
            std::unique_ptr<ReplacingTransaction> replacing;
            std::unique_ptr<mapper::Transaction> plain;
            if (!replaced.isEmpty())
                replacing = std::make_unique<ReplacingTransaction>();
            else
                plain = std::make_unique<mapper::Transaction>(objectStore->SQLiteAdapter());
            removeFilesFromDevice(replaced);
            TVeltrinObjectManager *manager = objectStore->ObjectManager();
            TIBF_UserExtension *anchor = manager->FindFirst<TIBF_UserExtension>();
            ReceivedFileReader reader([this](const ClassInfo &objectClass, const QString &id, bool &created) {
                TBOBaseObject *found = DoFindObject(objectClass, id);
                created = m_createdByFind.contains(found);
                return found;
            });
            std::vector<TIBF_File *> received;
            for (size_t index = 0; index < readable.size(); ++index) {
                failing = index;
                TIBF_File *file = &reader.Read(
                    readable[index].json, TextToGuid(readable[index].fileID), nameOfFile(readable[index].fileID));
                if (anchor && anchor->TransferFiles().indexOf(file) < 0)
                    anchor->TransferFiles().append(file);
                manager->SaveOrUpdate(file);
                // Written now, so that the store's refusal of a value of the file names the file.
                manager->Flush();
                received.push_back(file);
            }
            failing.reset();
            // The device states of all received files in one commit, not one commit per file.
            AddFilesToFileStateList(received);
            for (size_t index = 0; index < received.size(); ++index) {
                const QString version = m_fetchedVersions.value(fileIDs.indexOf(readable[index].fileID));
                SetServerVersionOfFile(received[index], version);
                replacedValues << KeepDownloadedBaseCopy(*received[index], version, readable[index].text);
            }
            // An uploaded file the server no longer assigns leaves nothing of it behind.
            QList<QUuid> gone = replaced;
            for (const TIBF_File *file : received)
                gone.removeAll(file->ID());
            RemoveBaseCopies(gone);
            if (makeCurrent && !received.empty())
                GApplication->SetCurrentFile(received.back());
            GApplication->SaveAnchor();
            if (replacing)
                replacing->commit();
            else
                plain->commit();
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        m_createdByFind.clear();
        if (!failure)
            break;
        ForgetLoadedObjects(selection);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            const QString people = ErrorTextForPeople(error);
            // The storage takes nothing at all: another attempt cannot do better.
            if (IsStorageFailure(error)) {
                Log(ltExcept, QStringLiteral("Received files not stored: ") + QString::fromLocal8Bit(error.what()));
                FailStageForGood(people);
                StageProgress(currentStage, errorString, false);
                return false;
            }
            if (!failing || IsStoreBusy(error)) {
                errorString = people;
                Log(ltExcept, QStringLiteral("Received files not stored: ") + QString::fromLocal8Bit(error.what()));
                StageProgress(currentStage, errorString, false);
                return false;
            }
            Log(ltExcept, QStringLiteral("File refused: ") + QString::fromLocal8Bit(error.what()));
            reportUnreadFile(readable[*failing].fileID,
                IsTooBigForStore(error) ? QStringLiteral("it holds a text too large for this device's store") : people);
        }
        readable.erase(readable.begin() + qsizetype(*failing));
    }
    replacedOnDownload.clear();
    ReportReplacedValues(replacedValues);
    // Only the stored files count as downloaded; the others are the run's to name at its end.
    for (const QUuid &key : std::as_const(unreadOnDownload)) {
        if (notStoredInRun.contains(key))
            continue;
        notStoredInRun.append(key);
        m_notStoredNames.append(m_leftOutNames.value(key, GuidToText(key)));
    }
    QStringList storedIDs;
    QStringList storedTypes;
    for (const ReceivedDocument &document : readable) {
        storedIDs.append(document.fileID);
        storedTypes.append(fileTypes.value(fileIDs.indexOf(document.fileID)));
    }
    fileIDs = storedIDs;
    fileTypes = storedTypes;
    return true;
}

void TVLXSyncThread::DoGetFiles()
{
    isSuccess = true;
    fileIDs.clear();
    fileTypes.clear();
    TVLXFiles files(*tokenObj);
    isSuccess = fetchFiles(files, QString());
    if (isSuccess)
        isSuccess = storeFiles(files.files, false);
    // The received items carry the hashes their sender worked out: the device stores its own
    // before the run ends, so that a run the program ends with (or that is left with Cancel) does
    // not leave the next start to rewrite every received file.
    if (isSuccess && !files.files.isEmpty())
        GApplication->RehashFiles();
    closingStep([this] { GApplication->Settings()->GetSyncState()->SetIsFilesDownloaded(isSuccess); });
}

void TVLXSyncThread::DoGetSpecificFile()
{
    isSuccess = true;
    if (fileIDs.size() != 1) {
        errorString = QStringLiteral("Missing fileid during GetSpecificFile");
        isSuccess = false;
        StageProgress(currentStage, errorString, false);
        return;
    }
    // The ID stays until the file arrived, so that a retry can fetch it again.
    const QString wantedID = fileIDs.first();
    const QString wantedType = fileTypes.value(0);
    fileIDs.clear();
    fileTypes.clear();
    TVLXFiles files(*tokenObj);
    isSuccess = fetchFiles(files, wantedID);
    if (isSuccess)
        isSuccess = storeFiles(files.files, true);
    if (isSuccess && !files.files.isEmpty())
        GApplication->RehashFiles();
    if (!isSuccess) {
        fileIDs = QStringList { wantedID };
        fileTypes = QStringList { wantedType };
    }
    closingStep([this] { GApplication->Settings()->GetSyncState()->SetIsFilesDownloaded(isSuccess); });
}

void TVLXSyncThread::DoRehashFiles()
{
    isSuccess = true;
    GApplication->RehashFiles();
}

void TVLXSyncThread::DoPostActivities(int activity)
{
    isSuccess = true;
    TVLXFileActivities activities(*tokenObj);
    for (qsizetype index = 0; index < fileIDs.size(); ++index) {
        errorString.clear();
        if (!activities.PutActivity(fileIDs.at(index), fileTypes.value(index), activity, errorString)) {
            isSuccess = false;
            StageProgress(currentStage, errorString, false);
            return;
        }
    }
}

} // namespace kirn
