// The numbered generic slots of areas, items and records ("S100_3", "F12", "B7", "SExpressions2"),
// whose meaning comes from the class mapping of the object's class identifier.
#pragma once

#include "helpers/nullable.h"

#include <QString>

namespace kirn {

enum class SlotFamily { S100, S8000, SUnlimited, F, I, B, SExpressions };

// The property name of slot n (1-based): "S100_3", "S8000_1", "SUnlimited_1", "F12", "I3", "B7",
// "SExpressions2". The texts are made once and shared.
const QString &SlotPropertyName(SlotFamily family, int n);
// The editor size of a text family (StringSize 100 or 8000); 0 for none.
int SlotStringSize(SlotFamily family);
// The column length of an explicit text-slot column: 100, 8000, or -1 for no limit.
int SlotColumnLength(SlotFamily family);

// The value type of each family.
template <SlotFamily F> struct SlotValue;
template <> struct SlotValue<SlotFamily::S100> {
    using Type = Nullable<QString>;
};
template <> struct SlotValue<SlotFamily::S8000> {
    using Type = Nullable<QString>;
};
template <> struct SlotValue<SlotFamily::SUnlimited> {
    using Type = Nullable<QString>;
};
template <> struct SlotValue<SlotFamily::F> {
    using Type = Nullable<double>;
};
template <> struct SlotValue<SlotFamily::I> {
    using Type = Nullable<qint32>;
};
template <> struct SlotValue<SlotFamily::B> {
    using Type = Nullable<bool>;
};
template <> struct SlotValue<SlotFamily::SExpressions> {
    using Type = Nullable<QString>;
};

} // namespace kirn
