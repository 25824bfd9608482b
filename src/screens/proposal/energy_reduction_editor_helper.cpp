/*
 * Lets the user override the calculated energy reductions of one transformation group and turns
 * the edited fields back into the JSON of all groups. The constructor parses the groups, picks the
 * override list to show, adds the missing tags, computes the percentages and only then builds the
 * widgets. Overrides, calculated values and edit fields are matched purely by index, so the
 * override list must not be reordered or shortened while the fields exist.
 */
#include "screens/proposal/energy_reduction_editor_helper.h"

#include "helpers/format.h"
#include "helpers/number_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kirn {

namespace {

constexpr int kLineHeight = 50;
// The tag column is wide enough for "<tag> energy reduction:" of the usual control tags.
constexpr int kTagWidth = 250;
constexpr int kValueWidth = 140;
constexpr int kCalculatedX = 250;
constexpr int kCustomX = 390;

QString percentText(double value) { return Format(QStringLiteral("%g"), { value }); }

} // namespace

// Turns both factors into reductions and subtracts them, which gives percentage points, not a
// ratio. An original factor of 0.9 and a proposal factor of 0.7 give 30 - 10 = 20; a proposal
// factor above the original one gives a negative result.
double TEnergyReductionEditorHelper::CalculatedReduction(const TAggregatedEnergyEntry &entry)
{
    return (1 - entry.controlEnergyValueFactorProposal) * 100 - (1 - entry.controlEnergyValueFactorOriginal) * 100;
}

TEnergyReductionEditorHelper::TEnergyReductionEditorHelper(QWidget *uiContainer,
    const QString &transformationGroupsText, int proposalIndex, const TControlEnergyTable &controlEnergy)
    : groups(TransformationGroups::FromJsonString(transformationGroupsText))
{
    if (proposalIndex >= 0 && proposalIndex < groups->items.size()) {
        TransformationGroup *group = groups->items.at(proposalIndex);
        if (!group->controlEnergyReductionOverride)
            group->controlEnergyReductionOverride = std::make_unique<OverrideEnergyReductions>();
        energyReductions = group->controlEnergyReductionOverride.get();
    } else {
        // No group belongs to this proposal: show the lines, store nothing.
        m_readOnly = true;
        m_detached = std::make_unique<OverrideEnergyReductions>();
        energyReductions = m_detached.get();
    }
    // Overrides already stored keep their place and value; only missing tags are appended. The
    // value -1 marks a line without a custom value.
    for (const auto &[tag, entry] : controlEnergy) {
        (void)entry;
        if (energyReductions->FindTag(tag) == nullptr) {
            OverrideEnergyReduction &added = energyReductions->overrides.appendNew();
            added.tag = tag;
            added.value = -1;
        }
    }
    // Runs over the overrides, not the table, so that each calculated value lands at the index of
    // its line. A stored tag that the table lacks gets 0.
    for (qsizetype i = 0; i < energyReductions->overrides.size(); ++i) {
        double calculated = 0;
        for (const auto &[tag, entry] : controlEnergy) {
            if (tag.compare(energyReductions->overrides.at(i)->tag, Qt::CaseInsensitive) == 0) {
                calculated = CalculatedReduction(entry);
                break;
            }
        }
        originalEnergyReductions.append(calculated);
    }
    GenerateUI(uiContainer);
}

TEnergyReductionEditorHelper::~TEnergyReductionEditorHelper()
{
    CleanupUI();
}

void TEnergyReductionEditorHelper::GenerateUI(QWidget *parent)
{
    auto *scrollBox = new QScrollArea(parent);
    layoutParent = scrollBox;
    scrollBox->setObjectName(QStringLiteral("sbEnergyReductions"));
    scrollBox->setFrameShape(QFrame::NoFrame);
    scrollBox->setWidgetResizable(false);
    auto *content = new QWidget;
    // With three overrides the content is 390 + 140 + 20 = 550 wide and 50 * 4 = 200 high; the
    // extra row is the headline.
    content->setFixedSize(kCustomX + kValueWidth + 20, kLineHeight * int(energyReductions->overrides.size() + 1));
    GenerateHeadline(content);
    for (int i = 0; i < energyReductions->overrides.size(); ++i)
        GenerateEditLine(content, i);
    scrollBox->setWidget(content);
    if (parent->layout() == nullptr)
        new QVBoxLayout(parent);
    parent->layout()->addWidget(scrollBox);
}

void TEnergyReductionEditorHelper::GenerateHeadline(QWidget *content)
{
    auto heading = [content](const QString &text, int x) {
        auto *label = new QLabel(text, content);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setGeometry(x, 0, kValueWidth + 20, kLineHeight);
        label->setContentsMargins(10, 0, 0, 0);
        label->setWordWrap(true);
    };
    heading(QStringLiteral("Calculated"), kCalculatedX);
    heading(QStringLiteral("Custom Value (optional)"), kCustomX);
}

void TEnergyReductionEditorHelper::GenerateEditLine(QWidget *content, int index)
{
    const OverrideEnergyReduction *line = energyReductions->overrides.at(index);
    const int y = kLineHeight * (index + 1);
    auto *tag = new QLabel(Format(QStringLiteral("%s energy reduction:"), { line->tag }), content);
    // A long tag wraps onto a second line rather than being cut off.
    tag->setGeometry(0, y, kTagWidth - 10, kLineHeight);
    tag->setWordWrap(true);
    tag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tag->setToolTip(tag->text());
    // Only digits can be typed, so typed text cannot collide with the -1 marker. Empty text passes
    // too, which lets the user drop a custom value.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), content);

    auto *calculated = new QLineEdit(percentText(originalEnergyReductions.at(index)), content);
    calculated->setObjectName(QStringLiteral("edtCalculated%1").arg(index));
    calculated->setGeometry(kCalculatedX + 10, y + 10, kValueWidth - 20, kLineHeight - 20);
    calculated->setEnabled(false);

    // A stored 0 shows as "0" and stays a real override; only -1 becomes an empty field.
    auto *custom = new QLineEdit(line->value == -1 ? QString() : percentText(line->value), content);
    custom->setObjectName(QStringLiteral("edtCustom%1").arg(index));
    custom->setGeometry(kCustomX + 10, y + 10, kValueWidth - 20, kLineHeight - 20);
    custom->setValidator(digits);
    custom->setReadOnly(m_readOnly);
    editFields.append(custom);
}

void TEnergyReductionEditorHelper::CleanupUI()
{
    // The fields die with the scroll box, so their pointers are dropped first. If the container
    // has already deleted the box, the QPointer is null and the delete does nothing.
    editFields.clear();
    delete layoutParent.data();
}

QString TEnergyReductionEditorHelper::GetEnergyReductionJSON()
{
    // The detached overrides are not part of the groups, so there is nothing to write back.
    if (m_readOnly)
        return QString();
    for (int i = 0; i < editFields.size(); ++i) {
        bool ok = false;
        const double value = TextToFloat(editFields.at(i)->text(), &ok);
        energyReductions->overrides.at(i)->value = ok ? value : -1;
    }
    return groups->ToJsonString();
}

} // namespace kirn
