// Value lists in the store: which member of an entry holds a list's values, and the entry itself.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIVF_Organization;

// clang-format off
#define KIRN_MEMBERS_TIBF_ValueListMapping(E) \
    E(VALUE, QString, DataType, Tracked, (), ()) \
    E(VALUE, QString, ClassIdentifier, Tracked, (), ()) \
    E(VALUE, QString, ColumnName, Tracked, (), ())

// Properties in their order; the members are declared in another (see memberOrder).
#define KIRN_MEMBERS_TIBF_ValueList(E) \
    E(VALUE, QString, ClassIdentifier, Tracked, (), ()) \
    E(REF, TIVF_Organization, Organization, FOrganization, Ignored, (), (NoSync, NoJoinColumn)) \
    E(VALUE, QString, StringValue, Tracked, (), ()) \
    E(VALUE, Nullable<double>, FloatValue, Tracked, (), ()) \
    E(VALUE, Nullable<qint32>, IntegerValue, Tracked, (), ())
// clang-format on

class TIBF_ValueListMapping : public TBOBaseObject {
    KIRN_ENTITY(TIBF_ValueListMapping, TBOBaseObject)
    KIRN_MEMBERS_TIBF_ValueListMapping(KIRN_DECLARE)
};

// One entry of a value list. Assigning its organisation does nothing.
class TIBF_ValueList : public TBOBaseObject {
    KIRN_ENTITY(TIBF_ValueList, TBOBaseObject)
    KIRN_MEMBERS_TIBF_ValueList(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ivf_organization.h"
