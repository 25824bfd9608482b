// The building a file refers to: an address, coordinates and the files that refer to it.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIBF_File;

// clang-format off
#define KIRN_MEMBERS_TIBF_Building(E) \
    E(VALUE, QString, GoogleAddress, Tracked, (DisplayName("Address"), D, L), ()) \
    E(LIST, TIBF_File, Files, FFiles, (DisplayName("Files"), D, L), (MappedBy{"FBuilding"}, NoRemove)) \
    E(VALUE, Nullable<double>, Longitude, Tracked, (DisplayName("Longitude"), D, L), ()) \
    E(VALUE, Nullable<double>, Latitude, Tracked, (DisplayName("Latitude"), D, L), ())
// clang-format on

class TIBF_Building : public TBOBaseObject {
    KIRN_ENTITY(TIBF_Building, TBOBaseObject)
    KIRN_MEMBERS_TIBF_Building(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ibf_file.h"
