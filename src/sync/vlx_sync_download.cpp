// The stages that bring the server's data into the device: user, definitions, value lists, catalog,
// programs and case files. What replaces stored rows is fetched whole first and written in one
// transaction, so a failure at any point keeps the old rows.
#include "sync/vlx_sync_thread.h"

#include "app/current_selection.h"
#include "app/data_folders.h"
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
    TVLXPrograms programs(*tokenObj);
    int status = 0;
    errorString.clear();
    if (!programs.GetAssignedPrograms(status, errorString)) {
        isSuccess = false;
        StageProgress(currentStage, errorString, false);
    } else {
        for (const auto &descriptor : programs.programDescriptors) {
            errorString.clear();
            if (!programs.GetProgram(descriptor->id, status, errorString)) {
                StageProgress(currentStage, errorString, isSuccess);
                isSuccess = false;
                break;
            }
        }
    }
    if (isSuccess) {
        QList<QUuid> identifiers;
        for (const auto &descriptor : programs.programDescriptors)
            identifiers.append(TextToGuid(descriptor->id));
        std::vector<const TVLXModel_Program *> records;
        for (const auto &program : programs.programs)
            records.push_back(program.get());
        const CurrentSelection selection;
        {
            ReplacingTransaction transaction;
            objectStore->ClearSpecificBOList(TIBF_Program::staticClassInfo());
            StoreDownloadedPrograms(*objectStore->ObjectManager(), identifiers, records);
            transaction.commit();
        }
        ReloadSettingsAndAnchor();
        selection.FindAgain();
    }
    closingStep([this] { GApplication->Settings()->GetSyncState()->SetIsProgramsDownloaded(isSuccess); });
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
    const QDateTime firstValidDate(QDate(1902, 9, 26), QTime(0, 0), QTimeZone::utc());
    for (const auto &descriptor : files.fileDescriptors) {
        const QString fileType = descriptor->fileInfo ? descriptor->fileInfo->fileType : QString();
        if (days > 0) {
            const QString dateText = descriptor->fileInfo ? descriptor->fileInfo->SiteAssessmentDate : QString();
            QDateTime date = QDateTime::fromString(dateText, Qt::ISODateWithMs);
            if (!date.isValid())
                date = QDateTime::fromString(dateText, Qt::ISODate);
            if (!date.isValid()) {
                Log(ltInfo, QStringLiteral("Site assessment date not read, file skipped: ") + descriptor->id);
                continue;
            }
            if (date.timeSpec() == Qt::LocalTime)
                date.setTimeZone(QTimeZone::utc());
            if (date < firstValidDate)
                continue;
            if (QDateTime::currentDateTime().secsTo(date) > days * 86400)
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
        errorString.clear();
        status = 0;
        if (!files.GetFile(descriptor->id, fileType, status, errorString)) {
            // The server answered, but with a file that does not read: the others still come.
            if (status == 200) {
                reportUnreadFile(descriptor->id,
                    errorString.isEmpty() ? QStringLiteral("the server's text is not a JSON object") : errorString);
                continue;
            }
            StageProgress(currentStage, errorString, false);
            return false;
        }
        fileIDs.append(descriptor->id);
        fileTypes.append(fileType);
        // The copy's own version where its answer names one: the list may be older than the copy.
        QString version = files.fileVersions.value(files.files.size() - 1);
        if (version.isEmpty() && descriptor->fileInfo)
            version = descriptor->fileInfo->lastUpdated;
        m_fetchedVersions.append(version);
    }
    return true;
}

void TVLXSyncThread::reportUnreadFile(const QString &fileID, const QString &reason)
{
    const QString company = fetchedCompanies.value(fileID);
    const QString name = company.isEmpty() ? fileID : company + QStringLiteral(" (") + fileID + QLatin1Char(')');
    const QString message
        = QStringLiteral("File not stored, it does not read: ") + name + QStringLiteral(": ") + reason;
    unreadOnDownload.append(TextToGuid(fileID));
    if (!notStoredInRun.contains(unreadOnDownload.last()))
        notStoredInRun.append(unreadOnDownload.last());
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
        std::optional<JsonValue> json = ParseJson(documents.at(index));
        if (!json || !json->isObject()) {
            reportUnreadFile(fileID, QStringLiteral("the server's text is not a JSON object"));
            continue;
        }
        readable.push_back({ fileID, std::move(*json), documents.at(index) });
    }
    // A file whose objects do not read rolls the transaction back; the others are stored again
    // without it.
    QStringList replacedValues;
    for (;;) {
        ReloadSettingsAndAnchor();
        const CurrentSelection selection;
        std::optional<size_t> failing;
        bool failed = false;
        QString reason;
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
            TIBF_UserExtension *anchor = objectStore->ObjectManager()->FindFirst<TIBF_UserExtension>();
            TVeltrinJsonDeserializer reader;
            reader.SetOnFindObject([this](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &id) {
                return DoFindObject(objectClass, id);
            });
            std::vector<TIBF_File *> received;
            for (size_t index = 0; index < readable.size(); ++index) {
                failing = index;
                auto *file
                    = static_cast<TIBF_File *>(reader.FromJson(readable[index].json, TIBF_File::staticClassInfo()));
                if (file == nullptr)
                    throw Error(QStringLiteral("the text holds no file"));
                if (anchor && anchor->TransferFiles().indexOf(file) < 0)
                    anchor->TransferFiles().append(file);
                objectStore->ObjectManager()->SaveOrUpdate(file);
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
        } catch (const std::exception &error) {
            failed = true;
            reason = QString::fromLocal8Bit(error.what());
        }
        if (!failed)
            break;
        ForgetLoadedObjects(selection);
        if (!failing) {
            errorString = reason;
            Log(ltExcept, QStringLiteral("Received files not stored: ") + errorString);
            StageProgress(currentStage, errorString, false);
            return false;
        }
        reportUnreadFile(readable[*failing].fileID, reason);
        readable.erase(readable.begin() + qsizetype(*failing));
    }
    replacedOnDownload.clear();
    ReportReplacedValues(replacedValues);
    // Only the stored files count as downloaded.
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
