// The application object's answers to the measures engine: the signed-in user and profile, the
// default lifetime, whether an item is a control, the hash of a recommended item, the programs'
// installed libraries and the photo folder.
#pragma once

#include "proposal/engine_application.h"

namespace kirn {

class TVOApplication;

class EngineApplicationAnswers : public EngineApplication {
public:
    explicit EngineApplicationAnswers(TVOApplication &application);

    QString UserID() const override;
    QString UserName() const override;
    const TVOUserData *UserProfile() const override;
    QString GetPhotoPath() const override;
    double DefaultLifetimeYears() const override;
    bool IsControl(const TIBF_AreaItem &item) const override;
    void UpdateHash(TIBF_AreaItem &item) const override;
    TMeasures *ProgramMeasures(const QUuid &programID) const override;
    const TFundingSources *ProgramFundingSources(const QUuid &programID) const override;

private:
    TVOApplication &m_application;
};

} // namespace kirn
