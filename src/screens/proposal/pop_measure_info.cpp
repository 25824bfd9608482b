/*
 * Shows one measure in a popover, tests it against the current file and writes edited texts back
 * when the view is left. The widget builds the form and owns the controller, which does the rest
 * through the presentation's view events. On entry the controller fills the fields from the
 * application's measure JSON and remembers the measure's id and whether it is a template. On
 * leaving, these two decide whether the texts are stored: they go to the measure with that id in
 * the file, not into the JSON the form was filled from.
 */
#include "screens/proposal/pop_measure_info.h"

#include "app/controls/callout_panel.h"
#include "app/controls/popover_position.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "helpers/format.h"
#include "helpers/guid_text.h"
#include "helpers/number_text.h"
#include "model/ibf_area.h"
#include "model/ibf_file.h"
#include "model/json/column_document.h"
#include "model/json/measures.h"
#include "proposal/measure_helper.h"
#include "proposal/measure_qualification.h"
#include "proposal/measures_engine.h"
#include "rules/expression_engine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kirn {

namespace {

constexpr int kPopoverWidth = 600;
constexpr int kPopoverHeight = 800;

QString scopeText(const QString &scope) { return scope.isEmpty() ? QStringLiteral("All Items") : scope; }

// Tests from the best outcome down: level 1 stands for items being found, level 2 for the
// condition matching on them. The scope is named only when level 1 fails and the measure has one.
QString preConditionText(const Measure &measure, const TMeasureQualificationResult &result)
{
    if (result.level1Qualified && result.level2Qualified)
        return QStringLiteral("Qualified items are present in the file.");
    if (result.level1Qualified)
        return QStringLiteral("Applicable Items are present in File but precondition does not match.");
    if (!measure.preConditionScope.isEmpty())
        return Format(QStringLiteral("There are no matching (%s) items in the File."), { measure.preConditionScope });
    return QStringLiteral("There are no matching items in the File.");
}

// Same ladder as preConditionText, but with the two flags that IsMeasurePostQualified fills and
// the scope of the postcondition.
QString postConditionText(const Measure &measure, bool level1, bool level2)
{
    if (level1 && level2)
        return QStringLiteral("Measure is post qualified.");
    if (level1)
        return QStringLiteral("Recommended Items are present in File but postcondition does not match.");
    if (!measure.postConditionScope.isEmpty())
        return Format(
            QStringLiteral("There are no matching (%s) recommended items in the File."), { measure.postConditionScope });
    return QStringLiteral("There are no matching recommended items in the File.");
}

// The text can be selected with the mouse, so a long expression can be copied although a label is
// not editable.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Hands back the same pointer with its concrete type, so a widget can be created, named and
// assigned in one expression.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TPopMeasureInfo::TPopMeasureInfo(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TPopMeasureInfo"));
    // The widget fills its parent only when the parent has no layout yet; an existing layout is
    // left alone, and placing the widget is then up to the caller.
    if (parent != nullptr && parent->layout() == nullptr) {
        auto *fill = new QVBoxLayout(parent);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(this);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 10);
    lblTitle = new QLabel(QStringLiteral("Measure Qualification Details"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font = lblTitle->font();
    font.setPointSize(16);
    font.setBold(true);
    lblTitle->setFont(font);
    column->addWidget(lblTitle);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The form follows the width of the scroll area, so long rows and labels wrap and scrolling is
    // needed mainly downwards.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *form = new QFormLayout(content);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto memo = [content](const char *name) {
        auto *edit = named(new QPlainTextEdit(content), name);
        edit->setFixedHeight(60);
        return edit;
    };
    edtName = named(new QLineEdit(content), "edtName");
    edtUniqueMeasureCode = named(new QLineEdit(content), "edtUniqueMeasureCode");
    edtMeasureType = named(new QLineEdit(content), "edtMeasureType");
    memDescription = memo("memDescription");
    memPreCondition = memo("memPreCondition");
    memPostCondition = memo("memPostCondition");
    memComment = memo("memComment");
    edtExpectedUsefulLifeYears = named(new QLineEdit(content), "edtExpectedUsefulLifeYears");
    edtExpectedUsefulLifeYears->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtExpectedUsefulLifeYears));
    lblPreConditionExpression = valueLabel(content, "lblPreConditionExpression");
    lblPostConditionExpression = valueLabel(content, "lblPostConditionExpression");
    lblPreConditionScope = valueLabel(content, "lblPreConditionScope");
    lblPostConditionScope = valueLabel(content, "lblPostConditionScope");
    lblPreConditionResult = valueLabel(content, "lblPreConditionResult");
    lblPostConditionResult = valueLabel(content, "lblPostConditionResult");

    // Label and field sit together in a container of their own, so hiding the container removes
    // the whole row. Hiding just the combo box would leave its label behind. The scope list below
    // is wrapped for the same reason.
    layMeasureTargetArea = named(new QWidget(content), "layMeasureTargetArea");
    auto *targetRow = new QFormLayout(layMeasureTargetArea);
    targetRow->setContentsMargins(0, 0, 0, 0);
    cbMeasureTargetArea = named(new QComboBox(layMeasureTargetArea), "cbMeasureTargetArea");
    targetRow->addRow(QStringLiteral("Measure Target Area"), cbMeasureTargetArea);
    layMultipleMeasureScopes = named(new QWidget(content), "layMultipleMeasureScopes");
    auto *scopesRow = new QFormLayout(layMultipleMeasureScopes);
    scopesRow->setContentsMargins(0, 0, 0, 0);
    lbMeasureScopes = named(new QListWidget(layMultipleMeasureScopes), "lbMeasureScopes");
    lbMeasureScopes->setFixedHeight(80);
    scopesRow->addRow(QStringLiteral("Measure Scope"), lbMeasureScopes);

    form->addRow(QStringLiteral("Name"), edtName);
    form->addRow(QStringLiteral("Unique Measure Code"), edtUniqueMeasureCode);
    form->addRow(QStringLiteral("Measure Type"), edtMeasureType);
    form->addRow(QStringLiteral("Description"), memDescription);
    form->addRow(QStringLiteral("Pre Condition"), memPreCondition);
    form->addRow(QStringLiteral("Pre Condition Expression"), lblPreConditionExpression);
    form->addRow(QStringLiteral("Pre Condition Scope"), lblPreConditionScope);
    form->addRow(QStringLiteral("Pre Condition Result"), lblPreConditionResult);
    form->addRow(QStringLiteral("Post Condition"), memPostCondition);
    form->addRow(QStringLiteral("Post Condition Expression"), lblPostConditionExpression);
    form->addRow(QStringLiteral("Post Condition Scope"), lblPostConditionScope);
    form->addRow(QStringLiteral("Post Condition Result"), lblPostConditionResult);
    form->addRow(QStringLiteral("Expected Useful Life (yrs)"), edtExpectedUsefulLifeYears);
    form->addRow(QStringLiteral("Comment"), memComment);
    form->addRow(layMeasureTargetArea);
    form->addRow(layMultipleMeasureScopes);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    btnOk = named(new TVeltrinButton(this), "btnOk");
    btnOk->setText(QStringLiteral("Done"));
    btnOk->setFixedSize(100, 40);
    row->addWidget(btnOk);
    column->addLayout(row);

    // Comes last because the controller works directly on the widgets created above. The
    // presentation is given a plain pointer, while m_controller keeps the ownership.
    m_controller = std::make_unique<TControllerPopMeasureInfo>(*this, presentation, application);
    presentation.RegisterViewController(TViewEnum::PopMeasureInfo, m_controller.get());
}

