/*
 * Works through a list of file ids as a chain of dialogs. AskWhichCopyToKeep puts the ids and the
 * collected outcome lines into shared storage, and AskNext takes ids off the front until it finds
 * a file that still needs an answer. The dialog's callback hands the button to Answer, which
 * stores the choice and words the outcome, then calls AskNext again. When the list runs out,
 * onDone receives the lines. HasServerCopyForChoice decides between a choice by value and one for
 * the whole file.
 */
#include "screens/case/copy_choice.h"

#include "app/dialog_service.h"
#include "app/file_conflict_marks.h"
#include "app/guarded_call.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "sync/merged_copy.h"

#include <memory>

namespace kirn {

// The dialog's buttons and the explanations in both questions use these same constants, so the
// words a person reads always match the buttons. They can be linked from other sources because the
// header declares them extern; a const at namespace scope would otherwise stay private to this
// source.
const QString kKeepMine = QStringLiteral("Keep mine");
const QString kTakeTheServers = QStringLiteral("Take the server's");
const QString kDecideLater = QStringLiteral("Decide later");

namespace {

// A question lists this many values at most; the others are counted.
constexpr size_t kListedValues = 12;

// Without client info, or with an empty company, the file goes by its FileID alone; otherwise the
// FileID follows the company in brackets.
QString FileName(TIBF_File &file)
{
    const TIBF_ClientInfo *client = file.ClientInfo();
    const QString company = client ? client->Company() : QString();
    return company.isEmpty() ? file.FileID() : company + QStringLiteral(" (") + file.FileID() + QLatin1Char(')');
}

QString CollidingValuesQuestion(TIBF_File &file, const std::vector<CollidingValue> &values)
{
    QString text = FileName(file)
        + QStringLiteral(" was changed on this device and on the server. These values were changed on both sides, "
                         "each in its own way:\n");
    for (size_t index = 0; index < values.size() && index < kListedValues; ++index) {
        const CollidingValue &value = values[index];
        text += QStringLiteral("\n- ") + value.object;
        // A value with an empty field is named by its object alone, so no stray comma appears
        // before the colon.
        if (!value.field.isEmpty())
            text += QStringLiteral(", ") + value.field;
        text += QStringLiteral(": this device ") + value.mine + QStringLiteral("; the server ") + value.theirs;
    }
    // With 15 colliding values, 12 are listed and this line says "and 3 more"; with exactly 12 the
    // line is left out. The subtraction is unsigned, so it must stay behind this comparison.
    if (values.size() > kListedValues)
        text += QStringLiteral("\n- and %1 more").arg(values.size() - kListedValues);
    return text
        + QStringLiteral("\n\nThe file stays here, not sent, until you choose. Whichever you choose, the next "
                         "synchronisation merges everything else of both copies and sends the file.\n\n")
        + kKeepMine + QStringLiteral(": this device's values are kept.\n") + kTakeTheServers
        + QStringLiteral(": the server's values are taken; this device's other changes are sent with them.\n")
        + kDecideLater + QStringLiteral(": the file stays as it is; the next synchronisation asks again.");
}

QString WholeFileQuestion(TIBF_File &file)
{
    return FileName(file)
        + QStringLiteral(" was changed on this device and on the server since it was downloaded. "
                         "Nothing of either copy is lost yet: this device's copy stays here, not sent.\n\n")
        + kKeepMine
        + QStringLiteral(": the next synchronisation sends this device's copy, which replaces the server's.\n")
        + kTakeTheServers
        + QStringLiteral(": the next synchronisation brings the server's copy; the changes made on this device "
                         "are given up.\n")
        + kDecideLater + QStringLiteral(": both copies stay as they are; the next synchronisation asks again.");
}

// Stores the answer for the file and says what happens next.
QString Answer(TIBF_File &file, QMessageBox::StandardButton button)
{
    const QString name = FileName(file);
    // Read before anything is stored, so the choice and the sentence returned for it follow the
    // same branch.
    const bool byValue = HasServerCopyForChoice(file);
    if (button == QMessageBox::Save) {
        if (byValue) {
            ChooseForCollidingValues(file, CollisionSide::Mine);
            return name + QStringLiteral(": this device's values are kept; sent at the next synchronisation");
        }
        KeepDeviceCopyOfFile(&file);
        return name + QStringLiteral(": this device's copy is sent at the next synchronisation");
    }
    if (button == QMessageBox::Discard) {
        if (byValue) {
            ChooseForCollidingValues(file, CollisionSide::Theirs);
            return name
                + QStringLiteral(": the server's values are taken at the next synchronisation, which sends this "
                                 "device's other changes");
        }
        TakeServerCopyOfFile(&file);
        return name + QStringLiteral(": the server's copy comes at the next synchronisation");
    }
    // Any button other than Save or Discard ends up here. Nothing is stored, so the file's state
    // is left as it was.
    return name + QStringLiteral(": it stays here, not sent; the next synchronisation asks again");
}

// The callback holds its own copies of both shared pointers, so the remaining ids and the outcomes
// live until the last answer, even if ChoiceDialog returns before the person has chosen.
void AskNext(std::shared_ptr<std::vector<QUuid>> files, std::shared_ptr<QStringList> outcomes,
    std::function<void(const QStringList &)> onDone)
{
    TIBF_File *file = nullptr;
    while (!files->empty() && file == nullptr) {
        file = objectStore->ObjectManager()->Find<TIBF_File>(files->front());
        // The id leaves the list before its question is shown. Every call therefore shortens the
        // list, which is what ends the chain, and an id the store no longer finds is passed over.
        files->erase(files->begin());
        // An earlier answer or other work may have settled the file since the list was made.
        // Setting the pointer back to null keeps the loop looking.
        if (file && !IsFileChangedOnBothSides(file))
            file = nullptr;
    }
    if (file == nullptr) {
        // Also reached when the list was empty from the start or no file needed asking; onDone
        // then gets an empty list.
        if (onDone)
            onDone(*outcomes);
        return;
    }
    // The callback looks the file up again by id instead of keeping the pointer, since the object
    // may be gone by the time a button is pressed. In that case no outcome line is added.
    const QUuid id = file->ID();
    // The buttons carry words alone: no answer deletes or cancels anything.
    GDialogService().ChoiceDialog(CopyChoiceQuestion(*file), QMessageBox::Question,
        { { QMessageBox::Save, kKeepMine }, { QMessageBox::Discard, kTakeTheServers },
            { QMessageBox::Cancel, kDecideLater } },
        QMessageBox::Cancel, [files, outcomes, onDone, id](QMessageBox::StandardButton button) {
            GuardedCall(QStringLiteral("AskWhichCopyToKeep"), [&] {
                if (TIBF_File *answered = objectStore->ObjectManager()->Find<TIBF_File>(id))
                    outcomes->append(Answer(*answered, button));
            });
            // Outside the guarded call, so a file that has vanished still leads on to the next
            // question.
            AskNext(files, outcomes, onDone);
        });
}

} // namespace

QString CopyChoiceQuestion(TIBF_File &file)
{
    if (HasServerCopyForChoice(file)) {
        const std::vector<CollidingValue> values = CollidingValuesOf(file);
        if (!values.empty())
            return CollidingValuesQuestion(file, values);
    }
    return WholeFileQuestion(file);
}

void AskWhichCopyToKeep(std::vector<QUuid> files, std::function<void(const QStringList &outcomes)> onDone)
{
    AskNext(std::make_shared<std::vector<QUuid>>(std::move(files)), std::make_shared<QStringList>(), std::move(onDone));
}

} // namespace kirn
