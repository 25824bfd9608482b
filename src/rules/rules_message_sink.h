// Where the rules engine sends the few messages it shows the user (a value refused as a duplicate
// key while the dictionaries are filled). The program's sink shows them asynchronously; tests
// install one that records them.
#pragma once

#include <QString>

namespace kirn {

class RulesMessageSink {
public:
    virtual ~RulesMessageSink() = default;
    // Must not block: evaluation goes on after the call.
    virtual void ShowMessage(const QString &text) = 0;
};

// The installed sink, or the default one that shows a non-modal message box (only logs without a
// widget application).
RulesMessageSink &GetRulesMessageSink();
// Installs a sink the caller keeps alive; none restores the default.
void SetRulesMessageSink(RulesMessageSink *sink);

} // namespace kirn
