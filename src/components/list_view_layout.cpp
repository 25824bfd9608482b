// Row offsets, rectangles, scroll position and limits, the scroll bar, the kinetic calculator's
// notices, the style and the paint passes of the list control.
#include "components/kinetic_scroller.h"
#include "components/list_errors.h"
#include "components/list_item_object.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/list_view_style.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kirn {

// A row's own height wins when it is at least 1; otherwise the appearance that matches the row's
// purpose supplies it. An index outside the list gives 0.
int TVOCustomListView::GetItemHeight(int index) const
{
    if (index < 0 || index >= ItemCount())
        return 0;
    TVOListViewItem *row = m_listViewItems->GetItem(index);
    if (row->Height() >= 1)
        return row->Height();
    switch (row->Purpose()) {
    case TVOListItemPurpose::None:
        // Row offsets are cached from these heights, so a change of edit mode or of this
        // appearance reaches them once m_heightSumsNeedUpdate is set and the lookups are rebuilt.
        if (m_editMode && m_itemEditAppearanceProperties->GetActive())
            return m_itemEditAppearanceProperties->GetHeight();
        return m_itemAppearanceProperties->GetHeight();
    case TVOListItemPurpose::Header:
        return m_headerAppearanceProperties->GetHeight();
    case TVOListItemPurpose::Footer:
        return m_footerAppearanceProperties->GetHeight();
    }
    throw ListAssertion();
}

double TVOCustomListView::SearchHeight() const
{
    // isVisible() is also false while a parent widget is hidden, so this can be 0 although
    // m_searchVisible is set; UpdateItemLookups goes by that flag instead.
    return m_searchEdit && m_searchEdit->isVisible() ? m_searchEdit->height() : 0;
}

bool TVOCustomListView::SearchShownAsItem() const
{
    return m_searchEdit && m_searchVisible && HasSearchAsItem();
}

// Rebuilds m_heightSums, where entry i is the top of row i within the content, and tells rows
// which header they belong to. With a search box 40 high and rows of 44, 44 and 30 the entries are
// 40, 84 and 128, and the total is 158.
void TVOCustomListView::UpdateItemLookups()
{
    if (!m_heightSumsNeedUpdate)
        return;
    int total = m_searchEdit && m_searchVisible ? static_cast<int>(std::ceil(double(m_searchEdit->height()))) : 0;
    const int count = ItemCount();
    m_heightSums.clear();
    m_heightSums.reserve(static_cast<size_t>(count) + 1);
    // Pushed even when the list is empty, so after a rebuild there is at least one entry.
    m_heightSums.push_back(total);
    // Carries the index of the latest header down to the rows below it; -1 means that no section
    // is open.
    int headerRef = -1;
    for (int i = 0; i < count; ++i) {
        TVOListViewItem *row = m_listViewItems->GetItem(i);
        if (i > 0) {
            total += GetItemHeight(i - 1);
            m_heightSums.push_back(total);
        }
        switch (row->Purpose()) {
        case TVOListItemPurpose::Header:
            headerRef = i;
            row->SetHeaderRef(i);
            break;
        case TVOListItemPurpose::None:
            // A normal row without objects ends the section.
            if (row->Count() == 0)
                headerRef = -1;
            else
                row->SetHeaderRef(headerRef);
            break;
        case TVOListItemPurpose::Footer:
            break;
        }
    }
    // The loop adds a row's height when it reaches the next row, so the last row's height is still
    // to be added.
    total += count > 0 ? GetItemHeight(count - 1) : 0;
    // Cleared before the limits are updated, so a call that comes back here during that update
    // returns at once.
    m_heightSumsNeedUpdate = false;
    if (total != m_maxKnownHeight) {
        m_maxKnownHeight = total;
        UpdateScrollingLimits();
    }
}

