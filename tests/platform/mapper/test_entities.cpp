/*
 * Builds the mapping of the test classes by hand. Small template helpers turn pointers to members
 * into accessors that work on untyped object pointers, and buildMappings() collects them class by
 * class before finalizing the set. Classes refer to each other by name, so a class may name a
 * target that is added later. testMappings() builds the set on first use and hands the same one to
 * every caller.
 */
#include "test_entities.h"

#include <memory>

namespace mappertest {

namespace {

ColumnSchema column(const QString &name, SqlType type, const QString &declared, bool required)
{
    ColumnSchema result;
    result.name = name;
    result.type = type;
    result.declaredType = declared;
    result.required = required;
    return result;
}

// Maps a QString that must have a value. The column takes the upper-case name, so "FileNumber"
// becomes "FILENUMBER". The object pointer is cast back through Thing before it becomes C, as in
// as(). Writing a null or another kind of value makes std::get throw std::bad_variant_access.
template <typename C> FieldMapping text(const QString &name, QString C::*member)
{
    return { name, column(name.toUpper(), SqlType::Text, QStringLiteral("VARCHAR(100)"), true),
        [member](const void *object) -> SqlValue {
            return static_cast<const C *>(static_cast<const Thing *>(object))->*member;
        },
        [member](void *object, const SqlValue &value) { as<C>(object)->*member = std::get<QString>(value); } };
}

// An empty optional is read as a null SqlValue and a null is written back as an empty optional, so
// a missing text stays distinct from an empty one.
template <typename C> FieldMapping optionalText(const QString &name, std::optional<QString> C::*member)
{
    return { name, column(name.toUpper(), SqlType::Text, QStringLiteral("VARCHAR(100)"), false),
        [member](const void *object) -> SqlValue {
            const auto &value = static_cast<const C *>(static_cast<const Thing *>(object))->*member;
            return value ? SqlValue(*value) : SqlValue();
        },
        [member](void *object, const SqlValue &value) {
            as<C>(object)->*member = isNull(value) ? std::nullopt : std::optional<QString>(std::get<QString>(value));
        } };
}

template <typename C> FieldMapping optionalInteger(const QString &name, std::optional<qint64> C::*member)
{
    return { name, column(name.toUpper(), SqlType::Integer, QStringLiteral("INTEGER"), false),
        [member](const void *object) -> SqlValue {
            const auto &value = static_cast<const C *>(static_cast<const Thing *>(object))->*member;
            return value ? SqlValue(*value) : SqlValue();
        },
        [member](void *object, const SqlValue &value) {
            as<C>(object)->*member = isNull(value) ? std::nullopt : std::optional<qint64>(std::get<qint64>(value));
        } };
}

// Once null is ruled out, the value must hold a double: std::get does not convert, so a qint64
// would throw here.
template <typename C> FieldMapping optionalReal(const QString &name, std::optional<double> C::*member)
{
    return { name, column(name.toUpper(), SqlType::Real, QStringLiteral("FLOAT"), false),
        [member](const void *object) -> SqlValue {
            const auto &value = static_cast<const C *>(static_cast<const Thing *>(object))->*member;
            return value ? SqlValue(*value) : SqlValue();
        },
        [member](void *object, const SqlValue &value) {
            as<C>(object)->*member = isNull(value) ? std::nullopt : std::optional<double>(std::get<double>(value));
        } };
}

// A bool travels as a qint64, 1 for true and 0 for false. On the way back any number other than 0
// counts as true, so 2 would be read as true and saved again as 1.
template <typename C> FieldMapping boolean(const QString &name, bool C::*member)
{
    return { name, column(name.toUpper(), SqlType::Integer, QStringLiteral("BIT"), true),
        [member](const void *object) -> SqlValue {
            return qint64(static_cast<const C *>(static_cast<const Thing *>(object))->*member ? 1 : 0);
        },
        [member](void *object, const SqlValue &value) { as<C>(object)->*member = std::get<qint64>(value) != 0; } };
}

// Maps a LazyRef of C that points to a T. Of the column only the name is set here; its other
// properties keep their defaults.
template <typename C, typename T>
ReferenceMapping reference(const QString &name, const QString &columnName, const QString &target, LazyRef<T> C::*member,
    bool cascadeRemove = false)
{
    ReferenceMapping mapping;
    mapping.memberName = name;
    mapping.column.name = columnName;
    mapping.targetClass = target;
    mapping.cascadeRemove = cascadeRemove;
    // Reports the state as it is and never loads: for an unloaded reference the object is null and
    // the key says what it refers to. Going through LazyRef::get() instead would fetch the target
    // just by looking.
    mapping.read = [member](const void *object) {
        const LazyRef<T> &ref = static_cast<const C *>(static_cast<const Thing *>(object))->*member;
        return ReferenceState { ref.loaded, ref.object ? static_cast<Thing *>(ref.object) : nullptr, ref.key };
    };
    // A null target is fine: the casts keep it null, and set() then marks the reference as loaded
    // with an empty key.
    mapping.setObject = [member](void *object, void *target) { (as<C>(object)->*member).set(as<T>(target)); };
    // Puts the reference into its unloaded state, from which LazyRef::get() later asks the loader
    // for the object. Only the addresses of the loader and the target class are kept, so both must
    // outlive any later get().
    mapping.setKey = [member](void *object, const QUuid &key, LazyLoader *loader, const EntityClass &targetClass) {
        LazyRef<T> &ref = as<C>(object)->*member;
        ref.object = nullptr;
        ref.loaded = false;
        ref.key = key;
        ref.loader = loader;
        ref.target = &targetClass;
    };
    return mapping;
}

// Maps a LazyList of C. The calls below link the children in one of two ways: mappedBy names the
// child's reference back to the owner, or childColumn names a column for a list the child has no
// member for. The other one is left empty.
template <typename C, typename T>
ListMapping list(const QString &name, const QString &target, LazyList<T> C::*member, const QString &mappedBy,
    const QString &childColumn, bool cascadeRemove = true, bool lazy = true)
{
    ListMapping mapping;
    mapping.memberName = name;
    mapping.targetClass = target;
    mapping.mappedBy = mappedBy;
    mapping.childColumn = childColumn;
    mapping.cascadeRemove = cascadeRemove;
    mapping.lazy = lazy;
    // Needed beside items, because an unloaded list is emptied and would otherwise look just like
    // a loaded list without entries.
    mapping.isLoaded = [member](const void *object) {
        return (static_cast<const C *>(static_cast<const Thing *>(object))->*member).loaded;
    };
    mapping.items = [member](const void *object) {
        const LazyList<T> &list = static_cast<const C *>(static_cast<const Thing *>(object))->*member;
        return std::vector<void *>(list.items.begin(), list.items.end());
    };
    // Replaces the old entries and keeps the given order. Marking the list as loaded stops
    // LazyList::get() from asking the loader again.
    mapping.setItems = [member](void *object, const std::vector<void *> &items) {
        LazyList<T> &list = as<C>(object)->*member;
        list.items.clear();
        for (void *item : items)
            list.items.push_back(as<T>(item));
        list.loaded = true;
    };
    // The list keeps the address of the mapping, not a copy, so the ListMapping passed in must
    // stay in place until the list has been loaded.
    mapping.setUnloaded = [member](void *object, LazyLoader *loader, const ListMapping &self) {
        LazyList<T> &list = as<C>(object)->*member;
        list.items.clear();
        list.loaded = false;
        list.loader = loader;
        list.mapping = &self;
    };
    return mapping;
}

// Starts a class without fields or links. A class without a parent gets its key column, "Program"
// giving "Program_ID", and the accessors for the key. A derived class leaves these unset and only
// names its parent.
template <typename C> EntityClass entity(const QString &name, const QString &table, const QString &parent = {})
{
    EntityClass result;
    result.name = name;
    result.tableName = table;
    result.parentName = parent;
    if (parent.isEmpty()) {
        result.keyColumn = name + QStringLiteral("_ID");
        result.readKey = [](const void *object) { return static_cast<const Thing *>(object)->id; };
        result.writeKey = [](void *object, const QUuid &key) { static_cast<Thing *>(object)->id = key; };
    }
    // Objects leave as a Thing pointer turned into void, which is what the accessors cast back
    // from. Deleting through Thing works for each class because its destructor is virtual.
    result.create = []() -> void * { return static_cast<Thing *>(new C); };
    result.destroy = [](void *object) { delete static_cast<Thing *>(object); };
    return result;
}

// Each class is filled completely before addClass(), since it is moved into the set and the local
// variable must not be used afterwards.
MappingSet *buildMappings()
{
    auto *mappings = new MappingSet;

    EntityClass program = entity<Program>(QStringLiteral("Program"), QStringLiteral("PROGRAM"));
    program.fields.push_back(text(QStringLiteral("Name"), &Program::name));
    mappings->addClass(std::move(program));

    EntityClass building = entity<Building>(QStringLiteral("Building"), QStringLiteral("BUILDING"));
    building.fields.push_back(text(QStringLiteral("Name"), &Building::name));
    // The last argument turns cascadeRemove off, which list() otherwise turns on: files refer to a
    // building but are not owned by it.
    building.lists.push_back(
        list(QStringLiteral("Files"), QStringLiteral("File"), &Building::files, QStringLiteral("Building"), {}, false));
    mappings->addClass(std::move(building));

    EntityClass client = entity<ClientInfo>(QStringLiteral("ClientInfo"), QStringLiteral("CLIENT_INFO"));
    client.fields.push_back(optionalText(QStringLiteral("Note"), &ClientInfo::note));
    mappings->addClass(std::move(client));

    EntityClass file = entity<File>(QStringLiteral("File"), QStringLiteral("FILE"));
    // The mapped name differs from the C++ member: FileNumber is stored in fileId.
    file.fields.push_back(text(QStringLiteral("FileNumber"), &File::fileId));
    file.fields.push_back(optionalInteger(QStringLiteral("Count"), &File::count));
    file.references.push_back(reference(
        QStringLiteral("Program"), QStringLiteral("File_Program_ID"), QStringLiteral("Program"), &File::program));
    file.references.push_back(reference(
        QStringLiteral("Building"), QStringLiteral("File_Building_ID"), QStringLiteral("Building"), &File::building));
    // The only reference here with cascadeRemove set, as the client record belongs to its file.
    file.references.push_back(reference(QStringLiteral("ClientInfo"), QStringLiteral("File_ClientInfo_ID"),
        QStringLiteral("ClientInfo"), &File::clientInfo, true));
    file.lists.push_back(
        list(QStringLiteral("Areas"), QStringLiteral("Area"), &File::areas, QStringLiteral("File"), {}));
    mappings->addClass(std::move(file));

    EntityClass area = entity<Area>(QStringLiteral("Area"), QStringLiteral("AREA"));
    area.fields.push_back(text(QStringLiteral("Name"), &Area::name));
    area.references.push_back(
        reference(QStringLiteral("File"), QStringLiteral("Area_File_ID"), QStringLiteral("File"), &Area::file));
    area.lists.push_back(
        list(QStringLiteral("Items"), QStringLiteral("Item"), &Area::items, QStringLiteral("Area"), {}));
    mappings->addClass(std::move(area));

    EntityClass item = entity<Item>(QStringLiteral("Item"), QStringLiteral("ITEM"));
    item.fields.push_back(text(QStringLiteral("Name"), &Item::name));
    item.fields.push_back(optionalReal(QStringLiteral("Value"), &Item::value));
    item.references.push_back(
        reference(QStringLiteral("Area"), QStringLiteral("Item_Area_ID"), QStringLiteral("Area"), &Item::area));
    mappings->addClass(std::move(item));

    EntityClass anchor = entity<Anchor>(QStringLiteral("Anchor"), QStringLiteral("ANCHOR"));
    // File has no reference back to Anchor, so mappedBy stays empty and the link lives in a column
    // of its own.
    anchor.lists.push_back(list(QStringLiteral("TransferFiles"), QStringLiteral("File"), &Anchor::transferFiles, {},
        QStringLiteral("LIST_Anchor_TransferFiles_ID")));
    mappings->addClass(std::move(anchor));

    EntityClass fileState = entity<FileState>(QStringLiteral("FileState"), QStringLiteral("FILE_STATE"));
    fileState.fields.push_back(boolean(QStringLiteral("Done"), &FileState::done));
    mappings->addClass(std::move(fileState));

    EntityClass settings = entity<Settings>(QStringLiteral("Settings"), QStringLiteral("SETTINGS"));
    settings.fields.push_back(text(QStringLiteral("Url"), &Settings::url));
    // The two flags keep cascadeRemove on and turn lazy off. FileState has no member for its
    // owner, so this list is linked by column too.
    settings.lists.push_back(list(QStringLiteral("FileStates"), QStringLiteral("FileState"), &Settings::fileStates, {},
        QStringLiteral("LIST_FileState_States_ID"), true, false));
    mappings->addClass(std::move(settings));

    EntityClass folder = entity<Folder>(QStringLiteral("Folder"), QStringLiteral("FOLDER"));
    folder.fields.push_back(text(QStringLiteral("Name"), &Folder::name));
    // Folder refers to itself: Parent is the reference upwards, and Children below names it in
    // mappedBy, so both describe the same link.
    folder.references.push_back(reference(
        QStringLiteral("Parent"), QStringLiteral("Folder_Parent_ID"), QStringLiteral("Folder"), &Folder::parent));
    folder.lists.push_back(list(QStringLiteral("Children"), QStringLiteral("Folder"), &Folder::children,
        QStringLiteral("Parent"), {}, true, false));
    mappings->addClass(std::move(folder));

    EntityClass organization = entity<Organization>(QStringLiteral("Organization"), QStringLiteral("ORGANIZATION"));
    organization.fields.push_back(text(QStringLiteral("Name"), &Organization::name));
    mappings->addClass(std::move(organization));

    // Passing a parent makes this a derived class. Only its own field is added, since Name is
    // already mapped by Organization.
    EntityClass buildingOrganization = entity<BuildingOrganization>(QStringLiteral("BuildingOrganization"),
        QStringLiteral("BUILDING_ORGANIZATION"), QStringLiteral("Organization"));
    buildingOrganization.fields.push_back(text(QStringLiteral("BusinessType"), &BuildingOrganization::businessType));
    mappings->addClass(std::move(buildingOrganization));

    // Comes last, when every class is in the set. The callback finds the mapping of an object by
    // its actual class, because className() is virtual: a BuildingOrganization held as an
    // Organization still gives its own mapping. It captures the plain pointer, so the set must not
    // move or be freed while the callback can run.
    mappings->finalize([mappings](const void *object) {
        return mappings->findClass(static_cast<const Thing *>(object)->className());
    });
    return mappings;
}

} // namespace

const MappingSet &testMappings()
{
    // Built once, on the first call, and kept until the program ends, so references and the
    // mapping addresses held by lazy members stay valid throughout the tests.
    static const std::unique_ptr<MappingSet> mappings(buildMappings());
    return *mappings;
}

} // namespace mappertest
