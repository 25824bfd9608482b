// Services the entities use through a seam that tests and the application may replace: the object
// hash, the dynamic-visibility JSON model, the value-list lookup and messages to the user. The
// default computes the real hash and reads and writes the real visibility model; it knows no
// value list besides the temporary overrides and logs messages: the application installs the
// full value-list lookup and its message box.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kirn {

class TBOBaseObject;
class TIBF_Program;
class JSONDynamicVisibilities;

// Frees a visibility model through the installed services (the model's class is defined above
// the model library).
struct DynamicVisibilitiesDeleter {
    void operator()(JSONDynamicVisibilities *visibilities) const;
};
using DynamicVisibilitiesPtr = std::unique_ptr<JSONDynamicVisibilities, DynamicVisibilitiesDeleter>;

class ModelServices {
public:
    virtual ~ModelServices() = default;

    // The object hash (32 upper-case hexadecimal digits; empty for an area).
    virtual QString GetObjectHash(const TBOBaseObject &object) const;

    // A new, empty visibility model.
    virtual DynamicVisibilitiesPtr NewDynamicVisibilities() const;
    // The model read from JSON text; none for the JSON literal null or blanks only; raises for
    // text that is not the model's JSON.
    virtual DynamicVisibilitiesPtr ReadDynamicVisibilities(const QString &json) const;
    virtual QString WriteDynamicVisibilities(const JSONDynamicVisibilities &visibilities) const;
    // Frees a model made by the two operations above.
    virtual void FreeDynamicVisibilities(JSONDynamicVisibilities *visibilities) const;

    // The texts of a value list for the program (none allowed); may replace the flag that tells
    // whether typed values are accepted too.
    virtual QStringList GetValueListStrings(
        const TIBF_Program *program, const QString &valueListClassIdentifier, bool &isManualEntry) const;

    // Tells the user something the model layer found (the application shows a message box); the
    // default logs it.
    virtual void ShowMessage(const QString &message) const;
};

ModelServices &GModelServices();
// Installing none restores the default; the caller keeps ownership.
void InstallModelServices(ModelServices *services);

} // namespace kirn
