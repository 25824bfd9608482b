// An area of a file (a room, a floor, a zone of the site) with its dimensions, default operating
// schedule, identity across copies (CompareID), stage JSON, generic slots and the items in it.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// Element type of the AreaItems list. MappedBy{"FArea"} names the field in which an item refers
// back to its area; it is a string, so the compiler does not notice when that field is renamed in
// the item's rows.
class TIBF_AreaItem;
// Type of the _File reference, kept in FFile. The Areas list of TIBF_File names that same field in
// its MappedBy. The two headers include each other at their ends, so one class is still incomplete
// while the other is being defined, and this declaration is what lets the row name it.
class TIBF_File;

// clang-format off
#define KIRN_MEMBERS_TIBF_Area(E) \
    E(VALUE, QString, AreaType, Tracked, (DisplayName("Area Type"), D, L, Required, StringSize(100)), ()) \
    E(VALUE, QString, Name, Tracked, (DisplayName("Name"), D, L, Required, StringSize(100)), ()) \
    E(VALUE, QString, Description, Tracked, (DisplayName("Description"), D, L, StringSize(200)), ()) \
    E(VALUE, QString, Location, Tracked, (DisplayName("Location"), D, L, StringSize(100)), ()) \
    E(VALUE, Nullable<double>, Width, Tracked, (DisplayName("Width"), D, L), ()) \
    E(VALUE, Nullable<double>, Depth, Tracked, (DisplayName("Depth"), D, L), ()) \
    E(VALUE, Nullable<double>, Height, Tracked, (DisplayName("Height"), D, L), ()) \
    E(COMPUTED, Nullable<double>, SquareFeet, (DisplayName("Square Feet"), D, L)) \
    E(VALUE, Nullable<double>, ExistingWatts, Tracked, (DisplayName("ExistingWatts"), D, L), ()) \
    E(VALUE, Nullable<double>, Default_Operating_Schedule, Tracked, (DisplayName("Default Operating Schedule"), D, X), ()) \
    E(LIST, TIBF_AreaItem, AreaItems, FAreaItems, (DisplayName("Area Items"), D, L), (MappedBy{"FArea"})) \
    E(REF, TIBF_File, _File, FFile, Tracked, (DisplayName("File"), D, L), ()) \
    E(VALUE, DateTime, LastModifiedDate, Plain, (DisplayName("Last Modified Date"), X), ()) \
    E(VALUE, Nullable<QUuid>, CompareID, Tracked, (DisplayName("CompareID"), X), ()) \
    E(VALUE, QString, AreaStatus, Tracked, (DisplayName("Area Status"), Group("General"), X, StringSize(100)), ()) \
    E(VALUE, QString, OverrideEnergyReduction, Tracked, (DisplayName("Override Energy Reduction"), X), ()) \
    E(VALUE, QString, ProposedPowerDensity, Tracked, (DisplayName("Proposed Power Density"), X), ()) \
    E(VALUE, Nullable<qint32>, AreaCount, Tracked, (DisplayName("Area Count"), D, L, X), ()) \
    E(VALUE, QString, AreaNotes, Tracked, (DisplayName("Area Notes"), X), ()) \
    E(VALUE, Nullable<QString>, Configuration, Plain, (X), ()) \
    E(VALUE, Nullable<QString>, History, Plain, (X), ()) \
    E(VALUE, Nullable<QString>, AllowedClassMappingModule, Plain, (X), ()) \
    E(SLOTS, SUnlimited, 1, Tracked, (), ()) \
    E(SLOTS, S8000, 1, Tracked, (), ()) \
    E(SLOTS, S100, 10, Tracked, (), ()) \
    E(SLOTS, F, 10, Tracked, (), ()) \
    E(SLOTS, I, 10, Tracked, (), ()) \
    E(SLOTS, B, 10, Tracked, (), ()) \
    E(MEMBER, QString, FTags, ())
// clang-format on

class TIBF_Area : public TBOBaseObject {
    // The rows above are expanded twice: here with KIRN_DECLARE for the members, and in
    // DescribeClass with KIRN_DESCRIBE for their registration. A change to a row therefore reaches
    // both. SquareFeet is a COMPUTED row, worked out from FWidth and FDepth at each call, so there
    // is no stored area to keep in step.
    KIRN_ENTITY(TIBF_Area, TBOBaseObject)
    KIRN_MEMBERS_TIBF_Area(KIRN_DECLARE)

        public : void OnSaving() override;
};

} // namespace kirn

#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
