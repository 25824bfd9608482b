// Which measures qualify for the case, an area or an item: before the measures are applied (the
// pre-condition on the inventory) and after (the post-condition on the recommended items).
#include "proposal/measures_engine.h"

#include "app/case_finders.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "proposal/measure_templates.h"
#include "proposal/recommended_item.h"
#include "rules/expression_engine.h"

namespace kirn {

namespace {

struct Levels {
    bool level1 = false;
    bool level2 = false;

    void setBoth() { level1 = level2 = true; }
};

// One qualification question: a condition with its scope, asked about the bound case. What both
// kinds of qualification share is here; which items an area offers and how a pair is evaluated
// differ between them.
class Qualification {
public:
    Qualification(const Expression *condition, const QString &scope, TIBF_File *file)
        : m_condition(condition)
        , m_scope(scope)
        , m_scopeCode(MeasureScopeCode(scope))
        , m_file(file)
    {
    }
    virtual ~Qualification() = default;

    Levels ask(TIBF_Area *area, TIBF_AreaItem *item)
    {
        Levels levels;
        switch (m_scopeCode) {
        case 0:
            if (!m_condition || holdsFor(nullptr, nullptr))
                levels.setBoth();
            break;
        case 1:
            if (!m_condition || (area ? holdsFor(area, nullptr) : someAreaHolds()))
                levels.setBoth();
            break;
        default:
            if (item) {
                if (isClassScope() && !matchesClass(item->ClassIdentifier()))
                    break;
                levels.level1 = isClassScope();
                if (!m_condition || holdsFor(area ? area : item->Area(), item))
                    levels.setBoth();
            } else if (!isClassScope() && !m_condition) {
                levels.setBoth();
            } else if (area) {
                searchArea(area, levels, false);
            } else if (m_file) {
                for (TIBF_Area *each : m_file->Areas()) {
                    if (searchArea(each, levels, anyItemIsLevel1InCase()))
                        break;
                }
            }
        }
        return levels;
    }

protected:
    // Whether the condition holds for the pair; either may be none.
    virtual bool holdsFor(TIBF_Area *area, TIBF_AreaItem *item) = 0;
    // Looks for an item of the area for which the condition holds (and, under a class scope, of
    // that class), setting level 1 on the way as the scope asks; true once level 2 is set.
    virtual bool searchArea(TIBF_Area *area, Levels &levels, bool anyItemIsLevel1) = 0;
    // Without an area or item, whether the mere presence of an item gives level 1 to a condition
    // that has no scope.
    virtual bool anyItemIsLevel1InCase() const = 0;

    bool isClassScope() const { return m_scopeCode == 2; }
    bool matchesClass(const QString &classIdentifier) const { return classIdentifier.toLower() == m_scope.toLower(); }

    const Expression *m_condition;

private:
    // Areas are taken in list order, whatever their state.
    bool someAreaHolds()
    {
        if (!m_file)
            return false;
        for (TIBF_Area *each : m_file->Areas()) {
            if (holdsFor(each, nullptr))
                return true;
        }
        return false;
    }

    QString m_scope;
    int m_scopeCode;
    TIBF_File *m_file;
};

// On the inventory, with the values the caller's rules engine holds.
class PreQualification : public Qualification {
public:
    PreQualification(const Expression *condition, const QString &scope, TIBF_File *file, TExpressionEngine &engine)
        : Qualification(condition, scope, file)
        , m_engine(engine)
    {
    }

protected:
    bool holdsFor(TIBF_Area *area, TIBF_AreaItem *item) override
    {
        return ConditionHolds(m_engine.CalculateExpression(m_condition, area, item));
    }

    bool searchArea(TIBF_Area *area, Levels &levels, bool anyItemIsLevel1) override
    {
        for (TIBF_AreaItem *item : area->AreaItems()) {
            if (isClassScope()) {
                if (!matchesClass(item->ClassIdentifier()))
                    continue;
                levels.level1 = true;
            } else if (anyItemIsLevel1) {
                levels.level1 = true;
            }
            if (!m_condition || holdsFor(area, item)) {
                levels.setBoth();
                return true;
            }
        }
        return false;
    }

    bool anyItemIsLevel1InCase() const override { return true; }

private:
    TExpressionEngine &m_engine;
};

// On the view item data after the measures: an area offers its recommended items, each rebuilt
// from its transformation for the test and freed right after; values are made per evaluation.
class PostQualification : public Qualification {
public:
    PostQualification(const Measure &measure, const TMeasuresEngine &measures, TIBF_File *file)
        : Qualification(measure.postConditionParseTree.get(), measure.postConditionScope, file)
        , m_measures(measures)
    {
        m_engine.SetupFileData(file);
    }

protected:
    bool holdsFor(TIBF_Area *area, TIBF_AreaItem *item) override
    {
        return ConditionHolds(m_engine.CalculateExpressionLocalData(m_condition, area, item));
    }

