/*
 * Uploads the open file in a staged run and shows its progress. Present tests the connection first
 * and either explains the failure in the memo or calls StartRun, which configures a TVLXSyncThread
 * and executes it. The thread's stage events update the two row labels, and each text is then
 * copied to the memo. DoDone discards the loaded objects, stores the memo as the sync log and
 * opens the file afresh by its id. While m_running is set the dialog cannot be closed with Done.
 */
#include "attachments/sub_controller_upload_file.h"

#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "attachments/sync_stage_texts.h"
#include "helpers/date_time.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "sync/vlx_sync_thread.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kirn {

namespace {

constexpr double kGlowSoftness = 9;
// Length of half a pulse: the animation lasts twice this, 2000 ms, to rise and fall once.
constexpr int kPulseMilliseconds = 1000;

// A status row: the round glyph with its glow and the label beside it.
QLabel *statusRow(QWidget *parent, QVBoxLayout *column, const QString &circleName, const QString &labelName,
    const QString &caption, QLabel *&label, QGraphicsDropShadowEffect *&effect, QVariantAnimation *&animation)
{
    auto *row = new QHBoxLayout;
    auto *circle = new QLabel(QStringLiteral("C"), parent);
    circle->setObjectName(circleName);
    QFont glyph = IconFont(48 * 4.0 / 3.0);
    circle->setFont(glyph);
    circle->setFixedSize(49, 54);
    circle->setAlignment(Qt::AlignCenter);
    // The effect and the animation are children of the circle, so they live as long as it does;
    // the frame only keeps pointers to them.
    effect = new QGraphicsDropShadowEffect(circle);
    effect->setOffset(0, 0);
    effect->setBlurRadius(kGlowSoftness * 2);
    circle->setGraphicsEffect(effect);
    // The glow's opacity goes from 0.5 to 1 in one second and back, without end, once started.
    animation = new QVariantAnimation(circle);
    animation->setDuration(2 * kPulseMilliseconds);
    // The values between the keys are interpolated linearly: 500 ms into the 2000 ms loop the
    // opacity is 0.75, at 1000 ms it is 1, and at 2000 ms it is back at 0.5, where the next loop
    // begins without a jump.
    animation->setKeyValueAt(0, 0.5);
    animation->setKeyValueAt(0.5, 1.0);
    animation->setKeyValueAt(1, 0.5);
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect, [effect](const QVariant &value) {
        // Only the alpha is replaced. The colour is read back from the effect each time, so a
        // colour set by setGlow or StartRun survives the pulsing.
        QColor color = effect->color();
        color.setAlphaF(value.toDouble());
        effect->setColor(color);
    });
    label = new QLabel(caption, parent);
    label->setObjectName(labelName);
    label->setMinimumHeight(54);
    row->addWidget(circle);
    row->addWidget(label, 1);
    column->addLayout(row);
    return circle;
}

// Colours the glyph and its glow alike, with the given opacity applied to the glow alone. A
// running animation would overwrite that opacity at its next value.
void setGlow(QLabel *circle, QGraphicsDropShadowEffect *effect, TAlphaColor color, double opacity)
{
    SetFontColor(circle, color);
    QColor glow = ToQColor(color);
    glow.setAlphaF(opacity);
    effect->setColor(glow);
}

} // namespace

