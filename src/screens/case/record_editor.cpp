/*
 * Builds a record's editor form into a screen's layout, tracks whether a draft record was changed,
 * and commits the visit. For a draft, TakeShownState has to follow the filling of the form,
 * because IsFilledIn compares against that state.
 */
#include "screens/case/record_editor.h"

#include "app/dialog_service.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "orm/object_graph_writer.h"
#include "screens/editors/default_view_controller.h"

#include <QWidget>

namespace kirn {

bool CreateRecordView(TDefaultViewController &editor, QWidget *layout, TBOBaseObject *record, bool readOnly)
{
    editor.SetBusinessObject(record, false, nullptr, nullptr, QString());
    layout->setUpdatesEnabled(false);
    layout->setEnabled(!readOnly);
    QString failure;
    try {
        editor.CreateView(layout, nullptr, readOnly, true);
    } catch (const Error &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromStdString(error.what());
    }
    // Reached after a failure too, as both handlers only note the reason; otherwise the layout
    // would stay frozen.
    layout->setUpdatesEnabled(true);
    if (failure.isNull())
        return true;
    const QString message = QStringLiteral("Exception in CreateView: ") + failure;
    Log(ltExcept, message);
    GDialogService().ShowMessage(message);
    return false;
}

NewRecordDraft::NewRecordDraft() = default;
NewRecordDraft::~NewRecordDraft() = default;

void NewRecordDraft::TakeShownState()
{
    m_shown = m_record ? TVeltrinJsonSerializer().ToJsonUtf8(m_record.get()) : std::string();
}

bool NewRecordDraft::IsFilledIn() const
{
    // Compares serialized texts, so a value that was changed and then put back counts as no
    // change. Without a draft the answer is false.
    return m_record && TVeltrinJsonSerializer().ToJsonUtf8(m_record.get()) != m_shown;
}

void NewRecordDraft::Reset()
{
    m_record.reset();
    m_shown.clear();
}

void CommitCaseRecordVisit(TVOApplication &application, bool changed)
{
    // A visit that changed nothing neither stamps nor marks the file.
    if (changed) {
        application.UpdateHash(application.CurrentFile(), false, true);
        application.MarkCurrentFileAsChanged();
    }
    // Runs after the stamping, so that the new hashes are part of what is saved.
    application.SaveAnchor();
}

} // namespace kirn
