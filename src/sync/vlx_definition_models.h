// The server's library data as it travels: value-list types, the class-mapping groups of area
// items, the values of one value list, the catalog counts and hashes, and program descriptors.
#pragma once

#include "helpers/nullable.h"
#include "model/json/json_members.h"

namespace kirn {

// The member lists below name these classes as array elements.
class TVLXModel_AreaItemClassMapping;
class TVLXModel_MappingProperty;

// clang-format off
#define KIRN_JSON_MEMBERS_TVLXModel_ValueListMapping(E) \
    E(QString, ClassIdentifier, JsonKey("ClassIdentifier")) \
    E(QString, ColumnName, JsonKey("ColumnName")) \
    E(QString, DataType, JsonKey("DataType"))

// Each entry gives a type, a member name and, for names that begin with a capital, the JSON key
// spelled out. Renaming such a member leaves its key as it was, so the two have to be looked at
// together.
#define KIRN_JSON_MEMBERS_TVLXModel_MappingProperty(E) \
    E(QString, Name, JsonKey("Name")) \
    E(QString, ColumnName, JsonKey("ColumnName")) \
    E(QString, DataType, JsonKey("DataType")) \
    E(QString, DisplayGroup, JsonKey("DisplayGroup")) \
    E(QString, ValueListClassType, JsonKey("ValueListClassType")) \
    E(bool, AllowManualVLEntries, JsonKey("AllowManualVLEntries")) \
    E(bool, IsReadOnly, JsonKey("IsReadOnly"))

// The middle level of three: a module holds class mappings, and a class mapping holds its
// properties.
#define KIRN_JSON_MEMBERS_TVLXModel_AreaItemClassMapping(E) \
    E(QString, TargetType, JsonKey("TargetType")) \
    E(QString, ClassIdentifier, JsonKey("ClassIdentifier")) \
    E(QString, DisplayGroups, JsonKey("DisplayGroups")) \
    E(bool, IsControl, JsonKey("IsControl")) \
    E(JsonArray<TVLXModel_MappingProperty>, Properties, JsonKey("Properties"))

#define KIRN_JSON_MEMBERS_TVLXModel_AreaItemClassMappingModule(E) \
    E(QString, MappingModule, JsonKey("MappingModule")) \
    E(JsonArray<TVLXModel_AreaItemClassMapping>, ClassMappings, JsonKey("ClassMappings"))

// The two numbers are nullable, so a value that was not given stays distinct from a real 0. The
// text has no such distinction.
#define KIRN_JSON_MEMBERS_TVLXModel_ValueListItem(E) \
    E(QString, ClassIdentifier, JsonKey("ClassIdentifier")) \
    E(QString, organizationID) \
    E(QString, id) \
    E(QString, StringValue, JsonKey("StringValue")) \
    E(Nullable<double>, FloatValue, JsonKey("FloatValue")) \
    E(Nullable<qint32>, IntegerValue, JsonKey("IntegerValue"))

// One element of the list that GetAreaItemsCounts reads.
#define KIRN_JSON_MEMBERS_TVLXModel_AreaItemTypeDescriptorWithCount(E) \
    E(QString, typeName) \
    E(QString, name) \
    E(QString, tag) \
    E(QString, navigationItem) \
    E(qint32, count)

// An object with a single member; GetAreaItemListHash copies the text out and drops the object.
#define KIRN_JSON_MEMBERS_TVLXModel_HashID(E) \
    E(QString, hash)

// Describes a program without its content, which GetProgram fetches with the identifier as a
// TVLXModel_Program.
#define KIRN_JSON_MEMBERS_TVLXModel_ProgramDescriptor(E) \
    E(QString, id) \
    E(QString, title) \
    E(QString, description)
// clang-format on

class TVLXModel_ValueListMapping : public ReflectedObject {
    // The macro gets only the class name and finds the member list by it, so renaming a class
    // means renaming its list too.
    KIRN_JSON_MODEL(TVLXModel_ValueListMapping)
};

class TVLXModel_MappingProperty : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_MappingProperty)
};

// Element classes are defined before the classes that hold arrays of them: the property first,
// then this class, then the module.
class TVLXModel_AreaItemClassMapping : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_AreaItemClassMapping)
};

class TVLXModel_AreaItemClassMappingModule : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_AreaItemClassMappingModule)
};

class TVLXModel_ValueListItem : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ValueListItem)
};

class TVLXModel_AreaItemTypeDescriptorWithCount : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_AreaItemTypeDescriptorWithCount)
};

class TVLXModel_HashID : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_HashID)
};

class TVLXModel_ProgramDescriptor : public ReflectedObject {
    KIRN_JSON_MODEL(TVLXModel_ProgramDescriptor)
};

} // namespace kirn
