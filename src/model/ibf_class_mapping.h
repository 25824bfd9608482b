// The definitions the server gives for all programs: class-mapping modules, the class mapping of
// each class identifier and its mapped properties (which generic column holds what).
#pragma once

#include "model/class_builder.h"

namespace kirn {

// Declared ahead because the module class comes first in this header, yet its list names the
// mapping class defined after it.
class TIBF_AreaItemClassMapping;
// Needed for the same reason by the Properties list of the mapping class.
class TIBF_MappingProperty;

// clang-format off
#define KIRN_MEMBERS_TIBF_AreaItemClassMappingModule(E) \
    E(VALUE, QString, MappingModule, Tracked, (), ()) \
    E(LIST, TIBF_AreaItemClassMapping, ClassMappings, FClassMappings, (), ())

// TargetType and ControllableClassIdentifiers can be null, so a reader has to allow for a missing
// value as well as an empty text.
#define KIRN_MEMBERS_TIBF_AreaItemClassMapping(E) \
    E(VALUE, QString, DisplayGroups, Tracked, (), ()) \
    E(VALUE, QString, ClassIdentifier, Tracked, (), ()) \
    E(VALUE, bool, IsControl, Tracked, (), ()) \
    E(LIST, TIBF_MappingProperty, Properties, FProperties, (), ()) \
    E(VALUE, Nullable<QString>, TargetType, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, ControllableClassIdentifiers, Tracked, (), ())

// IsReadOnly and IsExcludeFromHash have three states, true, false and not set;
// AllowManualVLEntries has just two.
#define KIRN_MEMBERS_TIBF_MappingProperty(E) \
    E(VALUE, bool, AllowManualVLEntries, Tracked, (), ()) \
    E(VALUE, QString, Name, Tracked, (), (Column{"Name", 500})) \
    E(VALUE, QString, ValueListClassType, Tracked, (), ()) \
    E(VALUE, QString, DataType, Tracked, (), ()) \
    E(VALUE, QString, ColumnName, Tracked, (), ()) \
    E(VALUE, QString, DisplayGroup, Tracked, (), ()) \
    E(VALUE, Nullable<bool>, IsReadOnly, Tracked, (), ()) \
    E(VALUE, Nullable<bool>, IsExcludeFromHash, Tracked, (), ())
// clang-format on

class TIBF_AreaItemClassMappingModule : public TBOBaseObject {
    // Neither list in this header names a MappedBy field, and the element classes have no
    // reference row back, so navigation runs downwards: module, mapping, property.
    KIRN_ENTITY(TIBF_AreaItemClassMappingModule, TBOBaseObject)
    KIRN_MEMBERS_TIBF_AreaItemClassMappingModule(KIRN_DECLARE)
};

class TIBF_AreaItemClassMapping : public TBOBaseObject {
    KIRN_ENTITY(TIBF_AreaItemClassMapping, TBOBaseObject)
    KIRN_MEMBERS_TIBF_AreaItemClassMapping(KIRN_DECLARE)
};

class TIBF_MappingProperty : public TBOBaseObject {
    KIRN_ENTITY(TIBF_MappingProperty, TBOBaseObject)
    KIRN_MEMBERS_TIBF_MappingProperty(KIRN_DECLARE)
};

} // namespace kirn
