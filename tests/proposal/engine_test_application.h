// The application's answers as the measures engine's tests give them: the user "U-7", a default
// lifetime of 5 years, no controls, and the program libraries the test installs.
#pragma once

#include "model/json/funding_sources.h"
#include "model/json/measures.h"
#include "proposal/engine_application.h"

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

    std::map<QUuid, std::unique_ptr<TMeasures>> programsMeasures;
    std::map<QUuid, std::unique_ptr<TFundingSources>> programsFundingSources;
};

} // namespace kirn
