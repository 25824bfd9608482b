/*
 * Checks that references and lists of model objects fetch their targets through a LazyLoader on
 * first use and not before. A test finds the handle by field name through the class information,
 * makes it pending with a key and an in-memory loader, and then reads through the object's own
 * accessor. The loader's counters show when a fetch happened and how often. Objects and loaders
 * live on the test's stack, and the maps hold plain pointers to them.
 */
#include "model/lazy_handles.h"

#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "model/ivf_organization.h"

#include <gtest/gtest.h>

#include <map>

namespace kirn {
namespace {

// An in-memory store: objects by key, list members by owner key.
class MemoryLoader : public LazyLoader {
public:
    TBOBaseObject *LoadReference(const ClassInfo &, const QUuid &key) override
    {
        ++referenceLoads;
        const auto it = objects.find(key);
        // An unknown key gives null, not an error; the missing-object test depends on this. The
        // class asked for is ignored, so an object of the wrong class is handed back as it is.
        return it == objects.end() ? nullptr : it->second;
    }
    void LoadList(const FieldInfo &field, const QUuid &ownerKey, ObjectListBase &into) override
    {
        ++listLoads;
        loadedField = field.name();
        // Indexing the map with an unknown owner key adds an empty entry, so such an owner simply
        // gets no members.
        for (TBOBaseObject *member : members[ownerKey])
            into.appendObject(member);
    }

    std::map<QUuid, TBOBaseObject *> objects;
    std::map<QUuid, std::vector<TBOBaseObject *>> members;
    int referenceLoads = 0;
    int listLoads = 0;
    QString loadedField;
};

// Both keys are non-null on purpose, because a pending null key makes the reference empty instead
// of pending.
const QUuid kParentKey(0x11111111, 0x1111, 0x1111, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11);
const QUuid kOtherKey(0x22222222, 0x2222, 0x2222, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22);

TEST(LazyHandlesTest, ReferenceLoadsOnFirstReadOnly)
{
    MemoryLoader loader;
    TIVF_Organization parent;
    loader.objects[kParentKey] = &parent;
    TIVF_Organization child;
    const FieldInfo *field = child.GetClassInfo().FindField(u"FIsSubOrganizationOf");
    ReferenceBase *reference = field->reference(child);
    reference->setPending(kParentKey, &loader);
    EXPECT_FALSE(reference->isLoaded());
    EXPECT_EQ(reference->pendingKey(), kParentKey);
    EXPECT_TRUE(field->getValue(child).isEmpty()); // reading the member loads nothing
    EXPECT_EQ(loader.referenceLoads, 0);
    // The first read fetches the parent and the second must reuse it, so the counter stays at 1
    // after both.
    EXPECT_EQ(child.IsSubOrganizationOf(), &parent);
    EXPECT_EQ(child.IsSubOrganizationOf(), &parent);
    EXPECT_EQ(loader.referenceLoads, 1);
    EXPECT_EQ(field->getValue(child).toObject(), &parent);
}

// Three outcomes of a pending key: no object gives null, an object of another class throws, and a
// null key leaves the reference empty and already loaded. Calling setPending again replaces what
// the earlier read found.
TEST(LazyHandlesTest, ReferenceToAMissingOrWrongObject)
{
    MemoryLoader loader;
    TIVF_OrganizationInformationItem wrong;
    loader.objects[kOtherKey] = &wrong;
    TIVF_Organization child;
    ReferenceBase *reference = child.GetClassInfo().FindField(u"FIsSubOrganizationOf")->reference(child);
    reference->setPending(kParentKey, &loader);
    EXPECT_EQ(child.IsSubOrganizationOf(), nullptr);
    reference->setPending(kOtherKey, &loader);
    EXPECT_THROW(child.IsSubOrganizationOf(), Error);
    reference->setPending(QUuid(), &loader);
    EXPECT_TRUE(reference->isEmpty());
    EXPECT_TRUE(reference->isLoaded());
}

TEST(LazyHandlesTest, SettingTheSameNotYetLoadedObjectIsNoChange)
{
    FakeApplicationLink application;
    MemoryLoader loader;
    TIVF_Organization parent, other;
    loader.objects[kParentKey] = &parent;
    TIVF_Organization child;
    child.GetClassInfo().FindField(u"FIsSubOrganizationOf")->reference(child)->setPending(kParentKey, &loader);
    child.SetIsSubOrganizationOf(&parent);
    // To see that the parent is already the target, the setter has to load the pending reference.
    // That explains one load but no mark, while the two real changes below raise the marks to 1
    // and then 2.
    EXPECT_EQ(application.marks, 0);
    EXPECT_EQ(loader.referenceLoads, 1);
    child.SetIsSubOrganizationOf(&other);
    EXPECT_EQ(application.marks, 1);
    child.SetIsSubOrganizationOf(nullptr);
    EXPECT_EQ(application.marks, 2);
    EXPECT_EQ(child.IsSubOrganizationOf(), nullptr);
}

TEST(LazyHandlesTest, ListLoadsItsMembersOnFirstUse)
{
    MemoryLoader loader;
    TIVF_OrganizationInformationItem first, second;
    loader.members[kParentKey] = { &first, &second };
    TIVF_Organization organization;
    EXPECT_TRUE(organization.OrganizationInformationItems().isEmpty()); // a new object's list is empty

    const FieldInfo *field = organization.GetClassInfo().FindField(u"FOrganizationInformationItems");
    ObjectListBase *list = field->list(organization);
    ASSERT_EQ(list, &organization.OrganizationInformationItems());
    // The list needs its field as well as the owner key, since LoadList receives both.
    list->setPending(kParentKey, *field, &loader);
    // loadedItems shows only what is already there, so it must not trigger the load that iterating
    // does.
    EXPECT_TRUE(list->loadedItems().isEmpty());
    EXPECT_EQ(loader.listLoads, 0);
    std::vector<TIVF_OrganizationInformationItem *> seen;
    for (TIVF_OrganizationInformationItem *item : organization.OrganizationInformationItems())
        seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<TIVF_OrganizationInformationItem *> { &first, &second }));
    EXPECT_EQ(organization.OrganizationInformationItems().count(), 2);
    EXPECT_EQ(loader.listLoads, 1);
    EXPECT_EQ(loader.loadedField, QStringLiteral("FOrganizationInformationItems"));

    EXPECT_TRUE(organization.OrganizationInformationItems().remove(&first));
    EXPECT_FALSE(organization.OrganizationInformationItems().remove(&first));
    // With the first member removed, the second moves from index 1 to index 0, and index 1 is now
    // out of range.
    EXPECT_EQ(organization.OrganizationInformationItems().at(0), &second);
    EXPECT_THROW(organization.OrganizationInformationItems().at(1), Error);
}

TEST(LazyHandlesTest, ListsDoNotOwnTheirMembers)
{
    auto item = std::make_unique<TIVF_OrganizationInformationItem>();
    {
        TIVF_Organization organization;
        organization.OrganizationInformationItems().append(item.get());
    }
    item->SetOrganization(nullptr); // still alive after the list is gone
    SUCCEED();
}

} // namespace
} // namespace kirn