// Finds the row at a distance from the top of the content by binary search, and returns -1 for an
// empty list. With offsets 0, 44 and 88, both 44 and 50 give row 1, and anything from 88 on gives
// row 2.
int TVOCustomListView::FindItemAbsoluteAt(int viewAt)
{
    UpdateItemLookups();
    const int count = ItemCount();
    if (count == 0)
        return -1;
    if (viewAt < 1)
        return 0;
    if (viewAt >= m_heightSums[static_cast<size_t>(count - 1)])
        return count - 1;
    // The row whose offset equals viewAt, or else the one with the greatest offset below it.
    auto begin = m_heightSums.begin();
    auto end = begin + count;
    auto found = std::upper_bound(begin, end, viewAt);
    // With a search box 40 high the first offset is 40, so a viewAt of 20 finds nothing before it
    // and gives -1; DrawListItems clamps that to 0.
    return static_cast<int>(found - begin) - 1;
}

// Turns a row's content offset into a rectangle inside locRect at the current scroll position. It
// reads m_heightSums as it stands, so UpdateItemLookups must have run since the last change. After
// a rebuild of an empty list, index 0 is accepted and gives a rectangle of zero height.
QRectF TVOCustomListView::GetItemRelRect(int index, const QRectF &locRect, double sideSpace) const
{
    if (index < 0 || index >= static_cast<int>(m_heightSums.size()))
        throw ListIndexError(index);
    const double left = locRect.left() + m_sideSpace + sideSpace;
    const double top = locRect.top() + m_sideSpace + m_heightSums[static_cast<size_t>(index)] - m_scrollViewPos;
    double right = left + locRect.width() - 2 * (sideSpace + m_sideSpace);
    const double bottom = top + (index < ItemCount() ? GetItemHeight(index) : 0);
    // Without touch the visible bar stands beside the rows and narrows them; with touch it lies
    // over them and takes no width.
    if (m_scrollBar && !HasTouchTracking() && m_scrollBar->isVisible())
        right -= m_scrollBar->width();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF TVOCustomListView::GetItemRect(int index)
{
    if (index < 0 || index >= ItemCount())
        return QRectF(0, 0, 0, 0);
    UpdateItemLookups();
    return GetItemRelRect(index, QRectF(0, 0, width(), height()), 0);
}

// Keeps a section's header at the top edge while its rows scroll by, and lets the next section
// push it out.
QRectF TVOCustomListView::GetHeaderRelRect(
    int startItem, int headerIndex, const QRectF &locRect, double sideSpace) const
{
    QRectF rect = GetItemRelRect(headerIndex, locRect, sideSpace);
    if (locRect.top() > rect.top())
        rect.moveTop(locRect.top());
    // startItem is the last row of its section here, so the header may not reach below that row.
    // If the row ends at 10 and the header is 24 high, the header runs from -14 to 10.
    if (startItem < ItemCount() - 1 && m_listViewItems->GetItem(startItem + 1)->HeaderRef() != headerIndex) {
        const double bottom = GetItemRelRect(startItem, locRect, sideSpace).bottom();
        if (rect.bottom() > bottom)
            rect.moveBottom(bottom);
    }
    return rect;
}

// Adds the bar's width to the right margin under the same condition as GetItemRelRect, so row
// contents and row rectangles make room for it alike. forceIncludeScrollBar reserves the width
// even while the bar is hidden.
QMarginsF TVOCustomListView::GetFinalItemSpaces(bool forceIncludeScrollBar) const
{
    QMarginsF spaces = m_itemSpaces;
    if (m_scrollBar && !HasTouchTracking() && (forceIncludeScrollBar || m_scrollBar->isVisible()))
        spaces.setRight(spaces.right() + m_scrollBar->width());
    return spaces;
}

// Content 1000 high in a view of 400 with no side space can scroll to 600; content that fits gives
// 0. The result depends on m_maxKnownHeight, which UpdateItemLookups refreshes.
double TVOCustomListView::GetMaxScrollViewPos() const
{
    return std::max(0.0, std::trunc(2.0 * m_sideSpace + m_maxKnownHeight - height()));
}

void TVOCustomListView::SetScrollViewPos(double value)
{
    // The upper limit comes from the content height, so the lookups are brought up to date before
    // the value is clamped.
    UpdateItemLookups();
    value = std::clamp(value, 0.0, GetMaxScrollViewPos());
    UpdateScrollViewPos(value);
    // Hands over the stored position, so the kinetic calculator continues from where the list
    // really stands.
    if (m_aniCalc)
        m_aniCalc->SetViewportPosition(QPointF(0, m_scrollViewPos));
    if (!HasTouchTracking())
        UpdateScrollBar();
    UpdateSearchEditPos();
    UpdateDeleteButtonLayout();
}

void TVOCustomListView::UpdateScrollViewPos(double value)
{
    // Differences this small are dropped to avoid needless repaints.
    if (std::abs(value - m_scrollViewPos) <= 0.0001)
        return;
    m_scrollViewPos = value;
    Invalidate();
}

void TVOCustomListView::UpdateScrollingLimits()
{
    if (m_aniCalc)
        m_aniCalc->SetTargets(0, std::max(2.0 * m_sideSpace + m_maxKnownHeight - height(), 0.0));
    if (!HasTouchTracking())
        UpdateScrollBar();
}

void TVOCustomListView::UpdateScrollBar()
{
    if (!m_scrollBar)
        return;
    // While the list is pulled past an end, the page shrinks by the overshoot and the bar's handle
    // with it. At position -30 a view of 400 counts as 370; with content of 1000, position 620 is
    // 20 too far and counts as 380.
    const double localHeight = height();
    double viewSize = localHeight;
    if (m_scrollViewPos < 0)
        viewSize = localHeight + m_scrollViewPos;
    else if (m_scrollViewPos > m_maxKnownHeight - localHeight)
        viewSize = localHeight - (m_scrollViewPos - (m_maxKnownHeight - localHeight));
    // Changing the range or value can emit valueChanged. The bar holds whole numbers, so without
    // the blocker a rounded position could come back through ScrollBarChange and replace the exact
    // one.
    const QSignalBlocker blocker(m_scrollBar);
    const int maximum = 2 * m_sideSpace + m_maxKnownHeight;
    m_scrollBar->setRange(0, std::max(0, maximum - static_cast<int>(viewSize)));
    m_scrollBar->setPageStep(std::max(1, static_cast<int>(viewSize)));
    m_scrollBar->setSingleStep(std::max(1, ItemHeight() / 2));
    bool visible = m_maxKnownHeight > localHeight || (HasTouchTracking() && m_scrollingActive);
    // With touch the bar shows only while the list moves.
    if (HasTouchTracking())
        visible = visible && m_scrollBarOpaque;
    if (visible != m_scrollBar->isVisible())
        m_scrollBar->setVisible(visible);
    m_scrollBar->setValue(static_cast<int>(std::lround(m_scrollViewPos)));
}

// The bar is the source of the new position here, so it isn't updated in turn. Its own range
// already bounds the value.
void TVOCustomListView::ScrollBarChange()
{
    UpdateScrollViewPos(m_scrollBar->value());
    UpdateSearchEditPos();
    UpdateDeleteButtonLayout();
}

void TVOCustomListView::UpdateSearchEditPos()
{
    if (!m_searchEdit)
        return;
    double y = 0;
    if (HasSearchAsItem()) {
        const double searchHeight = m_searchEdit->height();
        // The search box scrolls away like a row. At a height of 40, position 15 gives -15,
        // position 100 stops at -40, just out of view, and a pull to -20 moves it down to 20.
        y = std::max(searchHeight - m_scrollViewPos, 0.0) - searchHeight;
    }
    if (std::abs(y - m_searchEdit->y()) > 0.001) {
        m_searchEdit->move(0, static_cast<int>(std::lround(y)));
        Invalidate();
    }
}

// Takes over the calculator's position while a scroll is active. The distance past either end is
// recorded first, negative above the top and positive below the bottom, so it is known even when
// the position itself is then clamped.
void TVOCustomListView::AniCalcChange()
{
    double y = m_aniCalc->ViewportPosition().y();
    const double maximum = GetMaxScrollViewPos();
    double stretch = 0;
    if (y < 0)
        stretch = y;
    else if (y > maximum)
        stretch = y - maximum;
    UpdateScrollStretchStrength(stretch);
    if (!HasStretchyScrolling())
        y = std::clamp(y, 0.0, maximum);
    // The bar is revealed by the first real movement and not by the start of a gesture, so a touch
    // that moves nothing doesn't flash it.
    if (std::abs(y - m_scrollViewPos) > 0.0001 && m_needShowScrollBar) {
        m_scrollBarOpaque = true;
        m_needShowScrollBar = false;
    }
    if (m_scrollingActive) {
        UpdateScrollViewPos(y);
        UpdateSearchEditPos();
        UpdateDeleteButtonLayout();
        UpdateScrollBar();
    }
}

void TVOCustomListView::AniCalcStart()
{
    if (IsRunningOnDesktop())
        m_scrollBar->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_needShowScrollBar = true;
    m_scrollingActive = true;
}

// Ends the scroll, hides a touch scroll bar and settles the list on a whole device pixel. At a
// scale of 2, position 10.3 becomes 20.6 pixels, is rounded to 21 and ends as 10.5.
void TVOCustomListView::AniCalcStop()
{
    const bool wasActive = m_scrollingActive;
    // Cleared before SetScrollViewPos moves the calculator, so a change notice raised by that move
    // doesn't set the position again.
    m_scrollingActive = false;
    m_scrollBarOpaque = false;
    UpdateScrollBar();
    if (wasActive && m_scrollScale > 0.0001)
        SetScrollViewPos(std::round(m_scrollViewPos * m_scrollScale) / m_scrollScale);
}

void TVOCustomListView::UpdateScrollStretchStrength(double value)
{
    if (std::abs(value - m_scrollStretchStrength) <= 0.001)
        return;
    m_scrollStretchStrength = value;
    ScrollStretchChanged();
}

// Scrolls just far enough to show the row and does nothing if it already fits in the view.
// SetScrollViewPos clamps the result at both ends.
void TVOCustomListView::ScrollTo(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    UpdateItemLookups();
    const QRectF local(0, 0, width(), height());
    const QRectF rect = GetItemRelRect(index, local, 0);
    const double offset = m_heightSums[static_cast<size_t>(index)];
    if (rect.top() < local.top()) {
        // A position equal to the side space plus the row's offset puts the row's top at the
        // view's top edge.
        double position = m_sideSpace + offset;
        TVOListViewItem *row = m_listViewItems->GetItem(index);
        // Under the pinned header.
        if (HasTouchTracking() && row->HeaderRef() != -1 && row->HeaderRef() != index)
            position -= GetItemHeight(row->HeaderRef());
        SetScrollViewPos(position);
    } else if (rect.bottom() > local.bottom()) {
        // Aligns the row's bottom with the view's bottom: offset 500, height 44 and a view of 400
        // give position 144 without side space.
        SetScrollViewPos(m_sideSpace + offset - (local.height() - GetItemHeight(index)));
    }
}

// The line is one device pixel thick below a scale of 2 and two from there on: 1 at scale 1, 1
// again at scale 2 and about 0.67 at scale 3. Before a scale is known it is 1.
double TVOCustomListView::GetSeparatorLineHeight() const
{
    if (m_scrollScale <= 0.0001)
        return 1;
    const double line = 1 / m_scrollScale;
    return m_scrollScale >= 2 ? 2 * line : line;
}

// Cuts towards zero to a whole device pixel: at scale 2, 10.8 becomes 21.6 pixels, then 21, which
// is 10.5.
double TVOCustomListView::AlignValueToPixel(double value) const
{
    if (m_scrollScale <= 0.0001)
        return value;
    return std::trunc(value * m_scrollScale) / m_scrollScale;
}

// ---- style ----

void TVOCustomListView::ApplyStyle()
{
    // Set so that PaintTo doesn't load the style again on each paint; clearing the flag makes the
    // next paint reload it.
    m_styleApplied = true;
    const ListViewStyle &style = ListViewStyle::Default();
    const auto color = [&style](const char *name, TAlphaColor fallback) {
        return style.Color(QString::fromLatin1(name)).value_or(fallback);
    };
    m_backgroundStyleColor = color("background", kListWhite);
    m_itemStyleFillColor = color("itembackground", kListWhite);
    m_itemStyleFillAltColor = color("alternatingitembackground", kListWhite);
    m_itemStyleFrameColor = color("frame", kListBlack);
    // The pointer belongs to the shared style. The default style has no image of this name, so
    // this is null and DrawIndexFill falls back to the selection colour.
    m_selectionStyleImage = style.Image(QStringLiteral("selection"));
    m_selectionStyleColor = color("selection", kListBlue);
    m_headerStyleImage = style.Image(QStringLiteral("header"));
    style.LoadStyleResources(m_styleResources);
    if (m_listViewItems && m_listViewItems->UnfilteredCount() > 0)
        UpdateAppearanceStyleResources();
}

// ---- painting ----

void TVOCustomListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scrollBar->setGeometry(width() - m_scrollBar->width(), 0, m_scrollBar->width(), height());
    if (m_searchEdit)
        m_searchEdit->resize(width(), m_searchEdit->height());
    ResizeAppearances();
    // The furthest scroll position depends on the widget's height, so the limits change here even
    // though the content doesn't.
    UpdateScrollingLimits();
    UpdateDeleteButtonLayout();
}

