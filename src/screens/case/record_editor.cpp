#include "screens/case/record_editor.h"

#include "app/dialog_service.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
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
    layout->setUpdatesEnabled(true);
    if (failure.isNull())
        return true;
    const QString message = QStringLiteral("Exception in CreateView: ") + failure;
    Log(ltExcept, message);
    GDialogService().ShowMessage(message);
    return false;
}

void CommitCaseRecordVisit(TVOApplication &application, bool notesAdded)
{
    application.UpdateHash(application.CurrentFile(), false, true);
    // The record's fields mark the file themselves when a person changes them; its notes do not.
    // A visit that changed nothing leaves the file unmarked.
    if (notesAdded)
        application.MarkCurrentFileAsChanged();
    application.SaveAnchor();
}

} // namespace kirn
