// A small model of classes for the mapper's own tests, shaped like the system's entities: a
// program and a building that files refer to, files that own areas (owning items) and a client
// record, an anchor whose list keeps its own column in the file table, a settings row with a list
// loaded together with it, a folder tree whose children come with their folder, and a base class
// with a derived one.
#pragma once

#include "platform/mapper/mapping_set.h"

#include <optional>

namespace mappertest {

using namespace kirn::mapper;

struct Thing {
    virtual ~Thing() = default;
    virtual QString className() const = 0;
    QUuid id;
};

template <typename T> struct LazyRef {
    T *object = nullptr;
    bool loaded = true;
    QUuid key;
    LazyLoader *loader = nullptr;
    const EntityClass *target = nullptr;

    T *get()
    {
        if (!loaded) {
            object = static_cast<T *>(static_cast<Thing *>(loader->loadReference(*target, key)));
            loaded = true;
        }
        return object;
    }
    void set(T *value)
    {
        object = value;
        loaded = true;
        key = {};
    }
};

template <typename T> struct LazyList {
    std::vector<T *> items;
    bool loaded = true;
    LazyLoader *loader = nullptr;
    const ListMapping *mapping = nullptr;

    std::vector<T *> &get(Thing *owner)
    {
        if (!loaded) {
            loaded = true;
            loader->loadList(owner, *mapping);
        }
        return items;
    }
};

struct Program : Thing {
    QString className() const override { return QStringLiteral("Program"); }
    QString name;
};

struct File;

struct Building : Thing {
    QString className() const override { return QStringLiteral("Building"); }
    QString name;
    LazyList<File> files;
};

struct ClientInfo : Thing {
    QString className() const override { return QStringLiteral("ClientInfo"); }
    std::optional<QString> note;
};

struct Area;

struct File : Thing {
    QString className() const override { return QStringLiteral("File"); }
    QString fileId;
    std::optional<qint64> count;
    LazyRef<Program> program;
    LazyRef<Building> building;
    LazyRef<ClientInfo> clientInfo;
    LazyList<Area> areas;
};

struct Item;

struct Area : Thing {
    QString className() const override { return QStringLiteral("Area"); }
    QString name;
    LazyRef<File> file;
    LazyList<Item> items;
};

struct Item : Thing {
    QString className() const override { return QStringLiteral("Item"); }
    QString name;
    std::optional<double> value;
    LazyRef<Area> area;
};

struct Anchor : Thing {
    QString className() const override { return QStringLiteral("Anchor"); }
    LazyList<File> transferFiles;
};

struct FileState : Thing {
    QString className() const override { return QStringLiteral("FileState"); }
    bool done = false;
};

struct Settings : Thing {
    QString className() const override { return QStringLiteral("Settings"); }
    QString url;
    LazyList<FileState> fileStates;
};

struct Folder : Thing {
    QString className() const override { return QStringLiteral("Folder"); }
    QString name;
    LazyRef<Folder> parent;
    LazyList<Folder> children; // not lazy
};

struct Organization : Thing {
    QString className() const override { return QStringLiteral("Organization"); }
    QString name;
};

struct BuildingOrganization : Organization {
    QString className() const override { return QStringLiteral("BuildingOrganization"); }
    QString businessType;
};

// The mapping of all of them, finalized.
const MappingSet &testMappings();

template <typename T> T *as(void *object)
{
    return static_cast<T *>(static_cast<Thing *>(object));
}

inline void *raw(Thing *object)
{
    return object;
}

} // namespace mappertest
