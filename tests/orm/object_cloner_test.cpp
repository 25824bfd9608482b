/*
 * Checks how TObjectCloner copies object graphs and how TObjectLoader loads them, on a small
 * sample file with an area, an item, a program and a record. Owned parts are copied without keys,
 * while references go on pointing at the source's objects. CopyContent fills an existing target
 * instead, reusing the parts it has and putting newly made ones into a graph the caller passes in.
 * FakeLoader stands behind pending members and counts its calls, so the tests can tell whether an
 * operation caused a load.
 */
#include "orm/object_cloner.h"

#include "orm/graph_test_model.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Hands out prepared objects for pending references and lists, counting the calls.
class FakeLoader : public LazyLoader {
public:
    TBOBaseObject *LoadReference(const ClassInfo &, const QUuid &key) override
    {
        ++referenceLoads;
        return references.value(key, nullptr);
    }
    // The list is looked up by the owner's key, not by the field. An unknown key adds nothing, so
    // the list ends up empty.
    void LoadList(const FieldInfo &, const QUuid &ownerKey, ObjectListBase &into) override
    {
        ++listLoads;
        for (TBOBaseObject *item : lists.value(ownerKey))
            into.appendObject(item);
    }
    QHash<QUuid, TBOBaseObject *> references;
    QHash<QUuid, QList<TBOBaseObject *>> lists;
    int referenceLoads = 0;
    int listLoads = 0;
};

// setPending takes the field's description along with the key. The lookup uses the field name with
// its F prefix, and the result is dereferenced, so the name must exist in the model.
const FieldInfo &areaItemsField()
{
    return *TIBF_TstArea::staticClassInfo().FindField(u"FAreaItems");
}

class ObjectClonerTest : public testing::Test {
protected:
    // The model is registered before the sample is built. The raw pointers are shortcuts into that
    // sample, and each test starts with a fresh one.
    void SetUp() override
    {
        RegisterGraphTestModel();
        m_file = BuildSampleFile(m_objects);
        m_area = m_file->Areas().first();
        m_item = m_area->AreaItems().first();
    }

    TestObjects m_objects;
    TIBF_TstFile *m_file = nullptr;
    TIBF_TstArea *m_area = nullptr;
    TIBF_TstItem *m_item = nullptr;
};

TEST_F(ObjectClonerTest, OwnedPartsAreCopiedWithoutKeysAndReferencesShared)
{
    ObjectGraph graph = TObjectCloner::Clone(m_area);
    auto *clone = dynamic_cast<TIBF_TstArea *>(graph.root());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone, m_area);
    EXPECT_TRUE(clone->ID().isNull());
    EXPECT_EQ(clone->Name(), QStringLiteral("Hall"));
    // The file is a reference of the area, not a part of it, so the clone points at the same file
    // as its source.
    EXPECT_EQ(clone->_File(), m_file);
    ASSERT_EQ(clone->AreaItems().count(), 1);
    TIBF_TstItem *item = clone->AreaItems().first();
    EXPECT_NE(item, m_item);
    EXPECT_TRUE(item->ID().isNull());
    EXPECT_EQ(item->Name(), QStringLiteral("Lamp"));
    EXPECT_EQ(item->TextID(), m_item->TextID());
    // A copied part's back link still names the source's owner.
    EXPECT_EQ(item->Area(), m_area);
    // Just the area and its item were made; the shared file is not among the graph's objects.
    EXPECT_EQ(graph.objects().size(), 2u);

    ObjectGraph fileGraph = TObjectCloner::Clone(m_file);
    auto *fileClone = static_cast<TIBF_TstFile *>(fileGraph.root());
    // The program is shared but the record is copied: both hang on the file, and what differs is
    // whether the file owns them.
    EXPECT_EQ(fileClone->_Program(), m_file->_Program());
    ASSERT_TRUE(fileClone->Record());
    EXPECT_NE(fileClone->Record(), m_file->Record());
    EXPECT_EQ(fileClone->Record()->Company(), QStringLiteral("ACME"));
    EXPECT_TRUE(fileClone->Record()->ID().isNull());
}

TEST_F(ObjectClonerTest, StopPathsAreRewrittenAndLeaveTheMemberAsMade)
{
    QStringList stops { QStringLiteral("AreaItems"), QStringLiteral("Record.Company") };
    // The list is both input and output: each path is rewritten in place to field names, with an F
    // before every part.
    ObjectGraph graph = TObjectCloner::Clone(m_area, &stops);
    EXPECT_EQ(stops, (QStringList { QStringLiteral("FAreaItems"), QStringLiteral("FRecord.FCompany") }));
    EXPECT_EQ(static_cast<TIBF_TstArea *>(graph.root())->AreaItems().count(), 0);

    QStringList fileStops { QStringLiteral("Record.Company") };
    ObjectGraph fileGraph = TObjectCloner::Clone(m_file, &fileStops);
    // A path of two parts stops at the inner member alone: the record is still copied, and its
    // Company keeps the value of a new object.
    EXPECT_EQ(static_cast<TIBF_TstFile *>(fileGraph.root())->Record()->Company(), QString());
    // A space separates parts just as a dot does.
    EXPECT_EQ(TObjectCloner::ConvertPropertyStopPath(QStringLiteral("Area.Name Extra")),
        QStringLiteral("FArea.FName.FExtra"));
}

