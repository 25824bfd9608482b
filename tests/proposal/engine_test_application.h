// The application's answers as the measures engine's tests give them: the user "U-7", a default
// lifetime of 5 years, the control classes, user profile, photo folder and program libraries the
// test sets (none of each unless set).
#pragma once

#include "model/ibf_area_item.h"
#include "model/json/funding_sources.h"
#include "model/json/measures.h"
#include "proposal/engine_application.h"

#include <QStringList>

#include <map>
#include <memory>

namespace kirn {

class TestEngineApplication : public EngineApplication {
public:
    TestEngineApplication() { InstallEngineApplication(this); }
    ~TestEngineApplication() override { InstallEngineApplication(nullptr); }
    TestEngineApplication(const TestEngineApplication &) = delete;
    TestEngineApplication &operator=(const TestEngineApplication &) = delete;

    QString UserID() const override { return QStringLiteral("U-7"); }
    QString UserName() const override { return userName; }
    const TVOUserData *UserProfile() const override { return userProfile; }
    QString GetPhotoPath() const override { return photoPath; }
    bool IsControl(const TIBF_AreaItem &item) const override { return controlClasses.contains(item.ClassIdentifier()); }
    TMeasures *ProgramMeasures(const QUuid &programID) const override
    {
        const auto found = programsMeasures.find(programID);
        return found == programsMeasures.end() ? nullptr : found->second.get();
    }
    const TFundingSources *ProgramFundingSources(const QUuid &programID) const override
    {
        const auto found = programsFundingSources.find(programID);
        return found == programsFundingSources.end() ? nullptr : found->second.get();
    }

    QStringList controlClasses;
    QString userName;
    const TVOUserData *userProfile = nullptr;
    QString photoPath;
    std::map<QUuid, std::unique_ptr<TMeasures>> programsMeasures;
    std::map<QUuid, std::unique_ptr<TFundingSources>> programsFundingSources;
};

} // namespace kirn
