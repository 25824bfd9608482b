/*
 * Keeps, per file, the server document that local edits are measured against, together with the
 * values and document digests this device has sent. A digest is noted before an upload goes out.
 * An accepted upload is compared with the old base to extend the list of sent values, and a
 * downloaded copy is compared with that list to find the values it replaced. Both paths then
 * install the new document as the base and clear the pending choice and the digests, so
 * comparisons must run before the base is overwritten.
 */
#include "sync/file_base_copies.h"

#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/reflection.h"
#include "model/value.h"
#include "model/vo_file_base_copy.h"
#include "orm/json_value.h"
#include "orm/object_graph.h"
#include "orm/object_graph_merge.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"
#include "sync/collision_texts.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>

namespace kirn {

namespace {

using SentJson = nlohmann::json;

std::vector<ObjectMemberValue> sentValuesOf(const TVOFileBaseCopy &base)
{
    std::vector<ObjectMemberValue> values;
    // Parsing with exceptions turned off gives a discarded value for unreadable text, which fails
    // the array test below and so counts as nothing sent.
    const SentJson list = SentJson::parse(base.SentValues().valueOrDefault().toStdString(), nullptr, false);
    if (!list.is_array())
        return values;
    for (const SentJson &entry : list) {
        if (!entry.is_object())
            continue;
        // A missing key reads as empty text. For "member" that has a meaning: an entry without a
        // member stands for the removal of the whole object.
        const auto text = [&](const char *key) { return QString::fromStdString(entry.value(key, std::string())); };
        values.push_back({ text("objectType"), text("objectID"), text("member"), text("value") });
    }
    return values;
}

void setSentValues(TVOFileBaseCopy &base, const std::vector<ObjectMemberValue> &values)
{
    // An empty list is stored as null rather than as the text "[]".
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

bool sameObject(const ObjectMemberValue &a, const ObjectMemberValue &b)
{
    return a.objectType == b.objectType && a.objectID == b.objectID;
}

// Whether the copy still holds what this device sent: the object removed, or the value as sent.
bool stillAsSent(const ObjectGraphIndex &copy, const ObjectMemberValue &sent)
{
    // A removal still stands as long as the copy does not hold the object again.
    if (sent.member.isEmpty())
        return !copy.holds(sent.objectType, sent.objectID);
    // The values are compared as text, so both must come from the same JSON writer; a number
    // written in another form would count as replaced.
    return copy.holds(sent.objectType, sent.objectID)
        && copy.valueOf(sent.objectType, sent.objectID, sent.member) == sent.value;
}

// The copies this device sent of the file whose answers it has not had, each by its SHA-256 digest
// in hexadecimal, the latest last.
QStringList copiesGoingOut(const TVOFileBaseCopy &base)
{
    // Hexadecimal digests contain no space, so a space can separate them. Skipping empty parts
    // makes an empty column an empty list instead of a list with one empty digest.
    return base.SentCopyHashes().valueOrDefault().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString digestOf(const QByteArray &document)
{
    return QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex());
}

TVOFileBaseCopy &ensuredBaseCopy(const QUuid &fileID)
{
    if (TVOFileBaseCopy *found = BaseCopyOfFile(fileID))
        return *found;
    // The base copy takes the file's own identifier as its key, which is how BaseCopyOfFile finds
    // it. A new one has no document yet, and KeepUploadedBaseCopy relies on that to recognise a
    // first upload.
    auto *base = new TVOFileBaseCopy;
    base->SetID(fileID);
    objectStore->ObjectManager()->VeltrinSaveWithID(base);
    return *base;
}

// No choice is pending against a new base, and no copy sent before it waits for its answer.
void forgetChoice(TVOFileBaseCopy &base)
{
    base.SetServerCopy(QByteArray());
    base.SetServerCopyVersion(Nullable<QString>());
    base.SetCollidingValues(Nullable<QString>());
    base.SetChosenSide(Nullable<QString>());
    base.SetSentCopyHashes(Nullable<QString>());
}

void save(TVOFileBaseCopy &base)
{
    objectStore->ObjectManager()->SaveOrUpdate(&base);
}

std::optional<JsonValue> parsed(const QByteArray &document)
{
    std::optional<JsonValue> json = ParseJson(document);
    // JSON whose top level is not an object, such as a list, cannot be a file document and is
    // treated like text that does not parse.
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
        // The file must already hold the downloaded copy here. It is written out again by this
        // device's serializer instead of using the server's text, so that its values compare with
        // the sent ones.
        const QByteArray stored = DocumentOfFile(file);
        if (const std::optional<JsonValue> copy = parsed(stored)) {
            const ObjectGraphIndex index(*copy);
            // The copy this one replaces names what is gone from it.
            const std::optional<JsonValue> previous = parsed(base.Document());
            const std::optional<ObjectGraphIndex> before
                = previous ? std::optional<ObjectGraphIndex>(std::in_place, *previous) : std::nullopt;
            // The notices need the full list of sent values, so they are made before the replaced
            // ones are erased from it.
            notices = ReplacedValueNotices(file, index, sent, before ? &*before : nullptr);
            // What the copy no longer holds as sent is another's now.
            std::erase_if(sent, [&](const ObjectMemberValue &value) { return !stillAsSent(index, value); });
        }
    }
    // The version and document are replaced only now, because the comparison above reads the old
    // ones.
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
    // Without an earlier document there is nothing to compare with, so a first upload adds no sent
    // values and simply becomes the base.
    if (!previous.isEmpty() && now) {
        try {
            // The old base may be the server's own text, so it is first rewritten as this device
            // writes it; otherwise mere differences in form would be listed as changes.
            if (const std::optional<JsonValue> before = parsed(NormalizedFileDocument(previous))) {
                for (ObjectMemberValue &changed : ChangedValues(*before, *now)) {
                    // A removal stands for every value of the object this device sent.
                    std::erase_if(values, [&](const ObjectMemberValue &value) {
                        // If a name was sent as "A" and is now "B", the "A" entry goes and "B" is
                        // added below, leaving one entry for that member.
                        return changed.member.isEmpty() ? sameObject(value, changed) : sameMember(value, changed);
                    });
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

void RememberCopyGoingOut(const QUuid &fileID, const QByteArray &document)
{
    TVOFileBaseCopy *base = BaseCopyOfFile(fileID);
    if (base == nullptr)
        return;
    QStringList digests = copiesGoingOut(*base);
    const QString digest = digestOf(document);
    // Sent again (a retry): kept already.
    if (digests.contains(digest))
        return;
    digests.append(digest);
    // The answers of older ones are long given up on.
    constexpr qsizetype kCopiesRemembered = 4;
    // With five digests, mid(1) drops the first, which is the oldest, and keeps the latest four.
    if (digests.size() > kCopiesRemembered)
        digests = digests.mid(digests.size() - kCopiesRemembered);
    base->SetSentCopyHashes(digests.join(QLatin1Char(' ')));
    // Stored before the copy goes out, and nothing else with it.
    objectStore->ObjectManager()->StoreColumns(base, { QStringLiteral("SENT_COPY_HASHES") });
}

void ForgetCopyGoingOut(const QUuid &fileID, const QByteArray &document)
{
    TVOFileBaseCopy *base = BaseCopyOfFile(fileID);
    if (base == nullptr)
        return;
    QStringList digests = copiesGoingOut(*base);
    if (digests.removeAll(digestOf(document)) == 0)
        return;
    base->SetSentCopyHashes(
        digests.isEmpty() ? Nullable<QString>() : Nullable<QString>(digests.join(QLatin1Char(' '))));
    save(*base);
}

bool IsCopyThisDeviceSent(const QUuid &fileID, const QByteArray &serverCopy)
{
    const TVOFileBaseCopy *base = BaseCopyOfFile(fileID);
    // The digest covers the exact bytes, so the same content with different spacing is not
    // recognised as this device's copy.
    return base != nullptr && copiesGoingOut(*base).contains(digestOf(serverCopy));
}

bool HasCopiesGoingOut(const QUuid &fileID)
{
    const TVOFileBaseCopy *base = BaseCopyOfFile(fileID);
    return base != nullptr && !copiesGoingOut(*base).isEmpty();
}

void RemoveBaseCopies(const QList<QUuid> &fileIDs)
{
    std::vector<TBOBaseObject *> removed;
    // Files without a base copy are passed over, so callers may list them too.
    for (const QUuid &fileID : fileIDs)
        if (TVOFileBaseCopy *base = BaseCopyOfFile(fileID))
            removed.push_back(base);
    if (!removed.empty())
        objectStore->ObjectManager()->RemoveAll(removed);
}

QByteArray DocumentOfFile(TIBF_File &file)
{
    TVeltrinJsonSerializer writer;
    const std::string text = writer.ToJsonUtf8(&file);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray NormalizedFileDocument(const QByteArray &document)
{
    const std::optional<JsonValue> json = parsed(document);
    if (!json)
        return QByteArray();
    ObjectGraph graph;
    TVeltrinJsonDeserializer reader;
    // Every object the text names becomes a fresh object of the graph, never one of the store.
    reader.SetOnFindObject([&graph](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &id) {
        std::unique_ptr<ReflectedObject> object = objectClass.createInstance();
        auto *entity = dynamic_cast<TBOBaseObject *>(object.get());
        if (entity == nullptr)
            return entity;
        // The key is set before the object is handed to the graph. The graph then owns it, which
        // keeps the returned pointer valid while the rest is read.
        objectClass.keyField()->setValue(*entity, Value::guid(TextToGuid(id)));
        graph.adopt(std::move(object));
        return entity;
    });
    graph.setRoot(reader.FromJson(*json, TIBF_File::staticClassInfo()));
    if (!graph.root())
        return QByteArray();
    // This is the same writer DocumentOfFile uses, which makes the two results comparable as text.
    TVeltrinJsonSerializer writer;
    const std::string text = writer.ToJsonUtf8(graph.root());
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace kirn