TEST_F(ObjectClonerTest, UnloadedMembersStayUnloadedInTheClone)
{
    FakeLoader loader;
    const QUuid areaKey = m_area->ID();
    loader.lists.insert(areaKey, { m_item });
    loader.references.insert(m_file->ID(), m_file);
    auto *area = m_objects.make<TIBF_TstArea>(areaKey);
    // Both members are pending before the clone is made, so a nonzero counter afterwards would
    // mean that cloning had read them.
    area->AreaItems().setPending(areaKey, areaItemsField(), &loader);
    TIBF_TstArea::staticClassInfo().FindField(u"FFile")->reference(*area)->setPending(m_file->ID(), &loader);

    ObjectGraph graph = TObjectCloner::Clone(area);
    auto *clone = static_cast<TIBF_TstArea *>(graph.root());
    // These two checks must come before count(), which makes the clone's list load.
    EXPECT_EQ(loader.listLoads + loader.referenceLoads, 0);
    EXPECT_FALSE(clone->AreaItems().isLoaded());
    ASSERT_EQ(clone->AreaItems().count(), 1);
    // The clone has no key, so its list still loads by the source area's key. It therefore
    // receives the loader's own item, not a copy.
    EXPECT_EQ(clone->AreaItems().first(), m_item);
    EXPECT_EQ(clone->_File(), m_file);
}

TEST_F(ObjectClonerTest, CopyContentKeepsTheTargetKeyAndReusesItsParts)
{
    auto *target = m_objects.make<TIBF_TstItem>(QUuid(QStringLiteral("{99999999-9999-9999-9999-999999999999}")));
    target->SetName(QStringLiteral("old"));
    ObjectGraph created;
    QStringList stops { QStringLiteral("Cost") };
    TObjectCloner::CopyContent(m_item, target, &stops, created);
    EXPECT_EQ(target->ID(), QUuid(QStringLiteral("{99999999-9999-9999-9999-999999999999}")));
    EXPECT_EQ(target->Name(), QStringLiteral("Lamp"));
    EXPECT_EQ(target->TextID(), m_item->TextID());
    // Cost is on the stop list, so the target keeps its own value, which was never set.
    EXPECT_EQ(target->Cost(), Nullable<double>());
    EXPECT_EQ(target->Area(), m_area);

    // An owned list: the target's first area is reused (keeping its key), its second leaves.
    auto *targetFile = m_objects.make<TIBF_TstFile>();
    auto *first = m_objects.make<TIBF_TstArea>(QUuid(QStringLiteral("{aaaaaaaa-0000-0000-0000-000000000001}")));
    auto *second = m_objects.make<TIBF_TstArea>(QUuid(QStringLiteral("{aaaaaaaa-0000-0000-0000-000000000002}")));
    targetFile->Areas().append(first);
    targetFile->Areas().append(second);
    // Areas are paired by position, not by key: the sample's one area is copied into first
    // although their keys differ, and second has no counterpart.
    TObjectCloner::CopyContent(m_file, targetFile, nullptr, created);
    ASSERT_EQ(targetFile->Areas().count(), 1);
    EXPECT_EQ(targetFile->Areas().first(), first);
    EXPECT_EQ(first->ID(), QUuid(QStringLiteral("{aaaaaaaa-0000-0000-0000-000000000001}")));
    EXPECT_EQ(first->Name(), QStringLiteral("Hall"));
    ASSERT_EQ(first->AreaItems().count(), 1);
    EXPECT_EQ(first->AreaItems().first()->Name(), QStringLiteral("Lamp"));
    // The item and the record the target lacked were made new.
    ASSERT_TRUE(targetFile->Record());
    EXPECT_EQ(targetFile->Record()->Company(), QStringLiteral("ACME"));
    // The graph is shared by both CopyContent calls, so a total of two also proves that the first
    // call made nothing and that the area was reused.
    EXPECT_EQ(created.objects().size(), 2u);
}

TEST_F(ObjectClonerTest, MissingObjectsAreReported)
{
    ObjectGraph created;
    try {
        TObjectCloner::Clone(nullptr);
        // Reached when the call returns without throwing; without it a missing exception would go
        // unnoticed.
        ADD_FAILURE();
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("TObjectCloner.Clone: source is not assigned"));
    }
    try {
        TObjectCloner::CopyContent(m_item, nullptr, nullptr, created);
        ADD_FAILURE();
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("TObjectCloner.Clone: source or destinationis not assigned"));
    }
}

TEST_F(ObjectClonerTest, TheLoaderLoadsEveryMemberAndVisitsEachObjectOnce)
{
    FakeLoader loader;
    const QUuid areaKey = m_area->ID();
    auto *item = m_objects.make<TIBF_TstItem>(QUuid(QStringLiteral("{bbbbbbbb-0000-0000-0000-000000000001}")));
    loader.lists.insert(areaKey, { item });
    // Replaces the sample's loaded list with a pending one, so the walk meets the new item and not
    // the sample's own.
    m_area->AreaItems().setPending(areaKey, areaItemsField(), &loader);
    // The item's back link leads to the area it came from. The walk must resolve it, recognise the
    // area as visited and stop there, or it would go round for ever.
    TIBF_TstItem::staticClassInfo().FindField(u"FArea")->reference(*item)->setPending(areaKey, &loader);
    loader.references.insert(areaKey, m_area);

    // The constructor does the whole walk, so the counters can be checked straight after it.
    TObjectLoader walk(m_file);
    EXPECT_EQ(loader.listLoads, 1);
    EXPECT_EQ(loader.referenceLoads, 1);
    EXPECT_TRUE(m_area->AreaItems().isLoaded());
    // File, area, item, program and record.
    EXPECT_EQ(walk.loadedObjects().size(), 5);
    EXPECT_TRUE(walk.loadedObjects().contains(item));
}

} // namespace
} // namespace kirn