void TVOCustomListView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintTo(painter, devicePixelRatioF());
}

void TVOCustomListView::PaintTo(QPainter &canvas, double scale)
{
    // A paint that starts while another is running is ignored.
    if (m_painting)
        return;
    m_painting = true;
    try {
        ++m_paintCount;
        if (!m_styleApplied)
            ApplyStyle();
        // Kept beyond this paint: pixel alignment, separator thickness and the final rounding in
        // AniCalcStop use it.
        m_scrollScale = scale;
        const double opacity = GetAbsoluteOpacity();
        if (!m_transparent) {
            const QRectF local(0, 0, width(), height());
            if (std::abs(opacity - 1) <= 0.0001) {
                // An opaque fill needs no blending.
                canvas.save();
                canvas.setCompositionMode(QPainter::CompositionMode_Source);
                canvas.fillRect(local, QColor::fromRgba(m_backgroundStyleColor));
                canvas.restore();
            } else {
                canvas.save();
                canvas.setOpacity(opacity);
                canvas.fillRect(local, QColor::fromRgba(m_backgroundStyleColor));
                canvas.restore();
            }
        }
        // DrawListItems needs at least one row, since it clamps row indexes to the range from 0 to
        // count - 1.
        if (ItemCount() > 0)
            DrawListItems(canvas, opacity);
    } catch (...) {
        // Row lookups can throw during a paint. If the flag stayed set, every later paint would
        // return at once and the list would stay blank.
        m_painting = false;
        throw;
    }
    m_painting = false;
}

