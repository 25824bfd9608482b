// The generated editor of a case record (client, project or building) as the case screens build
// it into their layout, and the commit of such a screen when it is left.
#pragma once

class QWidget;

namespace kirn {

class TBOBaseObject;
class TDefaultViewController;
class TVOApplication;

// Builds the record's form into the layout: enabled unless the file is read-only, then in view
// mode. A failure is not passed on (the presentation controller would be left between two
// screens): it is logged and shown as "Exception in CreateView: " with the reason, the layout
// stays without a form and the rest of the screen keeps working. False after a failure.
bool CreateRecordView(TDefaultViewController &editor, QWidget *layout, TBOBaseObject *record, bool readOnly);

// After the visit: hashes and time stamps of the current file, its changed mark when notes were
// added, the commit.
void CommitCaseRecordVisit(TVOApplication &application, bool notesAdded);

} // namespace kirn
