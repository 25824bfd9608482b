// The dynamic visibility of a record's editor lines and groups, kept as JSON in the record's
// dynamic-visibility column: named entries with a visibility flag and a marker colour. Entries
// are addressed by lower-cased names (a column's mapped name, "group." + group name, "notes.rect").
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_JSONDynamicVisibility(E) \
    E(QString, mappedPropertyName) \
    E(bool, isVisible) \
    E(qint64, backgroundColor)

#define KIRN_JSON_MEMBERS_JSONDynamicVisibilities(E) \
    E(JsonArray<JSONDynamicVisibility>, items)
// clang-format on

// One entry; backgroundColor is an ARGB value (unsigned 32 bits), 0 when none was set.
class JSONDynamicVisibility : public ReflectedObject {
    KIRN_JSON_MODEL(JSONDynamicVisibility)
};

class JSONDynamicVisibilities : public ReflectedObject {
    KIRN_JSON_MODEL(JSONDynamicVisibilities)

public:
    // Sets the visibility of the last matching entry, or appends one (colour 0).
    void AddOrModify(const QString &name, bool visible);
    // Sets the colour of the last matching entry, or appends one (visible).
    void AddOrModifyColor(const QString &name, quint32 color);
    // The first matching entry's flag; true when none matches.
    bool IsVisible(const QString &name) const;
    // The first matching entry's colour; 0 when none matches.
    quint32 GetBackgroundColor(const QString &name) const;
    bool HasItem(const QString &name) const;

    // A new model read from the text (the empty text gives an empty model); raises JsonReadError.
    static std::unique_ptr<JSONDynamicVisibilities> FromJSONString(const QString &json);
    QString ToJSONString() const;

private:
    JSONDynamicVisibility *firstMatch(const QString &lowerName) const;
    JSONDynamicVisibility *lastMatch(const QString &lowerName) const;
};

} // namespace kirn