TPopMeasureInfo::~TPopMeasureInfo() = default;

TControllerPopMeasureInfo::TControllerPopMeasureInfo(
    TPopMeasureInfo &view, TPresentationController &presentation, TVOApplication &application)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
{
}

// Each call adds another connection, so a second call on the same view would make one click go
// back twice. With the view as context object, the connection ends when the view is destroyed.
void TControllerPopMeasureInfo::PrepareView()
{
    QObject::connect(view.btnOk, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerPopMeasureInfo.DoOk"), [this] { DoOk(); }); });
}

void TControllerPopMeasureInfo::BeforeEnterView()
{
    // The cast gives null for a missing popover as well as for one of another type; in both cases
    // the stored target position stays unchanged.
    if (auto *popover = qobject_cast<TCalloutPanel *>(m_application.popover);
        popover != nullptr && popover->parentWidget() != nullptr) {
        const QSize form = popover->parentWidget()->size();
        // Centres the popover in its parent. For a parent of 1400 x 1000 this gives x = 700 - 300
        // = 400 and y = 500 - 400 = 100.
        m_application.popoverTargetPosition
            = QPointF(form.width() / 2.0 - kPopoverWidth / 2.0, form.height() / 2.0 - kPopoverHeight / 2.0);
        TPopOverInfo info;
        info.size = QSize(kPopoverWidth, kPopoverHeight);
        info.hideCallout = true;
        PositionPopover(*popover, info, m_application.popoverTargetPosition);
    }
}

// The same widgets serve one measure after another, so each entry starts from here. Emptying the
// combo box and the list matters most: ShowTargetAreaAndScopes adds items to them, and old entries
// would otherwise pile up.
void TControllerPopMeasureInfo::ClearFields()
{
    for (QLineEdit *edit : { view.edtName, view.edtUniqueMeasureCode, view.edtMeasureType, view.edtExpectedUsefulLifeYears })
        edit->clear();
    for (QPlainTextEdit *memo : { view.memDescription, view.memPreCondition, view.memPostCondition, view.memComment })
        memo->clear();
    for (QLabel *label : { view.lblPreConditionExpression, view.lblPostConditionExpression, view.lblPreConditionScope,
             view.lblPostConditionScope, view.lblPreConditionResult, view.lblPostConditionResult })
        label->clear();
    view.cbMeasureTargetArea->clear();
    view.lbMeasureScopes->clear();
}

void TControllerPopMeasureInfo::AfterEnterView()
{
    // Cleared before anything can return early. An empty id makes BeforeLeaveView write nothing,
    // so texts of this form cannot end up in the measure shown before.
    measureID.clear();
    // Kept as a copy, so that leaving the view goes by the state at entry even if the
    // application's flag has changed in between.
    m_isTemplate = m_application.currentMeasureJSONIsTemplate;
    ClearFields();
    const QString text = m_application.currentMeasureJSON;
    std::unique_ptr<Measure> measure;
    try {
        // Empty text is not an error: the measure stays null and the form is shown blank.
        if (!IsEmptyDocumentText(text))
            measure = DocumentFromJsonString<Measure>(text);
    } catch (const JsonReadError &error) {
        // Nothing was taken, so leaving writes nothing.
        GDialogService().ShowMessage(QStringLiteral("The measure cannot be read.\r\n") + error.message());
        // Going back is put off until control returns to the event loop, so that this entry
        // finishes before the view is left again. The timer is bound to the view and does not fire
        // once the view is gone.
        QTimer::singleShot(0, &view, [this] { m_presentation.Back(); });
        return;
    }
    // Both rows start hidden, since ShowTargetAreaAndScopes is the only place that shows them and
    // it is not reached for a template or without a measure.
    view.layMeasureTargetArea->setVisible(false);
    view.layMultipleMeasureScopes->setVisible(false);
    if (!measure) {
        SetEditable(!m_isTemplate, !m_isTemplate);
        return;
    }
    ShowQualification(*measure);
    view.edtName->setText(measure->title);
    view.edtUniqueMeasureCode->setText(measure->uniqueMeasureCode);
    view.edtMeasureType->setText(measure->measureType);
    view.memPreCondition->setPlainText(measure->preCondition);
    view.memPostCondition->setPlainText(measure->postCondition);
    view.memDescription->setPlainText(measure->description);
    view.memComment->setPlainText(measure->userRemark);
    view.edtExpectedUsefulLifeYears->setText(FloatToText(measure->lifeTimeInYears));
    // The expressions are rendered from the parse trees for reading only; BeforeLeaveView does not
    // turn them back into trees.
    TExpressionEngine expressions;
    view.lblPreConditionExpression->setText(expressions.ExpressionToString(measure->preConditionParseTree.get()));
    view.lblPostConditionExpression->setText(expressions.ExpressionToString(measure->postConditionParseTree.get()));
    view.lblPreConditionScope->setText(scopeText(measure->preConditionScope));
    view.lblPostConditionScope->setText(scopeText(measure->postConditionScope));
    // Set only after the fields hold the measure's texts, because BeforeLeaveView takes a
    // non-empty id as leave to write those fields back.
    measureID = measure->id;

    // Three grades of access: a template is read-only throughout, a measure with locked key
    // aspects accepts a comment only, and any other measure can be edited in full.
    if (m_isTemplate)
        SetEditable(false, false);
    else if (measure->lockMeasureKeyAspects)
        SetEditable(false, true);
    else
        SetEditable(true, true);
    if (!m_isTemplate)
        ShowTargetAreaAndScopes(*measure);
}

// Without a current file there is nothing to test against, and both result labels stay empty as
// ClearFields left them.
void TControllerPopMeasureInfo::ShowQualification(const Measure &measure)
{
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    TMeasuresEngine engine;
    engine.SetFile(file);
    // The engine reads the measure it is given; a copy keeps the shown one apart.
    auto tested = DocumentFromJsonString<Measure>(ObjectToJsonString(measure));
    QList<Measure *> qualified;
    TMeasureQualificationResults results;
    engine.GetListOfPrequalifiedMeasures({ tested.get() }, qualified, results);
    // One measure goes in, so the first result belongs to it. An empty list falls back to a
    // default result, as front() on an empty container is undefined.
    const TMeasureQualificationResult result = results.empty() ? TMeasureQualificationResult() : results.front();
    view.lblPreConditionResult->setText(preConditionText(measure, result));
    // The postcondition is tested only once both levels of the precondition hold. The order
    // matters: the view item data is initialised, then calculated for this measure, and only then
    // checked. The calculation finds the measure by its id, while the check takes the copy.
    if (result.level1Qualified && result.level2Qualified) {
        engine.InitializeViewItemData();
        engine.CalculateViewItemDataForMeasureRecursively(measure.id);
        bool level1 = false;
        bool level2 = false;
        engine.IsMeasurePostQualified(*tested, level1, level2, nullptr, nullptr);
        view.lblPostConditionResult->setText(postConditionText(measure, level1, level2));
    } else {
        view.lblPostConditionResult->setText(QStringLiteral("Measure is not pre qualified."));
    }
}

// Expects the combo box and the list to be empty already; the list is only added to here.
void TControllerPopMeasureInfo::ShowTargetAreaAndScopes(const Measure &measure)
{
    if (measure.isSingleAreaMeasure) {
        view.cbMeasureTargetArea->clear();
        TIBF_File *file = m_application.CurrentFile();
        if (!measure.singleAreaID.isEmpty() && file != nullptr) {
            for (TIBF_Area *area : file->Areas()) {
                // Areas are matched by the text form of their compare id, and areas without one
                // are skipped. The first match ends the search, so the box holds one entry at
                // most; without a match it stays empty but the row is still shown.
                const Nullable<QUuid> compareID = area->CompareID();
                if (compareID.hasValue() && GuidToText(compareID.value()) == measure.singleAreaID) {
                    view.cbMeasureTargetArea->addItem(area->Name());
                    view.cbMeasureTargetArea->setCurrentIndex(0);
                    break;
                }
            }
        }
    }
    view.layMeasureTargetArea->setVisible(measure.isSingleAreaMeasure);

    // The scope handling is optional, so the pointer is tested before its flag is read. Past the
    // early return below it is known to be set.
    const bool multiple = measure.scopeHandling && measure.scopeHandling->allowItemsFromMultipleMeasures;
    view.layMultipleMeasureScopes->setVisible(multiple);
    if (!multiple)
        return;
    // Added before the file is looked at, as this entry does not depend on it and should show even
    // without a file or with unreadable file measures.
    if (measure.scopeHandling->allowExistingItems)
        view.lbMeasureScopes->addItem(QStringLiteral("Existing Items"));
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    TMeasureHelper fileMeasures;
    try {
        // The scopes are stored as ids only; their titles have to come from the measures in the
        // file. If those cannot be read, the list keeps what it has so far.
        fileMeasures.FromJSONString(file->FileMeasures().valueOrDefault());
    } catch (const JsonReadError &) {
        return;
    }
    // Ids that no longer lead to a measure in the file are left out silently.
    for (const QString &id : measure.scopeMeasureIDs.values()) {
        if (const Measure *scope = fileMeasures.GetMeasure(id))
            view.lbMeasureScopes->addItem(scope->title);
    }
}

// Fields are made read-only, not disabled, so their text can still be selected and copied. The
// comment has its own switch because it stays open when the key aspects are locked.
void TControllerPopMeasureInfo::SetEditable(bool keyAspects, bool comment)
{
    for (QLineEdit *edit : { view.edtName, view.edtMeasureType, view.edtUniqueMeasureCode, view.edtExpectedUsefulLifeYears })
        edit->setReadOnly(!keyAspects);
    for (QPlainTextEdit *memo : { view.memDescription, view.memPreCondition, view.memPostCondition })
        memo->setReadOnly(!keyAspects);
    view.memComment->setReadOnly(!comment);
}

// Parses the file's measures afresh instead of keeping them from entry, so the other measures go
// back as the file holds them now. Templates, an empty id and a missing file end here without any
// write.
void TControllerPopMeasureInfo::BeforeLeaveView()
{
    TIBF_File *file = m_application.CurrentFile();
    if (m_isTemplate || measureID.isEmpty() || file == nullptr)
        return;
    TMeasureHelper helper;
    try {
        helper.FromJSONString(file->FileMeasures().valueOrDefault());
    } catch (const JsonReadError &) {
        return; // unreadable measures are left as they are
    }
    Measure *measure = helper.GetMeasure(measureID);
    // The shown measure need not be in the file, for example when it was removed meanwhile; it is
    // not added then.
    if (measure == nullptr)
        return;
    // Taken from the helper, not from the file's raw text. Both sides of the comparison below then
    // come from the same writer, and a mere difference in spacing or key order in the file does
    // not count as an edit.
    const QString asRead = helper.ToJSONString();
    measure->userRemark = view.memComment->toPlainText();
    measure->description = view.memDescription->toPlainText();
    measure->preCondition = view.memPreCondition->toPlainText();
    measure->postCondition = view.memPostCondition->toPlainText();
    measure->title = view.edtName->text();
    measure->measureType = view.edtMeasureType->text();
    measure->uniqueMeasureCode = view.edtUniqueMeasureCode->text();
    // A measure only looked at is no change: the measures keep their own spelling, time and mark.
    if (helper.ToJSONString() == asRead)
        return;
    // The file receives the new text first, so that the hash update and the saved anchor that
    // follow work on the changed measures.
    file->SetFileMeasures(helper.ToJSONString());
    m_application.UpdateHash(file, false, false);
    m_application.SaveAnchor();
}

// Only navigates. Storing the texts is left to BeforeLeaveView, so the button needs no saving code
// of its own.
void TControllerPopMeasureInfo::DoOk()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
