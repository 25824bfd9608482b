/*
 * Expands the JSON model macro once for each model type that the session, definition, file, photo,
 * e-mail and logo requests exchange with the server, and fills in e-mail attachments. A mail is
 * built by adding its attachments to the model first and then handing the whole model to
 * TVLXEmails::PutEmail, which sends it as one body.
 */
#include "sync/logo_models.h"
#include "sync/vlx_definition_models.h"
#include "sync/vlx_file_models.h"
#include "sync/vlx_token_models.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TVLXModel_TokenRequestCredentials)
KIRN_DEFINE_JSON_MODEL(TVLXModel_Token)

KIRN_DEFINE_JSON_MODEL(TVLXModel_ValueListMapping)
KIRN_DEFINE_JSON_MODEL(TVLXModel_MappingProperty)
KIRN_DEFINE_JSON_MODEL(TVLXModel_AreaItemClassMapping)
KIRN_DEFINE_JSON_MODEL(TVLXModel_AreaItemClassMappingModule)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ValueListItem)
KIRN_DEFINE_JSON_MODEL(TVLXModel_AreaItemTypeDescriptorWithCount)
KIRN_DEFINE_JSON_MODEL(TVLXModel_HashID)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ProgramDescriptor)

KIRN_DEFINE_JSON_MODEL(TVLXModel_UserAssignment)
KIRN_DEFINE_JSON_MODEL(TVLXModel_FileInfo)
KIRN_DEFINE_JSON_MODEL(TVLXModel_FileClientInfo)
KIRN_DEFINE_JSON_MODEL(TVLXModel_FileStatistics)
KIRN_DEFINE_JSON_MODEL(TVLXModel_PowerDensity)
KIRN_DEFINE_JSON_MODEL(TVLXModel_BuildingInfo)
KIRN_DEFINE_JSON_MODEL(TVLXModel_UtilityInfo)
KIRN_DEFINE_JSON_MODEL(TVLXModel_EnergyInfo)
KIRN_DEFINE_JSON_MODEL(TVLXModel_FileProposals)
KIRN_DEFINE_JSON_MODEL(TVLXModel_FileDocument)
KIRN_DEFINE_JSON_MODEL(TVLXModel_FileDescriptor)
KIRN_DEFINE_JSON_MODEL(TVLXModel_Photo)
KIRN_DEFINE_JSON_MODEL(TVLXModel_ActivityDto)
KIRN_DEFINE_JSON_MODEL(TVLXModel_EmailAttachment)
KIRN_DEFINE_JSON_MODEL(TVLXModel_Email)

KIRN_DEFINE_JSON_MODEL(JSONProgramLogo)
KIRN_DEFINE_JSON_MODEL(JSONProgramLogos)

void TVLXModel_Email::AddAttachment(
    const QString &attachmentType, const QString &attachmentFilename, const QString &data)
{
    // The list creates the element and it is filled in place. The data is stored as given, with no
    // encoding here, and a repeated file name simply adds another attachment. All three parameters
    // are strings, so the compiler does not notice swapped arguments.
    TVLXModel_EmailAttachment &added = attachments.appendNew();
    added.attachment = data;
    added.attachmentType = attachmentType;
    added.attachmentFilename = attachmentFilename;
}

} // namespace kirn