// Returns the largest object count among the given rows. It also creates their objects, so it has
// to run before GetNumberOfSubPassesForObjects, which just reads them.
int TVOCustomListView::GetNumberOfPassesForObjects(int startItem, int endItem)
{
    int passes = 0;
    for (int i = startItem; i <= endItem; ++i) {
        TVOListViewItem *row = m_listViewItems->GetItem(i);
        row->CreateObjects();
        passes = std::max(passes, row->Count());
    }
    return passes;
}

int TVOCustomListView::GetNumberOfSubPassesForObjects(int startItem, int endItem)
{
    int passes = 0;
    for (int i = startItem; i <= endItem; ++i) {
        TVOListViewItem *row = m_listViewItems->GetItem(i);
        for (int j = 0; j < row->Count(); ++j)
            passes = std::max(passes, row->Objects().GetObject(j)->GetRenderPassCount());
    }
    return passes;
}

void TVOCustomListView::DrawListItems(QPainter &canvas, double absOpacity)
{
    // UpdateItemLookups decides from a row's object count whether a section goes on, so objects
    // are created before it runs.
    m_listViewItems->CreateNewObjects();
    UpdateItemLookups();
    const QRectF locRect(0, 0, width(), height());
    QRectF clipRect = locRect;

    const double pullStrength = GetPullRefreshStrength();
    if ((pullStrength > 0 || m_pullRefreshAnimation == TPullRefreshAnimation::Playing) && m_profile.hasListingService
        && m_profile.transitionPullToRefresh)
        PaintPullRefreshIndicator(canvas, pullStrength, absOpacity);

    if (m_searchEdit && m_searchVisible && m_profile.hasListingService) {
        const double searchHeight = m_searchEdit->height();
        // A search box that scrolls with the rows covers just its remaining part: 40 high at
        // position 15 leaves 25 to keep clear. A fixed one keeps its full height clear.
        if ((!m_searchAlwaysOnTop && m_profile.searchAsFirstItem) || !m_profile.searchStayOnTop)
            clipRect.setTop(clipRect.top() + std::max(searchHeight - m_scrollViewPos, 0.0));
        else
            clipRect.setTop(clipRect.top() + searchHeight);
    }

    canvas.save();
    canvas.setClipRect(clipRect, Qt::IntersectClip);

    const int count = ItemCount();
    const double maxHeight = std::ceil(locRect.height() + m_scrollViewPos);
    const int startItem
        = std::clamp(FindItemAbsoluteAt(static_cast<int>(std::trunc(m_scrollViewPos - m_sideSpace))), 0, count - 1);
    int endItem = count - 1;
    // The last row to draw is the one before the first row that starts below the view. With rows
    // of 44, a view of 100 and position 20 the limit is 120, and row 3 starts at 132, so drawing
    // ends with row 2.
    for (int i = startItem; i < count - 1; ++i)
        if (m_heightSums[static_cast<size_t>(i + 1)] > maxHeight) {
            endItem = i;
            break;
        }

    // The header of the topmost visible row gets pinned; -1 means that there is none to pin.
    const int itemHeaderIndex = m_profile.hasListingService && m_profile.stickyHeaders
        ? m_listViewItems->GetItem(startItem)->HeaderRef()
        : -1;

    const QMarginsF finalSpaces = GetFinalItemSpaces(false);
    const double verticalMargin = finalSpaces.top() + finalSpaces.bottom();

    // Selection highlight.
    const bool fading = !m_selectionAlphas.empty();
    // While selections fade, the loop over the visible rows below paints them with their own
    // alpha, so this plain fill is skipped to avoid painting a row twice.
    if (!m_editMode && m_itemIndex >= startItem && m_itemIndex <= endItem && !fading
        && CanDisplaySelectionForItem(m_itemIndex, false, false))
        DrawIndexFill(canvas, m_itemIndex, locRect, absOpacity);
    if (!HasTouchTracking() && m_editMode && m_itemIndex >= startItem && m_itemIndex <= endItem)
        DrawIndexFill(canvas, m_itemIndex, locRect, absOpacity * 0.5);
    if (HasCheckBoxMode() || fading)
        for (int i = startItem; i <= endItem; ++i)
            if (CanDisplaySelectionForItem(i, true, true))
                DrawIndexFill(canvas, i, locRect, absOpacity * GetItemSelectionAlpha(i));

    const double frameLeft = locRect.left() + m_sideSpace + finalSpaces.left();
    const double frameTopBase = locRect.top() + m_sideSpace + finalSpaces.top();
    const double frameRight = locRect.right() - (m_sideSpace + finalSpaces.right());

    const int passes = GetNumberOfPassesForObjects(startItem, endItem);
    // At least one sub-pass is made, so that objects reporting none are still laid out and
    // rendered once.
    const int subPasses = std::max(GetNumberOfSubPassesForObjects(startItem, endItem), 1);
    // The first object of every visible row is drawn before the second object of any row.
    for (int p = 0; p < passes; ++p)
        for (int s = 0; s < subPasses; ++s)
            for (int i = startItem; i <= endItem; ++i) {
                // The pinned header is drawn after the rows, at its own place.
                if (i == itemHeaderIndex)
                    continue;
                TVOListViewItem *row = m_listViewItems->GetItem(i);
                if (row->Count() <= p)
                    continue;
                TVOListItemObject *object = row->Objects().GetObject(p);
                if (!object->Visible())
                    continue;
                TVOListItemDrawStates states;
                if (i == m_deleteButtonIndex || i == m_prevDeleteButtonIndex)
                    states.insert(TVOListItemDrawState::Deleting);
                if (CanDisplaySelectionForItem(i, true, true) && GetItemSelectionAlpha(i) > 0.0001)
                    states.insert(TVOListItemDrawState::Selected);
                if (m_editModeTransitionAlpha > 0 && row->Purpose() == TVOListItemPurpose::None)
                    states.insert(TVOListItemDrawState::EditMode);
                // The layout is done in the first sub-pass and reused by the later ones.
                if (s == 0) {
                    const double top = frameTopBase + m_heightSums[static_cast<size_t>(i)] - m_scrollViewPos;
                    const QRectF frame(frameLeft, top, frameRight - frameLeft, GetItemHeight(i) - verticalMargin);
                    object->CalculateLocalRect(frame, m_scrollScale, states);
                }
                object->Render(canvas, i, states, s);
            }

    // Drawn last within the row clip so that it covers the rows sliding under it: its background
    // first, then its objects pass by pass.
    if (itemHeaderIndex != -1) {
        DrawHeaderItem(canvas, locRect, startItem, itemHeaderIndex, absOpacity);
        TVOListViewItem *header = m_listViewItems->GetItem(itemHeaderIndex);
        QRectF frame = GetHeaderRelRect(startItem, itemHeaderIndex, locRect, 0);
        frame.setLeft(frameLeft);
        frame.setRight(frameRight);
        for (int p = 0; p < passes; ++p)
            for (int s = 0; s < subPasses; ++s) {
                if (header->Count() <= p)
                    continue;
                TVOListItemObject *object = header->Objects().GetObject(p);
                if (!object->Visible())
                    continue;
                if (s == 0)
                    object->CalculateLocalRect(frame, m_scrollScale, {});
                object->Render(canvas, itemHeaderIndex, {}, s);
            }
    }
    canvas.restore();

    // The row clip has been restored by now, because these effects may also cover a search box
    // that scrolls as an item; a fixed one is cut out below.
    if ((HasScrollingStretchGlow() && m_scrollStretchStrength != 0) || HasPullRefreshStroke()) {
        canvas.save();
        QRectF glowClip = locRect;
        if (m_searchEdit && m_searchVisible && !SearchShownAsItem())
            glowClip.setTop(glowClip.top() + SearchHeight());
        canvas.setClipRect(glowClip, Qt::IntersectClip);
        if (HasScrollingStretchGlow() && m_scrollStretchStrength != 0)
            PaintScrollingStretchGlow(canvas, m_scrollStretchStrength, absOpacity);
        if (HasPullRefreshStroke())
            PaintPullRefreshStroke(canvas, pullStrength, absOpacity);
        canvas.restore();
    }
    TriggerIncidents(TDelayedIncident::ChangeRepainted, true);
}

