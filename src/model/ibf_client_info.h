// The client record of a file: company, contact, phones, addresses and generic slots whose
// meaning the program's class mapping defines.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// clang-format off
#define KIRN_MEMBERS_TIBF_ClientInfo(E) \
    E(VALUE, Nullable<QString>, ClassIdentifier, Tracked, (DisplayName("Class Identifier"), DetailView(false), ListView(false)), ()) \
    E(VALUE, QString, Company, Tracked, (DisplayName("Company"), D, L, StringSize(100)), ()) \
    E(VALUE, QString, Title, Tracked, (DisplayName("Title"), D, StringSize(100)), ()) \
    E(VALUE, QString, FirstName, Tracked, (DisplayName("First Name"), D, L, StringSize(100)), ()) \
    E(VALUE, QString, LastName, Tracked, (DisplayName("Last Name"), D, L, StringSize(100)), ()) \
    E(VALUE, QString, PreferredName, Tracked, (DisplayName("Preferred Name"), D, L, StringSize(100)), ()) \
    E(VALUE, QString, PhoneCell, Tracked, (DisplayName("Cell Phone"), D, L, StringSize(100)), ()) \
    E(VALUE, QString, EmailPrimary, Tracked, (DisplayName("Primary Email"), D, L, StringSize(100)), ()) \
    E(VALUE, QString, EmailSecondary, Tracked, (DisplayName("Secondary Email"), D, StringSize(100)), ()) \
    E(VALUE, QString, PhoneBusiness, Tracked, (DisplayName("Business Phone"), D, L, StringSize(100)), ()) \
    E(VALUE, QString, PhoneHome, Tracked, (DisplayName("Home Phone"), D, StringSize(100)), ()) \
    E(VALUE, QString, PhoneFax, Tracked, (DisplayName("Fax"), D, L, StringSize(100)), ()) \
    E(VALUE, QString, WebAddress, Tracked, (DisplayName("Web Address"), D, StringSize(200)), ()) \
    E(VALUE, QString, StreetAddress1, Tracked, (DisplayName("Street Address 1"), D, StringSize(200)), ()) \
    E(VALUE, QString, StreetAddress2, Tracked, (DisplayName("Street Address 2"), D, StringSize(200)), ()) \
    E(VALUE, QString, SuiteOrUnit, Tracked, (DisplayName("Suite or Unit"), D, StringSize(100)), ()) \
    E(VALUE, QString, City, Tracked, (DisplayName("City"), D, StringSize(100)), ()) \
    E(VALUE, QString, State, Tracked, (DisplayName("State"), D, StringSize(100)), ()) \
    E(VALUE, QString, Zip, Tracked, (DisplayName("Zip"), D, StringSize(100)), ()) \
    E(VALUE, bool, MailingSameAsProperty, Tracked, (DisplayName("Mailing Same As Property"), D), ()) \
    E(VALUE, QString, MailingStreetAddress1, Tracked, (DisplayName("Mailing Street Address 1"), D, StringSize(200)), ()) \
    E(VALUE, QString, MailingStreetAddress2, Tracked, (DisplayName("Mailing Street Address 2"), D, StringSize(100)), ()) \
    E(VALUE, QString, MailingSuiteOrUnit, Tracked, (DisplayName("Mailing Suite or Unit"), D, StringSize(100)), ()) \
    E(VALUE, QString, MailingCity, Tracked, (DisplayName("Mailing City"), D, StringSize(100)), ()) \
    E(VALUE, QString, MailingState, Tracked, (DisplayName("Mailing State"), D, StringSize(100)), ()) \
    E(VALUE, QString, MailingZip, Tracked, (DisplayName("Mailing Zip"), D, StringSize(100)), ()) \
    E(VALUE, Nullable<QString>, DynamicVisibility, Tracked, (X), ()) \
    E(VALUE, Nullable<QString>, Notes, Plain, (X), ()) \
    E(SLOTS, SExpressions, 5, Plain, (), ()) \
    E(SLOTS, SUnlimited, 1, Tracked, (), ()) \
    E(SLOTS, S8000, 1, Tracked, (), ()) \
    E(SLOTS, S100, 50, Tracked, (), ()) \
    E(SLOTS, F, 30, Tracked, (), ()) \
    E(SLOTS, I, 30, Tracked, (), ()) \
    E(SLOTS, B, 30, Direct, (), ())
// clang-format on

class TIBF_ClientInfo : public TBOBaseObject {
    // The rows above are expanded here to declare the members and again in DescribeClass to
    // register them, so a new client field needs one row and no other edit in this class. The
    // SExpressions slots are Plain here, although TIBF_BuildingInfo and TIBF_AreaItem have them
    // Tracked. ClassIdentifier is nullable, so code that needs a usable name should call
    // GetClassIdentifier instead of reading the field.
    KIRN_ENTITY(TIBF_ClientInfo, TBOBaseObject)
    KIRN_MEMBERS_TIBF_ClientInfo(KIRN_DECLARE)

        public :
        // The class identifier, or "DefaultClientInfoMapping" when it is missing or empty.
        QString GetClassIdentifier() const override;
    // Built from the five SExpressions slots at each call and returned by value, so a change to
    // the returned list does not reach the slots. To change an expression, write its slot.
    QStringList GetSExpressions() const override;
    // Converted from the DynamicVisibility text column at each call. The class has no field for
    // the converted form, so there is no second copy to keep in step with the column.
    DynamicVisibilitiesPtr GetDynamicVisibilities() const override;
    // The counterpart of GetDynamicVisibilities: it turns the object into text and stores that
    // text through SetDynamicVisibility. It replaces the whole column, so a caller that wants to
    // change one entry has to pass the others along too.
    void SetDynamicVisibilities(const JSONDynamicVisibilities *value) override;
    // Adds no step to the base class's saving. The property and mailing addresses are separate
    // fields, and this override does not copy one to the other when MailingSameAsProperty is set.
    void OnSaving() override;
};

} // namespace kirn