    bool searchArea(TIBF_Area *area, Levels &levels, bool) override
    {
        const TProposalViewItemDataList *viewItems = m_measures.GetViewItemDataForArea(AreaCompareIDText(area));
        if (!viewItems)
            return false;
        for (const auto &viewItem : *viewItems) {
            if (viewItem->itemType != TProposalViewItemType::added
                && viewItem->itemType != TProposalViewItemType::exchanged)
                continue;
            if (!m_condition) { // only a class scope gets here without a condition
                if (!matchesClass(viewItem->ClassIdentifier))
                    continue;
                levels.setBoth();
                return true;
            }
            const RecommendedItem rebuilt(recommendedItemText(*viewItem));
            if (!rebuilt)
                continue;
            if (isClassScope()) {
                if (!matchesClass(rebuilt.item()->ClassIdentifier()))
                    continue;
                levels.level1 = true;
            }
            if (holdsFor(area, rebuilt.item())) {
                levels.setBoth();
                return true;
            }
        }
        return false;
    }

    bool anyItemIsLevel1InCase() const override { return false; }

private:
    // The item text of the view item's transformation; empty when it has none.
    QString recommendedItemText(const TProposalViewItemData &viewItem) const
    {
        const TransformationV1 *transformation
            = m_measures.GetTransformation(viewItem.responsibleMeasureID, viewItem.transformationID);
        return transformation && transformation->actionV1 ? transformation->actionV1->jsonObject : QString();
    }

    const TMeasuresEngine &m_measures;
    TExpressionEngine m_engine;
};

} // namespace

int TMeasuresEngine::GetMeasureScope(const QString &scope)
{
    return MeasureScopeCode(scope);
}

bool TMeasuresEngine::IsMeasureQualified(const Measure &theMeasure, TExpressionEngine &exengine,
    bool &level1Qualification, bool &level2Qualification, TIBF_Area *testArea, TIBF_AreaItem *testAreaItem,
    bool usePostQualification) const
{
    PreQualification question(
        usePostQualification ? theMeasure.postConditionParseTree.get() : theMeasure.preConditionParseTree.get(),
        usePostQualification ? theMeasure.postConditionScope : theMeasure.preConditionScope, m_fileRef, exengine);
    const Levels levels = question.ask(testArea, testAreaItem);
    level1Qualification = levels.level1;
    level2Qualification = levels.level2;
    return levels.level2;
}

bool TMeasuresEngine::IsMeasurePostQualified(const Measure &theMeasure, bool &level1Qualification,
    bool &level2Qualification, TIBF_Area *testArea, TIBF_AreaItem *testAreaItem) const
{
    PostQualification question(theMeasure, *this, m_fileRef);
    const Levels levels = question.ask(testArea, testAreaItem);
    level1Qualification = levels.level1;
    level2Qualification = levels.level2;
    return levels.level2;
}

namespace {

void collectQualified(const TMeasuresEngine &measures, const QList<Measure *> &testMeasures, TExpressionEngine &engine,
    TIBF_Area *testArea, TIBF_AreaItem *testItem, QList<Measure *> &qualifiedMeasures,
    TMeasureQualificationResults &qualificationResults)
{
    qualifiedMeasures.clear();
    qualificationResults.clear();
    for (Measure *measure : testMeasures) {
        TMeasureQualificationResult &result = qualificationResults.emplace_back();
        result.measureID = measure->id;
        if (measures.IsMeasureQualified(
                *measure, engine, result.level1Qualified, result.level2Qualified, testArea, testItem, false))
            qualifiedMeasures.append(measure);
    }
}

} // namespace

void TMeasuresEngine::GetListOfPrequalifiedMeasures(const QList<Measure *> &testMeasures,
    QList<Measure *> &qualifiedMeasures, TMeasureQualificationResults &qualificationResults) const
{
    TExpressionEngine engine;
    engine.SetupCompleteData(m_fileRef);
    collectQualified(*this, testMeasures, engine, nullptr, nullptr, qualifiedMeasures, qualificationResults);
}

void TMeasuresEngine::GetListOfPrequalifiedMeasuresForSpecificAreaItem(const QList<Measure *> &testMeasures,
    TIBF_AreaItem *testItem, TIBF_Area *testArea, QList<Measure *> &qualifiedMeasures,
    TMeasureQualificationResults &qualificationResults) const
{
    TExpressionEngine engine;
    engine.SetupSpecificBOItemData(m_fileRef, testItem, testArea);
    collectQualified(*this, testMeasures, engine, testArea, testItem, qualifiedMeasures, qualificationResults);
}

void TMeasuresEngine::GetListOfPrequalifiedMeasuresForSpecificArea(
    const QList<Measure *> &testMeasures, TIBF_Area *testArea, QList<Measure *> &qualifiedMeasures) const
{
    qualifiedMeasures.clear();
    TExpressionEngine engine;
    engine.SetupFileData(m_fileRef);
    for (Measure *measure : testMeasures) {
        const Expression *condition = measure->preConditionParseTree.get();
        bool taken = !condition;
        // The area list knows only these two scope words, and only in this spelling.
        if (condition && measure->preConditionScope == QLatin1String("scopeFile"))
            taken = ConditionHolds(engine.CalculateExpressionLocalData(condition, nullptr, nullptr));
        else if (condition && measure->preConditionScope == QLatin1String("scopeArea"))
            taken = ConditionHolds(engine.CalculateExpressionLocalData(condition, testArea, nullptr));
        if (taken)
            qualifiedMeasures.append(measure);
    }
}

} // namespace kirn
