// The object hash: its input texts and digests for area items with and without a class mapping
// and for other objects. The expected digests are MD5 of the texts written beside them, worked out
// with Python's hashlib, not with the code under test.
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_time_record.h"
#include "model/object_hash.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kirn;

namespace {

// Gives each test a fresh store with one class mapping, HashLamp. The mapping mixes columns that
// count towards the hash with ones that must be left out, so the cases can tell the two apart.
class ObjectHashTest : public testing::Test {
protected:
    ObjectHashTest()
        : store(folder.setup)
    {
        // Mapped in this order: Color, Watts, Dimmable, Lamps, Note (excluded by the mapping), Unit
        // (a column the model excludes), Controlled (a list), Extra.
        StoreMappingModule(*store.ObjectManager(), "Lighting",
            { { "HashLamp", {},
                { { "S100_1", "Color" }, { "F1", "Watts", "double" }, { "B1", "Dimmable", "boolean" },
                    { "I1", "Lamps", "int32" }, { "S100_2", "Note", "", "", false, {}, true },
                    { "MeasureUnit", "Unit" }, { "ControlledItems", "Controlled" }, { "S100_3", "Extra" } } } });
        // The mappings have just been saved as objects; they are rebuilt here so that hashing
        // finds HashLamp by its class identifier.
        RebuildClassMappings(*store.ObjectManager());
    }

    // Must stay declared before the store, which is constructed from its setup. Members are
    // destroyed in reverse order, so the store also closes before the folder goes.
    StoreFolder folder;
    FakeApplicationLink application;
    TLocalDatabase store;
};

} // namespace

