// What the program's scripts work out to show a file: the states of its audit steps (the
// program's steps and the file's own), the texts of its own steps, the properties its scripts
// share and the device's layout switches. They are worked out anew
// at each look, so they live here, in memory only, and every screen reads them from here; the
// store keeps what the server sent and what the person changed. A worked-out value is read only
// while the stored text it was worked out from is still stored: when a synchronisation or a
// person's tap writes the column, the stored text counts until it is worked out again.
#pragma once

#include <QString>

namespace kirn {

class GlobalProperties;
class TIBF_File;
class TIBF_ToDo;
class TVOFileState;

// The file's audit-step data as shown: the worked-out text, else the stored column.
QString ShownAuditScriptData(const TIBF_File &file);
void ShowAuditScriptData(const TIBF_File &file, const QString &text);

// A to-do step's state as shown.
QString ShownAuditStepState(const TIBF_ToDo &toDo);
void ShowAuditStepState(const TIBF_ToDo &toDo, const QString &text);

// A to-do step's detail text and HTML text as shown.
QString ShownAuditStepDetailText(const TIBF_ToDo &toDo);
void ShowAuditStepDetailText(const TIBF_ToDo &toDo, const QString &text);
QString ShownAuditStepHTMLText(const TIBF_ToDo &toDo);
void ShowAuditStepHTMLText(const TIBF_ToDo &toDo, const QString &text);

// The file's global script properties as shown: what the state routines shared with each other.
QString ShownGlobalScriptProperties(const TIBF_File &file);
void ShowGlobalScriptProperties(const TIBF_File &file, const QString &text);
// What a routine run in reply to the person (a tap, an edit's rules) left in the shared
// properties: stored where it differs from what was shown, which it goes on from.
void StoreGlobalScriptProperties(TIBF_File *file, const GlobalProperties &properties);

// The device's layout configuration of the file as shown.
QString ShownDynamicUIConfiguration(const TVOFileState &state);
void ShowDynamicUIConfiguration(const TVOFileState &state, const QString &text);

// Forgets every worked-out value, as a new start of the program has none.
void ForgetShownScriptStates();

} // namespace kirn
