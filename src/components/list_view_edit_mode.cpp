// Edit mode, the delete button and the delayed incidents of the list control, with the one 16 ms
// timer that runs while anything is pending.
#include "components/list_item_glyph_button.h"
#include "components/list_view.h"
#include "components/list_view_item.h"

#include "helpers/log.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace kirn {

// The checks, the delete button and the selection are cleared before DoEditModeChanging is asked,
// so they are gone even when it sets handled and m_editMode stays as it was. DoEditModeChange
// follows in both cases.
void TVOCustomListView::SetEditMode(bool value)
{
    if (value == m_editMode)
        return;
    m_listViewItems->CheckAll(false);
    if (m_deleteButtonIndex != -1) {
        SetDeleteButtonIndex(-1);
        ResetDeleteModeAnimation();
    }
    SetItemIndex(-1);
    bool handled = false;
    DoEditModeChanging(handled);
    if (!handled) {
        m_editMode = value;
        if (m_searchEdit)
            m_searchEdit->setEnabled(!m_editMode);
        if (m_profile.hasListingService && m_profile.transitionEditMode) {
            BeginUpdate();
            if (m_editMode)
                EditModeAppearances();
            EndUpdate();
            InitEditModeAnimation();
        } else {
            BeginUpdate();
            m_editModeTransitionAlpha = m_editMode ? 1 : 0;
            RefreshAppearances({ TVOListItemPurpose::None });
            EndUpdate();
            Invalidate();
        }
    }
    DoEditModeChange();
}

void TVOCustomListView::EditModeAppearances()
{
    m_listViewItems->PrepareEditModeObjects();
}

// A running delete animation is reset before the indexes change. The old index is kept because
// GetItemDeleteCutoff still has to answer for the row whose button is going away: on a change from
// 4 to -1, row 4 keeps its cutoff.
void TVOCustomListView::SetDeleteButtonIndex(int newIndex)
{
    if (newIndex == m_deleteButtonIndex)
        return;
    if (m_transitionType == TTransitionType::DeleteMode)
        ResetDeleteModeAnimation();
    m_prevDeleteButtonIndex = m_deleteButtonIndex;
    m_deleteButtonIndex = newIndex;
    InitDeleteModeAnimation();
    // From SetEditMode this runs while m_editMode still holds the old mode, so on the way out of
    // edit mode it gives false and SetEditMode itself enables the search field afterwards.
    const bool value = m_deleteButtonIndex == -1 && !m_editMode;
    if (OnDeleteChangeVisible)
        OnDeleteChangeVisible(this, value);
    if (m_searchEdit)
        m_searchEdit->setEnabled(value);
}

void TVOCustomListView::FeedbackItemClickChecked(TVOListItem *item, bool checked)
{
    auto *row = dynamic_cast<TVOListViewItem *>(item);
    if (!row)
        return;
    SetDeleteButtonIndex(checked ? m_listViewItems->IndexOf(row) : -1);
}

double TVOCustomListView::GetItemEditOffset(TVOListItem *item) const
{
    auto *row = dynamic_cast<TVOListViewItem *>(item);
    if (!row)
        return 0;
    TVOListItemGlyphButton *glyph = row->Objects().GlyphButton();
    return glyph ? glyph->Width() : 0;
}

double TVOCustomListView::GetItemDeleteCutoff(TVOListItem *item) const
{
    auto *row = dynamic_cast<TVOListViewItem *>(item);
    if (!row || !m_deleteLayout)
        return 0;
    const int index = m_listViewItems->IndexOf(row);
    // Both indexes can be -1, so a row that is not in the collection has to be ruled out first or
    // it would match.
    if (index != -1 && (index == m_deleteButtonIndex || index == m_prevDeleteButtonIndex))
        return m_deleteLayout->x();
    return 0;
}

double TVOCustomListView::GetItemCurrentSelectionAlpha(TVOListItem *item) const
{
    auto *row = dynamic_cast<TVOListViewItem *>(item);
    if (!row)
        return 0;
    // The division makes the value relative: a default alpha of 0.5 and a row at 0.25 give 0.5.
    return std::min(1.0, GetItemSelectionAlpha(m_listViewItems->IndexOf(row)) / GetDefaultSelectionAlpha());
}

void TVOCustomListView::DoDeleteButtonClick()
{
    const int index = m_deleteButtonIndex;
    if (index < 0 || index >= ItemCount())
        return;
    bool canDelete = true;
    if (OnDeletingItem)
        OnDeletingItem(this, index, canDelete);
    if (!canDelete)
        return;
    // Rows after the deleted one move up, so a selection at or past it would point at a different
    // row: deleting 3 clears a selection of 5 but leaves 2 alone.
    if (m_itemIndex != -1 && m_itemIndex >= index)
        SetItemIndex(-1);
    m_listViewItems->Delete(index);
    // A section that lost its last row loses its header and footer too.
    const int header = index - 1;
    // With a header at 4, its last row at 5 and a footer at 6, deleting 5 brings the footer to 5.
    // The footer goes first, since deleting the header would shift it.
    if (header >= 0 && header < ItemCount() && m_listViewItems->GetItem(header)->Purpose() == TVOListItemPurpose::Header
        && (header == ItemCount() - 1 || m_listViewItems->GetItem(header + 1)->Purpose() != TVOListItemPurpose::None)) {
        if (header + 1 < ItemCount() && m_listViewItems->GetItem(header + 1)->Purpose() == TVOListItemPurpose::Footer)
            m_listViewItems->Delete(header + 1);
        m_listViewItems->Delete(header);
    }
    if (OnDeleteItem)
        OnDeleteItem(this, index);
    m_selectionAlphas.erase(index);
    SetDeleteButtonIndex(-1);
    ResetDeleteModeAnimation();
}

