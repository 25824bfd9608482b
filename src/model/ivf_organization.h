// An organisation of the server and the information items it owns; stored and exchanged, but no
// screen or engine reads them.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// Named ahead because TIVF_Organization comes first and declares a list of these items in its
// body.
class TIVF_OrganizationInformationItem;

// clang-format off
#define KIRN_MEMBERS_TIVF_Organization(E) \
    E(VALUE, Nullable<qint32>, NumberOfAllowableSubOrganizations, Tracked, (DisplayName("Number of Allowable Sub Organizations")), ()) \
    E(VALUE, bool, AllowCreateOrganizations, Tracked, (DisplayName("Allow Create Organizations")), ()) \
    E(VALUE, QString, Name, Tracked, (D, L, DisplayName("Name"), Required), ()) \
    E(VALUE, QString, FedTaxID, Tracked, (D, L, Group("General"), DisplayName("Fed Tax ID")), ()) \
    E(VALUE, QString, Description, Tracked, (D, L, DisplayName("Description")), ()) \
    E(LIST, TIVF_OrganizationInformationItem, OrganizationInformationItems, FOrganizationInformationItems, (D, L, DisplayName("Organization Information Items")), (MappedBy{"FOrganization"})) \
    E(REF, TIVF_Organization, IsSubOrganizationOf, FIsSubOrganizationOf, Tracked, (DisplayName("Is Suborganization of")), ()) \
    E(VALUE, QString, StateTaxID, Tracked, (D, L, Group("General"), DisplayName("State Tax ID")), ())

// The OrganizationInformationItems list finds its items through this reference by the text
// "FOrganization", so the field and that MappedBy text have to be renamed together.
#define KIRN_MEMBERS_TIVF_OrganizationInformationItem(E) \
    E(REF, TIVF_Organization, Organization, FOrganization, Tracked, (DisplayName("Organization")), ())
// clang-format on

class TIVF_Organization : public TBOBaseObject {
    // IsSubOrganizationOf refers to this same class and leads upwards to the parent. No member
    // lists the suborganisations, so going down the tree means looking for organisations whose
    // reference points at this one.
    KIRN_ENTITY(TIVF_Organization, TBOBaseObject)
    KIRN_MEMBERS_TIVF_Organization(KIRN_DECLARE)
};

// Apart from what it inherits from TBOBaseObject, an item holds just the link to its organisation.
class TIVF_OrganizationInformationItem : public TBOBaseObject {
    KIRN_ENTITY(TIVF_OrganizationInformationItem, TBOBaseObject)
    KIRN_MEMBERS_TIVF_OrganizationInformationItem(KIRN_DECLARE)
};

} // namespace kirn
