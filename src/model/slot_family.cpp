/*
 * Builds every slot name once into a table and maps the text families to their editor size and
 * column length. The table is indexed by the enum's integer value and sized by SExpressions, so a
 * family added after that one would fall outside it.
 */
#include "model/slot_family.h"

#include <array>
#include <vector>

namespace kirn {

namespace {

constexpr int kMaxSlots = 70;

QString prefixOf(SlotFamily family)
{
    switch (family) {
    case SlotFamily::S100:
        return QStringLiteral("S100_");
    case SlotFamily::S8000:
        return QStringLiteral("S8000_");
    case SlotFamily::SUnlimited:
        return QStringLiteral("SUnlimited_");
    case SlotFamily::F:
        return QStringLiteral("F");
    case SlotFamily::I:
        return QStringLiteral("I");
    case SlotFamily::B:
        return QStringLiteral("B");
    case SlotFamily::SExpressions:
        return QStringLiteral("SExpressions");
    }
    return QString();
}

struct NameTable {
    NameTable()
    {
        for (int f = 0; f <= int(SlotFamily::SExpressions); ++f) {
            // The empty entry at index 0 lets the 1-based slot number index directly: F with 12
            // reads names[3][12], "F12".
            names[f].push_back(QString());
            for (int n = 1; n <= kMaxSlots; ++n)
                names[f].push_back(prefixOf(SlotFamily(f)) + QString::number(n));
        }
    }
    std::array<std::vector<QString>, int(SlotFamily::SExpressions) + 1> names;
};

} // namespace

const QString &SlotPropertyName(SlotFamily family, int n)
{
    static const NameTable table;
    // Slot 0 gives the empty name; a negative number or one above 70 makes at() throw.
    return table.names[int(family)].at(n);
}

int SlotStringSize(SlotFamily family)
{
    switch (family) {
    case SlotFamily::S100:
        return 100;
    case SlotFamily::S8000:
        return 8000;
    default:
        return 0;
    }
}

int SlotColumnLength(SlotFamily family)
{
    switch (family) {
    case SlotFamily::S100:
        return 100;
    case SlotFamily::S8000:
        return 8000;
    default:
        return -1;
    }
}

} // namespace kirn
