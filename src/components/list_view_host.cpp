/*
 * Checks the control's selected index against the row count, so -1 or an outdated index gives
 * null.
 */
#include "components/list_view_host.h"

#include "components/list_view_items.h"

namespace kirn {

TVOListViewItem *ListViewHost::GetSelected()
{
    const int index = ItemIndex();
    TVOListViewItems &items = Items();
    return index >= 0 && index < items.Count() ? items.GetItem(index) : nullptr;
}

} // namespace kirn