TEST_F(ObjectHashTest, AreaItemsHashTheirMappedColumnsClassIdentifierAndName)
{
    struct Case {
        const char *what;
        // Changes an item that already has the class identifier HashLamp and the name Lamp, so a
        // case lists only what differs from that.
        std::function<void(TIBF_AreaItem &)> fill;
        QByteArray input;
        QString digest;
    };
    const Case cases[] = {
        { "text, double, Boolean, integer",
            [](TIBF_AreaItem &i) {
                // The values follow the order of the mapping without separators: red, 0.1, -1 for
                // true, 4, and then the class identifier HashLamp and the name Lamp.
                i.SetS100(1, QStringLiteral("red"));
                i.SetF(1, 0.1);
                i.SetB(1, true);
                i.SetI(1, 4);
            },
            "red0.1-14HashLampLamp", "4EE385D0C7010B8E7C3665AE888A7D13" },
        { "one third, false, a negative integer",
            [](TIBF_AreaItem &i) {
                // One third is written with 15 significant digits, false as 0 and the integer as
                // -2, which run together as 0.333333333333333, 0, -2. The empty Color adds
                // nothing.
                i.SetF(1, 1.0 / 3);
                i.SetB(1, false);
                i.SetI(1, -2);
            },
            "0.3333333333333330-2HashLampLamp", "0FBC9524DCAE84ADF95F92956AF32B90" },
        { "1e15", [](TIBF_AreaItem &i) { i.SetF(1, 1e15); }, "1E15HashLampLamp", "2407016B0B02A72E6F8F8B99E12AAB86" },
        { "1e20", [](TIBF_AreaItem &i) { i.SetF(1, 1e20); }, "1E20HashLampLamp", "27E5852A483AACC1177FD5715286F140" },
        { "1e-5", [](TIBF_AreaItem &i) { i.SetF(1, 1e-5); }, "1E-5HashLampLamp", "6763B783B6870AF31536C28B699E5DFB" },
        { "15 significant digits", [](TIBF_AreaItem &i) { i.SetF(1, 123456789.123456789); },
            "123456789.123457HashLampLamp", "F246847694CB3ED43EFC5A0C835BA0E8" },
        { "a negative fraction and the last column",
            [](TIBF_AreaItem &i) {
                // The columns between Watts and Extra hold no value and leave no gap, so -0.5 is
                // followed directly by ab.
                i.SetF(1, -0.5);
                i.SetS100(3, QStringLiteral("ab"));
            },
            "-0.5abHashLampLamp", "F086D56D6CE59DB7912B244EFBEAEF4F" },
        { "zero is not no value", [](TIBF_AreaItem &i) { i.SetF(1, 0); }, "0HashLampLamp",
            "91C04DC355409B56A36A4F5C55C806CA" },
        { "nothing mapped holds a value", [](TIBF_AreaItem &) {}, "HashLampLamp", "E5FEDD122F73C891DB6354D7F3CF6503" },
        { "excluded and unmapped columns, key and time stamps",
            [](TIBF_AreaItem &i) {
                // None of these may reach the hash: S100_2 is excluded by the mapping, MeasureUnit
                // by the model, and the others are not mapped. The digest must equal that of the
                // item with nothing mapped filled in.
                i.SetS100(2, QStringLiteral("note"));
                i.SetMeasureUnit(QStringLiteral("pcs"));
                i.SetItemCount(3);
                i.SetF(2, 7.5);
                i.SetLastModifiedDate(DateTime::fromParts(2026, 1, 2, 3, 4, 5));
                i.SetAreaItemHashID(QStringLiteral("OLD"));
                i.SetID(QUuid::createUuid());
            },
            "HashLampLamp", "E5FEDD122F73C891DB6354D7F3CF6503" },
        { "an empty text is no text", [](TIBF_AreaItem &i) { i.SetS100(1, QString()); }, "HashLampLamp",
            "E5FEDD122F73C891DB6354D7F3CF6503" },
        { "a character outside ASCII", [](TIBF_AreaItem &i) { i.SetName(QStringLiteral("Lampe \u00e9")); },
            "HashLampLampe ?", "47D821E82116B20699A5882E06C8A741" },
        { "the same name with a question mark", [](TIBF_AreaItem &i) { i.SetName(QStringLiteral("Lampe ?")); },
            "HashLampLampe ?", "47D821E82116B20699A5882E06C8A741" },
        { "a character of two code units",
            [](TIBF_AreaItem &i) { i.SetS100(1, QStringLiteral("a") + QString::fromUcs4(U"\U0001F600")); },
            "a??HashLampLamp", "40DF948B6BCFD1947B7F2A9E29218690" },
        { "no mapping",
            [](TIBF_AreaItem &i) {
                // Without a mapping not even the class identifier and the name are hashed. The
                // digest is then the MD5 of no input.
                i.SetClassIdentifier(QStringLiteral("Unmapped"));
                i.SetF(1, 2);
            },
            "", "D41D8CD98F00B204E9800998ECF8427E" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TIBF_AreaItem item;
        item.SetClassIdentifier(QStringLiteral("HashLamp"));
        item.SetName(QStringLiteral("Lamp"));
        // Runs after the defaults are set, so that a case can replace the name or the class
        // identifier.
        c.fill(item);
        // The input text is compared before the digest, so a failure shows whether the text was
        // built wrongly or only its MD5 differs.
        EXPECT_EQ(GetObjectHashInput(item), c.input);
        EXPECT_EQ(GetObjectHash(item), c.digest);
    }
}

TEST_F(ObjectHashTest, OtherObjectsHashTheirWritableValuesInPropertyOrder)
{
    TIBF_TimeRecord record; // the time of day is not hashed, the source by its position
    record.SetSyncDate(DateTime::fromParts(2026, 3, 4, 5, 6, 7, 89));
    // Portal is written as 1 straight after the milliseconds, so the expected text ends in .089
    // followed by 1 and not in a four-digit fraction.
    record.SetSource(TEnumTimeRecordSource::Portal);
    // Set only to prove that it is left out; no part of it appears in the expected input.
    record.SetUsageTime(TimeOfDay(DateTime::fromParts(1899, 12, 30, 1, 2, 3)));

    TIBF_AreaItemClassMapping mapping; // a plain Boolean is "1", no value of a nullable text nothing
    // The input is G1,G2, then Cls, then 1 for the Boolean, then ZAZ_AreaItem, again without
    // separators.
    mapping.SetDisplayGroups(QStringLiteral("G1,G2"));
    mapping.SetClassIdentifier(QStringLiteral("Cls"));
    mapping.SetIsControl(true);
    mapping.SetTargetType(QStringLiteral("ZAZ_AreaItem"));

    TIBF_MappingProperty property; // a nullable Boolean is "-1"
    // The expected text begins with a 0 that comes from a property not set here, followed by N,
    // double, F1, G and -1. Values left at their default can therefore still count.
    property.SetName(QStringLiteral("N"));
    property.SetDataType(QStringLiteral("double"));
    property.SetColumnName(QStringLiteral("F1"));
    property.SetDisplayGroup(QStringLiteral("G"));
    property.SetIsReadOnly(true);

    struct Case {
        const char *what;
        // A reference, so that objects of different classes fit in one table without being cut
        // down to their base. The objects above must outlive the cases.
        const TBOBaseObject &object;
        QByteArray input;
        QString digest;
    };
    const Case cases[] = {
        { "date and enumeration", record, "2026-03-04 05:06:07.0891", "4F2D6901657610AB53A444218ABD982D" },
        { "texts and a plain Boolean", mapping, "G1,G2Cls1ZAZ_AreaItem", "C8877F8F139DB10CA345644483CDA785" },
        { "nullable Booleans", property, "0NdoubleF1G-1", "F43CE838540F3D082EEBE46517E6CF16" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No class mapping is involved for these objects; their input comes from their own
        // properties.
        EXPECT_EQ(GetObjectHashInput(c.object), c.input);
        EXPECT_EQ(GetObjectHash(c.object), c.digest);
    }
    EXPECT_EQ(GetObjectHash(TIBF_Area()), "");
}