TSubViewFrmUploadFile::TSubViewFrmUploadFile(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmUploadFile"));
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmUploadFile { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    lblTitle = new QLabel(QStringLiteral("Upload File"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(16);
    lblTitle->setFont(titleFont);
    column->addWidget(lblTitle);

    lblCircle1 = statusRow(this, column, QStringLiteral("lblCircle1"), QStringLiteral("lblStep"),
        QStringLiteral("downloading"), lblStep, effectStep0, FloatAnimation0);
    lblCircle2 = statusRow(this, column, QStringLiteral("lblCircle2"), QStringLiteral("lblProgress"),
        QStringLiteral("in progress"), lblProgress, effectStep2, FloatAnimation2);

    memStatus = new QPlainTextEdit(this);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    column->addWidget(memStatus, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDone = new TVeltrinButton(this);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->setFixedSize(64, 40);
    buttons->addWidget(btnDone);
    column->addLayout(buttons);
}

TSubControllerUploadFile::TSubControllerUploadFile(QObject *parent)
    : TSubDialog(parent)
{
}

TSubControllerUploadFile::~TSubControllerUploadFile()
{
    // DoOk clears m_setSynchronizing, so this acts only when the dialog goes away after StartRun
    // without a Done. GApplication is tested because the dialog may be destroyed after the
    // application object is gone.
    if (m_setSynchronizing && GApplication)
        GApplication->SetSynchronizing(false);
}

QWidget *TSubControllerUploadFile::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmUploadFile(overlay);
    setGlow(view->lblCircle1, view->effectStep0, kIdleColor, 0.5);
    setGlow(view->lblCircle2, view->effectStep2, kIdleColor, 0.5);
    view->lblProgress->setText(QStringLiteral("Uploading file"));
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerUploadFile.DoOk"), [this] { DoOk(); }); });
    return view;
}

void TSubControllerUploadFile::Present(QWidget *parent)
{
    // The base call has to come first: AppendLine writes into view, which stays null until
    // CreateFrame has run.
    TSubDialog::Present(parent);
    TVOSettings *settings = GApplication->Settings();
    QString message;
    if (!TVLXSyncThread::IsGenerallyConnected(
            settings->PortalURL(), settings->Username(), settings->Password(), message, settings->KIRNDir())) {
        GApplication->SetSynchronizing(false);
        for (const QString &line : { QStringLiteral("Could not connect to the veltrin server."),
                 QStringLiteral("Fix the problem, leave this screen with Done."), QStringLiteral("Then try again."),
                 QStringLiteral("Error message was:."), message })
            AppendLine(line);
        // No thread was created and m_running is still false, so Done stays enabled and DoOk
        // closes the dialog at once.
        return;
    }
    StartRun();
}

void TSubControllerUploadFile::StartRun()
{
    GApplication->SetSynchronizing(true);
    // Remembers that this dialog switched the application's synchronizing state on, so that the
    // destructor knows it has to switch it off again.
    m_setSynchronizing = true;
    TVOSettings *settings = GApplication->Settings();
    AppendLine(QStringLiteral("User: ") + settings->Username());
    AppendLine(QStringLiteral("URL: ") + settings->PortalURL());
    AppendLine(QStringLiteral("Date: ") + DateTime::currentLocal().toText());

    // The four callbacks, the day range and the stages are all set before Execute, so that no
    // event of the run is missed.
    syncThread = std::make_unique<TVLXSyncThread>(settings->PortalURL(), settings->Username(), settings->Password());
    syncThread->SetOnStageStart([this](TVLXSyncThread *, TVLXSyncStage, TVLXSyncStage current, bool) {
        GuardedCall(QStringLiteral("TSubControllerUploadFile.DoStageStart"), [&] { DoStageStart(current); });
    });
    syncThread->SetOnStageProgress([this](TVLXSyncThread *, TVLXSyncStage current, const QString &text, bool) {
        GuardedCall(
            QStringLiteral("TSubControllerUploadFile.DoStageProgress"), [&] { DoStageProgress(current, text); });
    });
    syncThread->SetOnStageEnd([this](TVLXSyncThread *, TVLXSyncStage, TVLXSyncStage current, bool succeeded) {
        GuardedCall(QStringLiteral("TSubControllerUploadFile.DoStageEnd"), [&] { DoStageEnd(current, succeeded); });
    });
    syncThread->SetOnDone([this](TVLXSyncThread *) {
        GuardedCall(QStringLiteral("TSubControllerUploadFile.DoDone"), [this] { DoDone(); });
    });
    syncThread->SetDaysAfterToday(settings->SiteAssessmentDaysFromNow().valueOrDefault());
    using S = TVLXSyncStage;
    // The file goes up as it is in memory: nothing is committed before the run.
    syncThread->SetStages({ S::vlxssConnect, S::vlxssPostCurrentFilePhotos, S::vlxssPostCurrentFile,
        S::vlxssPostUploadActivities, S::vlxssGetSpecificFile, S::vlxssPostDownloadActivities, S::vlxssDisConnect });
    // Set before Execute, so DoOk refuses to close from the very start of the run. DoDone clears
    // it.
    m_running = true;
    view->btnDone->setEnabled(false);
    view->lblCircle1->setVisible(true);
    view->lblCircle2->setVisible(true);
    setGlow(view->lblCircle1, view->effectStep0, kIdleColor, 0.5);
    setGlow(view->lblCircle2, view->effectStep2, kIdleColor, 0.5);
    // Only the glow takes the running colour; the glyphs keep the idle colour that setGlow has
    // just given them. The animations started below then vary the alpha of this colour.
    view->effectStep0->setColor(ToQColor(kRunningColor));
    view->effectStep2->setColor(ToQColor(kRunningColor));
    view->FloatAnimation0->start();
    view->FloatAnimation2->start();
    syncThread->Execute();
}

void TSubControllerUploadFile::DoStageStart(TVLXSyncStage currentStage)
{
    // The labels are updated before the memo lines are added, because the memo copies the label
    // texts. A stage without a start text leaves the previous progress text in place, and that is
    // what the memo then receives.
    view->lblStep->setText(
        QStringLiteral("Processing step %1 of %2").arg(syncThread->CurrentStageIndex()).arg(syncThread->StagesCount()));
    const TSyncStageTexts texts = SyncStageTexts(currentStage);
    if (texts.start.hasValue())
        view->lblProgress->setText(texts.start.value());
    AppendLine(view->lblStep->text());
    AppendLine(view->lblProgress->text());
}

void TSubControllerUploadFile::DoStageProgress(TVLXSyncStage currentStage, const QString &message)
{
    const TSyncStageTexts texts = SyncStageTexts(currentStage);
    // The message is shown only behind a stage's prefix. Without one the label keeps its text, and
    // the memo repeats it.
    if (texts.progressPrefix.hasValue())
        view->lblProgress->setText(texts.progressPrefix.value() + message);
    AppendLine(view->lblProgress->text());
}

void TSubControllerUploadFile::DoStageEnd(TVLXSyncStage currentStage, bool succeeded)
{
    // A failure takes precedence over the stage's end text and shows the error held by the thread.
    if (!succeeded)
        view->lblProgress->setText(QStringLiteral("Failed: ") + syncThread->errorString);
    else if (const TSyncStageTexts texts = SyncStageTexts(currentStage); texts.end.hasValue())
        view->lblProgress->setText(texts.end.value());
    AppendLine(view->lblProgress->text());
}

void TSubControllerUploadFile::DoDone()
{
    // The id is copied as a plain value, because the file object itself does not survive
    // ClearObjectManager. It stays null if no file is open.
    QUuid fileID;
    if (TIBF_File *file = GApplication->CurrentFile())
        fileID = file->ID();
    // The anchor is saved while the old object manager and its objects still exist.
    GApplication->SaveAnchor();
    // The fresh object manager frees every object loaded before: no current pointer may survive it.
    GApplication->ForgetCurrentObjects();
    objectStore->ClearObjectManager();
    GApplication->StartupObject().ReloadSettings();
    GApplication->StartupObject().CheckAnchorObject();
    // The settings are fetched again after the reload; a pointer taken before ClearObjectManager
    // would refer to a freed object.
    TVOSettings *settings = GApplication->Settings();
    settings->SetLastSync(DateTime::currentLocal());
    // The memo is stored as the log only here, after the run, so it holds the lines of all stages
    // that reported.
    settings->SetLastSyncLog(view->memStatus->toPlainText());
    objectStore->ObjectManager()->SaveOrUpdate(settings);
    objectStore->ObjectManager()->Flush();
    // Find gets the file from the fresh manager, so the current file becomes the newly loaded
    // object rather than the one uploaded from.
    if (!fileID.isNull())
        GApplication->SetCurrentFile(objectStore->ObjectManager()->Find<TIBF_File>(fileID));
    view->FloatAnimation0->stop();
    view->FloatAnimation2->stop();
    // Cleared only after the new objects are in place; from here on DoOk accepts a click.
    m_running = false;
    view->btnDone->setEnabled(true);
}

void TSubControllerUploadFile::DoOk()
{
    if (IsClosed() || m_running)
        return;
    // The state is switched off and the marker cleared together, so the destructor does not switch
    // it off a second time.
    GApplication->SetSynchronizing(false);
    m_setSynchronizing = false;
    Close();
}

void TSubControllerUploadFile::AppendLine(const QString &text)
{
    view->memStatus->appendPlainText(MemoLine(text));
    // Scrolls to the end after each line, so the newest one stays visible even if the user had
    // scrolled up.
    view->memStatus->verticalScrollBar()->setValue(view->memStatus->verticalScrollBar()->maximum());
}

} // namespace kirn
