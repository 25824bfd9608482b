/*
 * Shows one measure read-only and works out whether it qualifies for the open file. CreateFrame
 * parses the measure from the JSON in dto, loads the file into a local TMeasuresEngine and asks it
 * for the pre-qualification. When both levels hold, it calculates the measure in that engine and
 * asks for the post-qualification. Two free functions turn the level flags into sentences for the
 * view. When the measure or the file's measures cannot be read, the view is returned with its
 * fields empty, which is why Done is connected before either is tried.
 */
#include "screens/editors/sub_controller_measure_info.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/json/json_marshaller.h"
#include "model/json/measures.h"
#include "proposal/measure_qualification.h"
#include "proposal/measures_engine.h"
#include "rules/expression_engine.h"
#include "screens/editors/dialog_frame_rows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kirn {

namespace {

// The height is fixed and the horizontal bar is off, so a text longer than the box scrolls
// vertically. The two result fields pass 44 instead of the default 60.
QPlainTextEdit *memo(QWidget *parent, const char *name, int height = 60)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setReadOnly(true);
    edit->setFixedHeight(height);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return edit;
}

QLineEdit *line(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setReadOnly(true);
    return edit;
}

// An empty scope is a measure without a restriction, so it is put into words rather than shown as
// a blank field.
QString scopeText(const QString &scope)
{
    return scope.isEmpty() ? QStringLiteral("All Items") : scope;
}

// The tests run from the strongest case down, so their order matters. Level 1 without level 2
// means that items were found but the condition failed. With level 1 false the flag of level 2
// plays no part: a scope of "Lamp" gives "There are no matching (Lamp) items in the File.", an
// empty scope the same sentence without the brackets.
QString preConditionText(const TMeasureQualificationResult &result, const Measure &measure)
{
    if (result.level1Qualified && result.level2Qualified)
        return QStringLiteral("Qualified items are present in the file.");
    if (result.level1Qualified)
        return QStringLiteral("Applicable Items are present in File but precondition does not match.");
    if (!measure.preConditionScope.isEmpty())
        return QStringLiteral("There are no matching (%1) items in the File.").arg(measure.preConditionScope);
    return QStringLiteral("There are no matching items in the File.");
}

// Follows the same ladder as preConditionText, but takes the two flags singly because
// IsMeasurePostQualified hands them back through separate reference parameters.
QString postConditionText(bool level1, bool level2, const Measure &measure)
{
    if (level1 && level2)
        return QStringLiteral("Measure is post qualified.");
    if (level1)
        return QStringLiteral("Recommended Items are present in File but postcondition does not match.");
    if (!measure.postConditionScope.isEmpty())
        return QStringLiteral("There are no matching (%1) recommended items in the File.")
            .arg(measure.postConditionScope);
    return QStringLiteral("There are no matching recommended items in the File.");
}

} // namespace

