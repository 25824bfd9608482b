// An area item the user used recently, kept on the device only. The store counts it as a system
// table: clearing all non-library objects keeps its rows.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// clang-format off
#define KIRN_MEMBERS_TVORecentlyUsedAreaItem(E) \
    E(VALUE, QString, Title, Tracked, (DetailView(true), Group("Content", "64_0042_icon"), DisplayName("Title")), ()) \
    E(VALUE, QString, Detail1, Tracked, (DetailView(true), Group("Content", "64_0042_icon"), DisplayName("Detail 1")), ()) \
    E(VALUE, QString, Detail2, Tracked, (DetailView(true), Group("Content", "64_0042_icon"), DisplayName("Detail 2")), ()) \
    E(VALUE, QString, Tag, Tracked, (declare::Password, DetailView(true), Group("Content", "64_0042_icon"), DisplayName("Tag")), ()) \
    E(VALUE, bool, IsControlItem, Tracked, (DetailView(false), Group("Content", "64_0015_icon"), DisplayName("Is Control Item")), ()) \
    E(VALUE, DateTime, LastUsed, Tracked, (DetailView(false), Group("Content", "64_0015_icon"), DisplayName("Last Used")), ()) \
    E(VALUE, QString, HashID, Tracked, (DetailView(false), Group("Content", "64_0015_icon"), DisplayName("Hash ID")), ()) \
    E(VALUE, QString, JSONContent, Tracked, (DetailView(false), Group("Content", "64_0042_icon"), DisplayName("JSON Content")), ()) \
    E(VALUE, QString, ItemClassName, Tracked, (DetailView(false), Group("Content", "64_0015_icon"), DisplayName("Item Class Name")), ())
// clang-format on

class TVORecentlyUsedAreaItem : public TBOBaseObject {
    KIRN_ENTITY(TVORecentlyUsedAreaItem, TBOBaseObject)
    KIRN_MEMBERS_TVORecentlyUsedAreaItem(KIRN_DECLARE)
};

// Makes the store's own classes (recently used items, table hashes, the files' base copies) known
// to reflection.
void RegisterStoreClasses();

} // namespace kirn
