// The model's services as the running program gives them: the value lists of the program, the
// catalog or a temporary override, and messages shown to the user in a message box.
#pragma once

#include "model/model_services.h"

namespace kirn {

class ApplicationModelServices : public ModelServices {
public:
    QStringList GetValueListStrings(
        const TIBF_Program *program, const QString &valueListClassIdentifier, bool &isManualEntry) const override;
    void ShowMessage(const QString &message) const override;
};

} // namespace kirn
