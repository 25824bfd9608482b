// What the measures engine takes from the application object: the signed-in user and profile,
// the default lifetime, the class mappings, the programs' installed libraries and the photo folder. The program
// installs the application's answers at start; until then the defaults below answer, and tests install their own.
#pragma once

#include <QString>
#include <QUuid>

namespace kirn {

class TFundingSources;
class TIBF_AreaItem;
class TMeasures;
class TVOUserData;

class EngineApplication {
public:
    virtual ~EngineApplication() = default;

    // The signed-in user's identifier; empty when there is none.
    virtual QString UserID() const { return QString(); }
    // The signed-in user's name and profile; empty and none when there is none.
    virtual QString UserName() const { return QString(); }
    virtual const TVOUserData *UserProfile() const { return nullptr; }
    // The folder of the photos, created when missing.
    virtual QString GetPhotoPath() const;
    // The lifetime in years given to new transformations and of a proposal's savings.
    virtual double DefaultLifetimeYears() const { return 5.0; }
    // Whether the item's class mapping marks it as a control.
    virtual bool IsControl(const TIBF_AreaItem &) const { return false; }
    // Gives a recommended item of no area its hash and stamps as saving it would; the default
    // runs the item's own save hook.
    virtual void UpdateHash(TIBF_AreaItem &item) const;
    // The installed measure library and funding-source library of a program; none when the
    // program has none. Owned by the application until the programs are installed again.
    virtual TMeasures *ProgramMeasures(const QUuid &) const { return nullptr; }
    virtual const TFundingSources *ProgramFundingSources(const QUuid &) const { return nullptr; }
};

// The installed application, or the defaults.
const EngineApplication &GEngineApplication();
// Installing none restores the defaults; the caller keeps the object alive while it is installed.
void InstallEngineApplication(const EngineApplication *application);

} // namespace kirn
