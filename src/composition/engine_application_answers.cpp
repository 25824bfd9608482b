#include "composition/engine_application_answers.h"

#include "app/vo_application.h"
#include "model/area_item_class_mapping_helper.h"

namespace kirn {

EngineApplicationAnswers::EngineApplicationAnswers(const TVOApplication &application)
    : m_application(application)
{
}

QString EngineApplicationAnswers::UserID() const
{
    return m_application.GetUserID();
}

double EngineApplicationAnswers::DefaultLifetimeYears() const
{
    return m_application.DefaultLifetimeYears;
}

bool EngineApplicationAnswers::IsControl(const TIBF_AreaItem &item) const
{
    return m_application.ClassMappingHelper->IsControl(item);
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
