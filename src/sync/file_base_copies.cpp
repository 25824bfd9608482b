#include "sync/file_base_copies.h"

#include "model/ibf_file.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/vo_file_base_copy.h"
#include "orm/file_document.h"
#include "orm/json_value.h"
#include "orm/object_graph_merge.h"
#include "sync/collision_texts.h"

#include <nlohmann/json.hpp>

namespace kirn {

namespace {

using SentJson = nlohmann::json;

std::vector<ObjectMemberValue> sentValuesOf(const TVOFileBaseCopy &base)
{
    std::vector<ObjectMemberValue> values;
    const SentJson list = SentJson::parse(base.SentValues().valueOrDefault().toStdString(), nullptr, false);
    if (!list.is_array())
        return values;
    for (const SentJson &entry : list) {
        if (!entry.is_object())
            continue;
        const auto text = [&](const char *key) { return QString::fromStdString(entry.value(key, std::string())); };
        values.push_back({ text("objectType"), text("objectID"), text("member"), text("value") });
    }
    return values;
}

void setSentValues(TVOFileBaseCopy &base, const std::vector<ObjectMemberValue> &values)
{
    if (values.empty()) {
        base.SetSentValues(Nullable<QString>());
        return;
    }
    SentJson list = SentJson::array();
    for (const ObjectMemberValue &value : values)
        list.push_back({ { "objectType", value.objectType.toStdString() }, { "objectID", value.objectID.toStdString() },
            { "member", value.member.toStdString() }, { "value", value.value.toStdString() } });
    base.SetSentValues(QString::fromStdString(list.dump()));
}

bool sameMember(const ObjectMemberValue &a, const ObjectMemberValue &b)
{
    return a.objectType == b.objectType && a.objectID == b.objectID && a.member == b.member;
}

TVOFileBaseCopy &ensuredBaseCopy(const QUuid &fileID)
{
    if (TVOFileBaseCopy *found = BaseCopyOfFile(fileID))
        return *found;
    auto *base = new TVOFileBaseCopy;
    base->SetID(fileID);
    objectStore->ObjectManager()->VeltrinSaveWithID(base);
    return *base;
}

// No choice is pending against a new base.
void forgetChoice(TVOFileBaseCopy &base)
{
    base.SetServerCopy(QByteArray());
    base.SetServerCopyVersion(Nullable<QString>());
    base.SetCollidingValues(Nullable<QString>());
    base.SetChosenSide(Nullable<QString>());
}

void save(TVOFileBaseCopy &base)
{
    objectStore->ObjectManager()->SaveOrUpdate(&base);
}

std::optional<JsonValue> parsed(const QByteArray &document)
{
    std::optional<JsonValue> json = ParseJson(document);
    if (json && !json->isObject())
        json.reset();
    return json;
}

} // namespace

TVOFileBaseCopy *BaseCopyOfFile(const QUuid &fileID)
{
    return objectStore->ObjectManager()->Find<TVOFileBaseCopy>(fileID);
}

QStringList KeepDownloadedBaseCopy(TIBF_File &file, const QString &version, const QByteArray &document)
{
    TVOFileBaseCopy &base = ensuredBaseCopy(file.ID());
    QStringList notices;
    std::vector<ObjectMemberValue> sent = sentValuesOf(base);
    // The device's own upload coming back changes nothing of what it sent.
    if (!sent.empty() && base.ServerVersion() != version) {
        const QByteArray stored = DocumentOfFile(file);
        if (const std::optional<JsonValue> copy = parsed(stored)) {
            const ObjectGraphIndex index(*copy);
            notices = ReplacedValueNotices(file, index, sent);
            // What the copy no longer holds as sent is another's now.
            std::erase_if(sent, [&](const ObjectMemberValue &value) {
                return index.valueOf(value.objectType, value.objectID, value.member) != value.value;
            });
        }
    }
    base.SetServerVersion(version);
    base.SetDocument(document);
    forgetChoice(base);
    setSentValues(base, sent);
    save(base);
    return notices;
}

void KeepUploadedBaseCopy(const QUuid &fileID, const QString &version, const QByteArray &sent)
{
    TVOFileBaseCopy &base = ensuredBaseCopy(fileID);
    std::vector<ObjectMemberValue> values = sentValuesOf(base);
    const QByteArray previous = base.Document();
    const std::optional<JsonValue> now = parsed(sent);
    if (!previous.isEmpty() && now) {
        try {
            if (const std::optional<JsonValue> before = parsed(NormalizedFileDocument(previous))) {
                for (ObjectMemberValue &changed : ChangedValues(*before, *now)) {
                    std::erase_if(values, [&](const ObjectMemberValue &value) { return sameMember(value, changed); });
                    values.push_back(std::move(changed));
                }
            }
        } catch (const std::exception &) {
            // A base that no longer reads names nothing as sent; the copy accepted is the base now.
        }
    }
    base.SetServerVersion(version);
    base.SetDocument(sent);
    forgetChoice(base);
    setSentValues(base, values);
    save(base);
}

void RemoveBaseCopies(const QList<QUuid> &fileIDs)
{
    std::vector<TBOBaseObject *> removed;
    for (const QUuid &fileID : fileIDs)
        if (TVOFileBaseCopy *base = BaseCopyOfFile(fileID))
            removed.push_back(base);
    if (!removed.empty())
        objectStore->ObjectManager()->RemoveAll(removed);
}

} // namespace kirn