void TVOCustomListView::DrawIndexFill(QPainter &canvas, int index, const QRectF &locRect, double opacity)
{
    QRectF rect = GetItemRelRect(index, locRect, 0);
    const double separator = GetSeparatorLineHeight();
    // Leaves the separator's strip free at the bottom when a normal row follows or the list ends.
    // The last-row test comes first, so index + 1 stays in range.
    if (index == ItemCount() - 1 || m_listViewItems->GetItem(index + 1)->Purpose() == TVOListItemPurpose::None)
        rect.setBottom(rect.bottom() - separator);
    rect.adjust(2, 2, -2, -2);
    if (m_selectionStyleImage) {
        rect.setTop(AlignValueToPixel(rect.top() - separator) + separator);
        rect.setBottom(AlignValueToPixel(rect.bottom()));
        m_selectionStyleImage->Draw(canvas, rect, m_selectionStyleImage->TintColor(), opacity);
    } else {
        canvas.save();
        canvas.setOpacity(opacity);
        canvas.fillRect(rect, QColor::fromRgba(m_selectionStyleColor));
        canvas.restore();
    }
}

// Without a header image no background is drawn, and the header's objects appear directly over the
// rows.
void TVOCustomListView::DrawHeaderItem(
    QPainter &canvas, const QRectF &locRect, int startItem, int headerIndex, double opacity)
{
    if (!m_headerStyleImage)
        return;
    m_headerStyleImage->Draw(
        canvas, GetHeaderRelRect(startItem, headerIndex, locRect, 0), m_headerStyleImage->TintColor(), opacity);
}

} // namespace kirn
