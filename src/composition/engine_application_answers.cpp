/*
 * Answers the measures engine's questions by asking the application at each call. Nothing is kept
 * but a reference to the application object, so a change of user or settings shows in the next
 * answer. That object must therefore outlive this one.
 */
#include "composition/engine_application_answers.h"

#include "app/data_folders.h"
#include "app/vo_application.h"
#include "model/ibf_area_item.h"
#include "model/area_item_class_mapping_helper.h"
#include "model/vo_settings.h"

namespace kirn {

EngineApplicationAnswers::EngineApplicationAnswers(TVOApplication &application)
    : m_application(application)
{
}

QString EngineApplicationAnswers::UserID() const
{
    return m_application.GetUserID();
}

QString EngineApplicationAnswers::UserName() const
{
    // The application may have no settings; the user name is then empty, and UserProfile answers
    // null in the same case.
    const TVOSettings *settings = m_application.Settings();
    return settings ? settings->Username() : QString();
}

const TVOUserData *EngineApplicationAnswers::UserProfile() const
{
    const TVOSettings *settings = m_application.Settings();
    return settings ? settings->GetUserData() : nullptr;
}

QString EngineApplicationAnswers::GetPhotoPath() const
{
    // Without the qualifier the name would mean this method itself, and the call would never end.
    return kirn::GetPhotoPath();
}

double EngineApplicationAnswers::DefaultLifetimeYears() const
{
    return m_application.DefaultLifetimeYears;
}

bool EngineApplicationAnswers::IsControl(const TIBF_AreaItem &item) const
{
    // The mapping helper is used unchecked, so the application must have it before the engine
    // asks.
    return m_application.ClassMappingHelper->IsControl(item);
}

void EngineApplicationAnswers::UpdateHash(TIBF_AreaItem &item) const
{
    // The method is const only as to this object; the caller's item is handed on as changeable.
    m_application.UpdateHash(&item, true, false);
}

TMeasures *EngineApplicationAnswers::ProgramMeasures(const QUuid &programID) const
{
    return m_application.ProgramMeasures(programID);
}

const TFundingSources *EngineApplicationAnswers::ProgramFundingSources(const QUuid &programID) const
{
    return m_application.ProgramFundingSources(programID);
}

} // namespace kirn
