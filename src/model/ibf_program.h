// An energy-efficiency program as the server assigns it: permissions, class identifiers, value
// lists, measure library, funding sources, reports, lookup tables, logos, scripts, the expressions
// a new file's records start with, tax settings and option flags, mostly as JSON texts.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// The class body below must compile with this bare name when the header is included first, since
// ivf_organization.h follows only after the class. That include at the end gives users of Owner
// the full type. Owner is also the one member in the list marked NoSync; the others carry no such
// option, so a member added without it differs from Owner in this respect.
class TIVF_Organization;

// clang-format off
#define KIRN_MEMBERS_TIBF_Program(E) \
    E(VALUE, QString, ModulePermissions, Tracked, (DisplayName("ModulePermissions")), ()) \
    E(VALUE, QString, ValueListValues, Tracked, (DisplayName("ValueListValues")), ()) \
    E(REF, TIVF_Organization, Owner, FOwner, Tracked, (DisplayName("Owner")), (NoSync)) \
    E(VALUE, Nullable<bool>, IsMultiFamily, Tracked, (D, DisplayName("Is Multi Family")), ()) \
    E(VALUE, Nullable<QString>, MeasureLibrary, Tracked, (DisplayName("Measure Library")), ()) \
    E(VALUE, QString, Title, Tracked, (D, L, DisplayName("Title"), Required), ()) \
    E(VALUE, QString, ValueListOverrideManualEntries, Tracked, (Group("General"), DisplayName("Value List Override Manual Entries")), ()) \
    E(VALUE, QString, Description, Tracked, (D, L, DisplayName("Description")), ()) \
    E(VALUE, Nullable<QString>, FundingSources, Tracked, (DisplayName("Funding Source Library")), ()) \
    E(VALUE, Nullable<QString>, Reports, Tracked, (DisplayName("Reports")), ()) \
    E(VALUE, QString, ClassIdentifiers, Tracked, (DisplayName("ClassIdentifiers")), ()) \
    E(VALUE, Nullable<QString>, SignableDocuments, Tracked, (DisplayName("SignableDocuments")), ()) \
    E(VALUE, Nullable<bool>, UseFundingSourceFilteringForExistingItems, Tracked, (DisplayName("UseFundingSourceFilteringForExistingItems")), ()) \
    E(VALUE, Nullable<bool>, IsMultiInstallerMode, Tracked, (DisplayName("IsMultiInstallerMode")), ()) \
    E(VALUE, Nullable<bool>, UsesRecommendations, Tracked, (DisplayName("UsesRecommendations")), ()) \
    E(VALUE, Nullable<QString>, ClientInfoClassIDForNewFiles, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, BuildingInfoClassIDForNewFiles, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, FilterColumn, Tracked, (), ()) \
    E(VALUE, Nullable<double>, TaxInstallation, Tracked, (), ()) \
    E(VALUE, Nullable<double>, TaxMaterial, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, TaxInstallationExpression, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, TaxMaterialExpression, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, AllowedActionList, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, ProgramOptions, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, EnergySavingParameters, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, BuildingInfoFlags, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, ProgramLookupTables, Tracked, (), ()) \
    E(VALUE, Nullable<bool>, IsHideOperatingScheduleFunctionality, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, Logos, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsClientInfoForNewFiles5, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsBuildingInfoForNewFiles2, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsBuildingInfoForNewFiles3, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsBuildingInfoForNewFiles1, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsBuildingInfoForNewFiles4, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsBuildingInfoForNewFiles5, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsClientInfoForNewFiles2, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsClientInfoForNewFiles3, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsClientInfoForNewFiles1, Plain, (), ()) \
    E(VALUE, Nullable<QString>, SExpressionsClientInfoForNewFiles4, Plain, (), ()) \
    E(VALUE, Nullable<QString>, BuildingInfoScripts, Plain, (), ()) \
    E(VALUE, Nullable<QString>, AuditScriptItems, Plain, (), ()) \
    E(VALUE, Nullable<QString>, ClientInfoScripts, Plain, (), ()) \
    E(VALUE, Nullable<QString>, AreaItemScripts, Plain, (), ()) \
    E(VALUE, Nullable<QString>, ProjectInfoScripts, Plain, (), ())
// clang-format on

class TIBF_Program : public TBOBaseObject {
    // The members up to Logos are Tracked, while the numbered expression texts and the five script
    // texts after it are Plain, so the place where a new member belongs depends on which behaviour
    // it needs. The expression members are not in numeric order: client info 5 comes first, then
    // building info 2, 3, 1, 4, 5, then client info 2, 3, 1, 4. Look them up by name, not by
    // position. Each of the two groups has five, as many as the SExpressions slots of
    // TIBF_ProjectInfo. The flags are Nullable<bool>, so unset is a third state beside true and
    // false.
    KIRN_ENTITY(TIBF_Program, TBOBaseObject)
    KIRN_MEMBERS_TIBF_Program(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ivf_organization.h"
