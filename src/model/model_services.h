// Services the entities use that live in libraries built on top of the model: the object hash
// and the dynamic-visibility JSON model. Those libraries install their implementation at start;
// the default hashes to the empty text and knows no visibility model.
#pragma once

#include <QString>

#include <memory>

namespace kirn {

class TBOBaseObject;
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

    // The object hash (32 upper-case hexadecimal digits).
    virtual QString GetObjectHash(const TBOBaseObject &object) const;

    // A new, empty visibility model.
    virtual DynamicVisibilitiesPtr NewDynamicVisibilities() const;
    // The model read from JSON text; none for the JSON literal null or blanks only; raises for
    // text that is not the model's JSON.
    virtual DynamicVisibilitiesPtr ReadDynamicVisibilities(const QString &json) const;
    virtual QString WriteDynamicVisibilities(const JSONDynamicVisibilities &visibilities) const;
    // Frees a model made by the two operations above.
    virtual void FreeDynamicVisibilities(JSONDynamicVisibilities *visibilities) const;
};

ModelServices &GModelServices();
// Installing none restores the default; the caller keeps ownership.
void InstallModelServices(ModelServices *services);

} // namespace kirn
