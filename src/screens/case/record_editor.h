// The generated editor of a case record (client, project or building) as the case screens build
// it into their layout, and the commit of such a screen when it is left.
#pragma once

#include <memory>
#include <string>

class QWidget;

namespace kirn {

class TBOBaseObject;
class TDefaultViewController;
class TVOApplication;

// The record a screen shows for a file that holds none yet. It joins the file only when the visit
// put something into it: looking alone, and what the record's rules fill in meanwhile, add nothing
// to the file.
class NewRecordDraft {
public:
    NewRecordDraft();
    ~NewRecordDraft();
    // The record the file holds, else the draft (made on first use).
    template <typename Record> Record *Ensured(Record *held)
    {
        if (held)
            return held;
        if (!m_record)
            m_record = std::make_unique<Record>();
        return static_cast<Record *>(m_record.get());
    }
    bool IsDraft() const { return m_record != nullptr; }
    // What the draft holds once its form is filled: changes after this count as the visit's.
    void TakeShownState();
    // Whether the visit changed the draft since its form was filled.
    bool IsFilledIn() const;
    // Hands the draft over to the file.
    template <typename Record> Record *Release() { return static_cast<Record *>(m_record.release()); }
    void Reset();

private:
    std::unique_ptr<TBOBaseObject> m_record;
    std::string m_shown;
};

// Builds the record's form into the layout: enabled unless the file is read-only, then in view
// mode. A failure is not passed on (the presentation controller would be left between two
// screens): it is logged and shown as "Exception in CreateView: " with the reason, the layout
// stays without a form and the rest of the screen keeps working. False after a failure.
bool CreateRecordView(TDefaultViewController &editor, QWidget *layout, TBOBaseObject *record, bool readOnly);

// After the visit: when the person changed something, hashes and time stamps of the current file
// and its changed mark; then the commit.
void CommitCaseRecordVisit(TVOApplication &application, bool changed);

} // namespace kirn
