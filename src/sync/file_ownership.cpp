#include "sync/file_ownership.h"

#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/lazy_handles.h"
#include "model/local_database.h"
#include "model/reflection.h"
#include "orm/object_cloner.h"

#include <QSet>

#include <vector>

namespace kirn {

namespace {

// How a part hangs from its owner: in one of the owner's lists, whose members link back to it
// through the member `backReference`; or in a single member of the owner, which links to it.
struct OwnedLink {
    const ClassInfo *owner = nullptr;
    const ClassInfo *part = nullptr;
    QString backReference; // list parts
    const FieldInfo *ownerField = nullptr; // single parts
};

void collectLinks(const ClassInfo &owner, QSet<const ClassInfo *> &visited, std::vector<OwnedLink> &links)
{
    for (const FieldInfo *field : owner.fields()) {
        if (!TObjectCloner::IsOwnedPart(*field))
            continue;
        const ClassInfo *part = field->type().referencedClass();
        if (part == nullptr)
            continue;
        OwnedLink link { &owner, part, QString(), nullptr };
        if (const auto *many = field->GetCustomAttribute<ManyValuedAssociationAttribute>())
            link.backReference = many->mappedBy;
        else
            link.ownerField = field;
        links.push_back(link);
        if (!visited.contains(part)) {
            visited.insert(part);
            collectLinks(*part, visited, links);
        }
    }
}

const std::vector<OwnedLink> &ownedLinks()
{
    static const std::vector<OwnedLink> links = [] {
        std::vector<OwnedLink> collected;
        QSet<const ClassInfo *> visited;
        collectLinks(TIBF_File::staticClassInfo(), visited, collected);
        return collected;
    }();
    return links;
}

QUuid keyOf(TBOBaseObject &object)
{
    return object.GetClassInfo().keyOf(object);
}

// The key the reference points at, without loading it.
QUuid referencedKey(ReferenceBase &reference)
{
    if (!reference.isLoaded())
        return reference.pendingKey();
    TBOBaseObject *object = reference.loadedObject();
    return object ? keyOf(*object) : QUuid();
}

// The owner that holds the part, as the store links them; none when no owner does. An owner that
// holds its part in a member of its own is looked for in `likely` first, then among all owners.
TBOBaseObject *storedOwnerOf(TBOBaseObject &part, TBOBaseObject *likely)
{
    const ClassInfo &partClass = part.GetClassInfo();
    for (const OwnedLink &link : ownedLinks()) {
        if (!partClass.inheritsFrom(*link.part))
            continue;
        if (!link.backReference.isEmpty()) {
            const FieldInfo *back = partClass.FindField(link.backReference);
            ReferenceBase *reference = back ? back->reference(part) : nullptr;
            TBOBaseObject *owner = reference ? reference->object() : nullptr;
            if (owner && owner->GetClassInfo().inheritsFrom(*link.owner))
                return owner;
            continue;
        }
        // The owner holds the link: the owners that point at this part, if any.
        const QUuid key = keyOf(part);
        const auto holds = [&link, &key](TBOBaseObject &owner) {
            ReferenceBase *reference = link.ownerField->reference(owner);
            return reference && referencedKey(*reference) == key;
        };
        if (likely && likely->GetClassInfo().inheritsFrom(*link.owner) && holds(*likely))
            return likely;
        for (TBOBaseObject *owner : objectStore->ObjectManager()->FindAll(*link.owner)) {
            if (holds(*owner))
                return owner;
        }
    }
    return nullptr;
}

// "AreaItem" for a TIBF_AreaItem.
QString kindOf(TBOBaseObject &object)
{
    QString kind = object.GetClassInfo().name();
    if (kind.startsWith(QLatin1String("TIBF_")))
        kind = kind.mid(5);
    return kind;
}

QString nameOfStoredFile(TIBF_File &file)
{
    const QString id = GuidToText(file.ID()).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    const QString company = file.ClientInfo() ? file.ClientInfo()->Company() : QString();
    return company.isEmpty() ? id : company + QStringLiteral(" (") + id + QLatin1Char(')');
}

} // namespace

bool FileOwnership::IsOwnedClass(const ClassInfo &entityClass)
{
    for (const OwnedLink &link : ownedLinks()) {
        if (entityClass.inheritsFrom(*link.part))
            return true;
    }
    return false;
}

TBOBaseObject *FileOwnership::StoredOwnerFile(TBOBaseObject &object, TBOBaseObject *likelyFile)
{
    TBOBaseObject *current = &object;
    // Parts hang a few levels below their file (file, area, item, controlled item); a longer
    // chain is a loop of links.
    for (int depth = 0; depth < 16 && current; ++depth) {
        if (current->GetClassInfo().inheritsFrom(TIBF_File::staticClassInfo()))
            return current;
        current = storedOwnerOf(*current, likelyFile);
    }
    return nullptr;
}

void FileOwnership::StartFile(const QUuid &fileKey, const QString &fileName)
{
    m_file = fileKey;
    m_fileNames.insert(fileKey, fileName);
    m_storedFile = objectStore->ObjectManager()->Find(TIBF_File::staticClassInfo(), fileKey);
    // The file's own identifier is taken: a part that carries it is a second object of it.
    m_claims.insert(fileKey, fileKey);
}

void FileOwnership::FoundInStore(TBOBaseObject &object)
{
    if (!IsOwnedClass(object.GetClassInfo()))
        return;
    if (TBOBaseObject *owner = StoredOwnerFile(object, m_storedFile); owner && keyOf(*owner) != m_file)
        refuse(object, nameOfStoredFile(static_cast<TIBF_File &>(*owner)));
}

void FileOwnership::Read(TBOBaseObject &object)
{
    if (!IsOwnedClass(object.GetClassInfo()))
        return;
    const QUuid key = keyOf(object);
    if (const auto claimed = m_claims.constFind(key); claimed != m_claims.cend()) {
        if (*claimed != m_file)
            refuse(object, m_fileNames.value(*claimed));
        // Read twice, the second object would overwrite the first, which would be lost.
        throw Error(
            QStringLiteral("it uses the identifier %1 for two objects (%2)").arg(GuidToText(key), kindOf(object)));
    }
    m_claims.insert(key, m_file);
}

void FileOwnership::refuse(TBOBaseObject &object, const QString &ownerName) const
{
    throw Error(QStringLiteral("its %1 %2 belongs to the file %3 on this device")
                    .arg(kindOf(object), GuidToText(keyOf(object)), ownerName));
}

} // namespace kirn
