// The transfer records of the report resources: the user's organisation, the account
// configuration and a PDF document that the report page generated.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_TUserJSON(E) \
    E(QString, fullName) \
    E(QString, organization) \
    E(QString, organizationAddress) \
    E(QString, organizationCity) \
    E(QString, organizationState) \
    E(QString, organizationZip) \
    E(QString, auditorEmail) \
    E(QString, auditorPhone)

#define KIRN_JSON_MEMBERS_TConfigJSON(E) \
    E(QString, url) \
    E(QString, userName) \
    E(QString, pwd) \
    E(qint32, build) \
    E(QString, company)

#define KIRN_JSON_MEMBERS_TPDFDocumentDTO(E) \
    E(QString, identifier) \
    E(QString, pdf) \
    E(QString, documentType)
// clang-format on

class TUserJSON : public ReflectedObject {
    KIRN_JSON_MODEL(TUserJSON)
};

class TConfigJSON : public ReflectedObject {
    KIRN_JSON_MODEL(TConfigJSON)
};

class TPDFDocumentDTO : public ReflectedObject {
    KIRN_JSON_MODEL(TPDFDocumentDTO)
};

} // namespace kirn