TSubViewFrmMeasureInfo::TSubViewFrmMeasureInfo(QWidget *parent)
    : QFrame(parent)
{
    QVBoxLayout *column = SetUpDialogFrame(this, QStringLiteral("TSubViewFrmMeasureInfo"), kFrameGrey);
    AddTitleAndDoneRow(this, column, QStringLiteral("Measure Qualification Details for ..."), lblTitle, btnDone);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; the scroll area takes ownership in setWidget at the end of the
    // constructor.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    // The selector names this one widget, so the grey does not spread to the fields inside it.
    content->setStyleSheet(QStringLiteral("QWidget#content { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *form = new QFormLayout(content);
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    // Returns the label so that a caller can keep it: a form row has no widget of its own, and
    // hiding a row means hiding its label and its field. labelFont is captured by reference, so
    // the lambda must not outlive the constructor.
    auto row = [content, form, &labelFont](const char *label, QWidget *field) {
        auto *text = new QLabel(QString::fromUtf8(label), content);
        text->setFont(labelFont);
        text->setFixedWidth(170);
        text->setWordWrap(true);
        form->addRow(text, field);
        return text;
    };
    cbTargetArea = new QComboBox(content);
    layTargetArea = row("Measure Target Area", cbTargetArea);
    lbMeasureScope = new QListWidget(content);
    layMeasureScope = row("Measure Scope", lbMeasureScope);
    edtName = line(content, "edtName");
    row("Name", edtName);
    lblPreConditionExpression = memo(content, "lblPreConditionExpression");
    row("Pre Condition Expression", lblPreConditionExpression);
    lblPostConditionExpression = memo(content, "lblPostConditionExpression");
    row("Post Condition Expression", lblPostConditionExpression);
    lblPreConditionScope = line(content, "lblPreConditionScope");
    row("Pre Condition Scope", lblPreConditionScope);
    lblPostConditionScope = line(content, "lblPostConditionScope");
    row("Post Condition Scope", lblPostConditionScope);
    lblPreConditionResult = memo(content, "lblPreConditionResult", 44);
    row("Pre Condition Result", lblPreConditionResult);
    lblPostConditionResult = memo(content, "lblPostConditionResult", 44);
    row("Post Condition Result", lblPostConditionResult);
    memDescription = memo(content, "memDescription");
    row("Description", memDescription);
    edtUniqueMeasureCode = line(content, "edtUniqueMeasureCode");
    row("Unique Measure Code", edtUniqueMeasureCode);
    edtMeasureType = line(content, "edtMeasureType");
    row("Measure Type", edtMeasureType);
    memPreCondition = memo(content, "memPreCondition");
    row("Pre Condition", memPreCondition);
    memPostCondition = memo(content, "memPostCondition");
    row("Post Condition", memPostCondition);
    edtExpectedUsefulLifeYears = line(content, "edtExpectedUsefulLifeYears");
    row("Expected Useful Life (yrs)", edtExpectedUsefulLifeYears);
    memComment = memo(content, "memComment");
    row("Comment", memComment);
    // The content gets its layout before it is handed over; Qt does not show a scroll area's
    // widget whose layout is added later.
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
}

TSubControllerMeasureInfo::TSubControllerMeasureInfo(QObject *parent)
    : TSubDialog(parent)
{
}

QWidget *TSubControllerMeasureInfo::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmMeasureInfo(overlay);
    // Label and field are hidden in pairs, since hiding the field alone would leave its caption
    // standing in the form.
    view->layTargetArea->hide();
    view->cbTargetArea->hide();
    view->layMeasureScope->hide();
    view->lbMeasureScope->hide();
    // Done closes also when the measure cannot be shown.
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerMeasureInfo.DoOk"), [this] { DoOk(); }); });

    // Belongs to this function until it returns. The copy that may be appended to the engine is
    // parsed from the JSON a second time, so the two have separate owners.
    std::unique_ptr<Measure> measure;
    try {
        measure = DocumentFromJsonString<Measure>(dto.currentMeasureJSON);
    } catch (const std::exception &error) {
        // Logged without a message to the user; the empty dialog stays open and can be closed with
        // Done.
        Log(ltExcept,
            QStringLiteral("Measure info: the measure is not readable: %1").arg(QString::fromUtf8(error.what())));
        return view;
    }

    // A local engine, gone when the frame is built; the view keeps texts and no pointers into it.
    TMeasuresEngine engine;
    try {
        engine.SetFile(GApplication->CurrentFile());
    } catch (const std::exception &error) {
        Log(ltExcept,
            QStringLiteral("Measure info: the file's measures are not readable: %1")
                .arg(QString::fromUtf8(error.what())));
        GDialogService().ShowMessage(QStringLiteral("The measures of this file could not be read."));
        return view;
    }
    // A measure the file does not hold yet is applied as a member of the scratch engine.
    if (engine.GetMeasures() && engine.GetMeasure(measure->id) == nullptr)
        engine.GetMeasures()->items.append(DocumentFromJsonString<Measure>(dto.currentMeasureJSON));
    QList<Measure *> qualified;
    TMeasureQualificationResults results;
    // One measure goes in, so the first result is the one for this measure.
    engine.GetListOfPrequalifiedMeasures({ measure.get() }, qualified, results);
    // When the engine gives no result, a default one stands in, so front() is not called on an
    // empty container.
    const TMeasureQualificationResult result = results.empty() ? TMeasureQualificationResult() : results.front();
    view->lblPreConditionResult->setPlainText(preConditionText(result, *measure));
    // The post condition is judged on the measure as applied, so the view item data is initialized
    // and the measure calculated before IsMeasurePostQualified is asked. The calculation finds the
    // measure by its id among the engine's own measures, which is why one unknown to the file was
    // appended above.
    if (result.level1Qualified && result.level2Qualified) {
        engine.InitializeViewItemData();
        engine.CalculateViewItemDataForMeasureRecursively(measure->id);
        bool level1 = false;
        bool level2 = false;
        engine.IsMeasurePostQualified(*measure, level1, level2, nullptr, nullptr);
        view->lblPostConditionResult->setPlainText(postConditionText(level1, level2, *measure));
    } else {
        // Without pre-qualification nothing is calculated, so the field gives that reason instead
        // of speaking of missing recommended items.
        view->lblPostConditionResult->setPlainText(QStringLiteral("Measure is not pre qualified."));
    }

    view->edtName->setText(measure->title);
    view->edtUniqueMeasureCode->setText(measure->uniqueMeasureCode);
    view->edtMeasureType->setText(measure->measureType);
    view->memPreCondition->setPlainText(measure->preCondition);
    view->memPostCondition->setPlainText(measure->postCondition);
    view->memDescription->setPlainText(measure->description);
    view->edtExpectedUsefulLifeYears->setText(FloatToText(measure->lifeTimeInYears));
    view->memComment->setPlainText(measure->userRemark);
    TExpressionEngine expressions;
    // A measure without a parse tree has no condition to fail, so it is shown as the expression
    // "true". The return type is the same QString in both branches.
    auto render = [&expressions](const Expression *tree) {
        return tree ? expressions.ExpressionToString(tree) : QStringLiteral("true");
    };
    view->lblPreConditionExpression->setPlainText(render(measure->preConditionParseTree.get()));
    view->lblPostConditionExpression->setPlainText(render(measure->postConditionParseTree.get()));
    // Both scopes go through scopeText, so an empty one reads "All Items" here, while the result
    // sentences above just leave the brackets out.
    view->lblPreConditionScope->setText(scopeText(measure->preConditionScope));
    view->lblPostConditionScope->setText(scopeText(measure->postConditionScope));
    return view;
}

} // namespace kirn
