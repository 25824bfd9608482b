// The framework's user and organisation extensions (bases of the building model's anchor and
// organisation extension) and its error-log entry.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIVF_Organization;

// clang-format off
#define KIRN_MEMBERS_TIVF_OrganizationExtension(E) \
    E(REF, TIVF_Organization, OrganizationLink, FOrganizationLink, Tracked, (D, DisplayName("Organization")), ())

#define KIRN_MEMBERS_TIVF_ErrorLogEntry(E) \
    E(VALUE, DateTime, Date, Tracked, (D, L, Group("General"), DisplayName("Date")), ()) \
    E(VALUE, QString, ErrorSummary, Tracked, (D, L, Group("General"), DisplayName("Summary")), ()) \
    E(VALUE, QString, ErrorDetails, Tracked, (D, Group("General"), DisplayName("Details")), ())
// clang-format on

class TIVF_UserExtension : public TBOBaseObject {
    KIRN_ENTITY(TIVF_UserExtension, TBOBaseObject)
};

class TIVF_OrganizationExtension : public TBOBaseObject {
    KIRN_ENTITY(TIVF_OrganizationExtension, TBOBaseObject)
    KIRN_MEMBERS_TIVF_OrganizationExtension(KIRN_DECLARE)
};

class TIVF_ErrorLogEntry : public TBOBaseObject {
    KIRN_ENTITY(TIVF_ErrorLogEntry, TBOBaseObject)
    KIRN_MEMBERS_TIVF_ErrorLogEntry(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ivf_organization.h"
