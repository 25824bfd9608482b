// The numbered generic slots of areas, items and records ("S100_3", "F12", "B7", "SExpressions2"),
// whose meaning comes from the class mapping of the object's class identifier.
#pragma once

#include "helpers/nullable.h"
#include "model/slot_text.h"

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

// The value type of each family, and how an object keeps it (the texts compactly).
template <SlotFamily F> struct SlotValue;
template <> struct SlotValue<SlotFamily::S100> {
    using Type = Nullable<QString>;
    using Storage = SlotText;
};
template <> struct SlotValue<SlotFamily::S8000> {
    using Type = Nullable<QString>;
    using Storage = SlotText;
};
template <> struct SlotValue<SlotFamily::SUnlimited> {
    using Type = Nullable<QString>;
    using Storage = SlotText;
};
template <> struct SlotValue<SlotFamily::F> {
    using Type = Nullable<double>;
    using Storage = Type;
};
template <> struct SlotValue<SlotFamily::I> {
    using Type = Nullable<qint32>;
    using Storage = Type;
};
template <> struct SlotValue<SlotFamily::B> {
    using Type = Nullable<bool>;
    using Storage = Type;
};
template <> struct SlotValue<SlotFamily::SExpressions> {
    using Type = Nullable<QString>;
    using Storage = SlotText;
};

// A slot's value as its family's value type: the stored value itself, or a text made from its
// compact form.
template <typename T> const T &SlotRead(const T &stored)
{
    return stored;
}
inline Nullable<QString> SlotRead(const SlotText &stored)
{
    return stored.toNullable();
}

} // namespace kirn