// ---- delayed incidents and the recurrent timer ----

void TVOCustomListView::StartIncident(TDelayedIncident incident, bool triggered, double timeToWait, qint64 customData)
{
    // An entry with triggered false waits for TriggerIncidents, and it keeps the timer running
    // meanwhile, because HasRecurrentTimerEvents just looks at whether the list is empty.
    m_delayedIncidents.push_back({ incident, triggered, m_timerService.GetTick(), timeToWait, customData });
    UpdateRecurrentTimer();
}

void TVOCustomListView::TriggerIncidents(TDelayedIncident incident, bool resetStartupTime)
{
    const double now = m_timerService.GetTick();
    for (TDelayedIncidentEntry &entry : m_delayedIncidents)
        if (entry.Incident == incident) {
            entry.Triggered = true;
            // With a wait of 0.5 started at 10.0 and triggered at 10.4, the incident is due at
            // 10.9 after a reset and at 10.5 without one.
            if (resetStartupTime)
                entry.StartTime = now;
        }
}

void TVOCustomListView::ProcessDelayedIncidents()
{
    const double now = m_timerService.GetTick();
    // Newest first; an incident's handler may start new incidents, which wait for the next tick.
    const size_t count = m_delayedIncidents.size();
    std::vector<TDelayedIncidentEntry> due;
    // Counting down keeps the remaining indexes valid across the erase. The entry is copied to due
    // before it is erased, and the handlers run after the loop, as they may add to the vector
    // being walked.
    for (size_t i = count; i-- > 0;) {
        const TDelayedIncidentEntry &entry = m_delayedIncidents[i];
        if (entry.Triggered && entry.TimeToWait <= std::abs(now - entry.StartTime)) {
            due.push_back(entry);
            m_delayedIncidents.erase(m_delayedIncidents.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (const TDelayedIncidentEntry &entry : due)
        ProcessIncident(entry);
}

void TVOCustomListView::ProcessIncident(const TDelayedIncidentEntry &entry)
{
    switch (entry.Incident) {
    case TDelayedIncident::ChangeRepainted:
        DoChangeRepainted();
        break;
    case TDelayedIncident::Invalidate:
        Invalidate();
        break;
    case TDelayedIncident::SetItemIndex:
        SetItemIndexInternal(static_cast<int>(entry.CustomData), false, false);
        break;
    case TDelayedIncident::ClickEvent:
        // Row, position and object come from the control's fields, not from the entry, so a later
        // click overwrites those of one still waiting.
        if (OnItemClickEx)
            OnItemClickEx(this, m_clickEventItemIndex, m_clickEventMousePos, m_clickEventControl);
        break;
    }
}

bool TVOCustomListView::HasRecurrentTimerEvents() const
{
    // Each condition has its step in RecurrentTimerEvent. New kinds of pending work need both, and
    // a call to UpdateRecurrentTimer when they start.
    return !m_delayedIncidents.empty() || m_transitionType != TTransitionType::None || m_tapSelectItemIndex != -1
        || !m_selectionAlphas.empty() || m_pullRefreshAnimation == TPullRefreshAnimation::Playing || m_scrollAnimating;
}

void TVOCustomListView::UpdateRecurrentTimer()
{
    const bool events = HasRecurrentTimerEvents();
    if (events && m_recurrentTimerHandle == 0)
        m_recurrentTimerHandle = m_timerService.CreateTimer(kRecurrentTimerInterval, [this] { RecurrentTimerEvent(); });
    else if (!events && m_recurrentTimerHandle != 0)
        DestroyRecurrentTimer();
}

void TVOCustomListView::DestroyRecurrentTimer()
{
    if (m_recurrentTimerHandle == 0)
        return;
    m_timerService.DestroyTimer(m_recurrentTimerHandle);
    m_recurrentTimerHandle = 0;
}

void TVOCustomListView::RecurrentTimerEvent()
{
    // No exception leaves a timer callback.
    try {
        // Incidents run first, so a click incident started by ProcessTapSelectItem in this tick is
        // raised in a later one. An exception skips the remaining steps of the tick.
        if (!m_delayedIncidents.empty())
            ProcessDelayedIncidents();
        if (m_transitionType != TTransitionType::None)
            ProcessTransitionAnimation();
        if (m_tapSelectItemIndex != -1)
            ProcessTapSelectItem();
        if (!m_selectionAlphas.empty())
            ProcessSelectionAlphas();
        if (m_pullRefreshAnimation == TPullRefreshAnimation::Playing)
            ProcessPullRefreshAnimation();
        if (m_scrollAnimating)
            ProcessScrollAnimation();
    } catch (const std::exception &error) {
        Log(ltExcept, QStringLiteral("TVOCustomListView.RecurrentTimerEvent: %1").arg(QString::fromUtf8(error.what())));
    }
    // Being outside the try block, this also runs after a caught failure, and it stops the timer
    // once nothing is pending.
    UpdateRecurrentTimer();
}

} // namespace kirn
