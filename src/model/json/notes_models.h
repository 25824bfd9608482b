// The notes of a case: photo and text notes keyed by an item's hash (or, for a recommended item's
// photo, by measure, transformation and area), lists of dated text notes, and reusable note texts
// grouped by item class identifier.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_TAreaItemPhotoNote(E) \
    E(QString, id, JsonOmitWhenEmpty()) \
    E(QString, hash) \
    E(QString, text) \
    E(QString, photoPath) \
    E(QString, userid, JsonOmitWhenEmpty()) \
    E(DateTime, lastChangedDateTime, JsonOmitWhenEmpty()) \
    E(bool, isReadOnly) \
    E(bool, isRecommendation) \
    E(QString, measureID) \
    E(QString, transformationID) \
    E(QString, areaCompareID) \
    E(double, longitude) \
    E(double, latitude) \
    E(double, altitude) \
    E(bool, hasLocation)

#define KIRN_JSON_MEMBERS_TAreaItemTextNote(E) \
    E(QString, id, JsonOmitWhenEmpty()) \
    E(QString, hash) \
    E(QString, text) \
    E(DateTime, lastChangedDateTime, JsonOmitWhenEmpty()) \
    E(QString, userID, JsonOmitWhenEmpty()) \
    E(QString, userName, JsonOmitWhenEmpty())

#define KIRN_JSON_MEMBERS_TAreaItemNotes(E) \
    E(JsonArray<TAreaItemPhotoNote>, photoNotes) \
    E(JsonArray<TAreaItemTextNote>, textNotes)

#define KIRN_JSON_MEMBERS_JSONNote(E) \
    E(QString, id, JsonOmitWhenEmpty()) \
    E(QString, text) \
    E(DateTime, lastChangedDateTime, JsonOmitWhenEmpty()) \
    E(QString, userID, JsonOmitWhenEmpty()) \
    E(QString, userName, JsonOmitWhenEmpty())

#define KIRN_JSON_MEMBERS_JSONNotes(E) \
    E(JsonArray<JSONNote>, Notes, JsonKey("Notes"))

#define KIRN_JSON_MEMBERS_JSONLocalNote(E) \
    E(QString, id, JsonOmitWhenEmpty()) \
    E(QString, text)

#define KIRN_JSON_MEMBERS_JSONLocalNotes(E) \
    E(QString, classIdentifier) \
    E(JsonArray<JSONLocalNote>, notes)

#define KIRN_JSON_MEMBERS_JSONLocalNotesWithClassIdentifiers(E) \
    E(JsonArray<JSONLocalNotes>, items)
// clang-format on

class TAreaItemPhotoNote : public ReflectedObject {
    KIRN_JSON_MODEL(TAreaItemPhotoNote)
};

class TAreaItemTextNote : public ReflectedObject {
    KIRN_JSON_MODEL(TAreaItemTextNote)
};

class TAreaItemNotes : public ReflectedObject {
    KIRN_JSON_MODEL(TAreaItemNotes)
};

class JSONNote : public ReflectedObject {
    KIRN_JSON_MODEL(JSONNote)
};

class JSONNotes : public ReflectedObject {
    KIRN_JSON_MODEL(JSONNotes)

public:
    // The empty text or "null" gives an empty list; text that is not notes JSON (a note written as
    // plain text) becomes a list of one note holding that text, undated and without author.
    static std::unique_ptr<JSONNotes> FromJSONString(const QString &text);
    QString ToJSONString() const;
    // Appends a note stamped with UTC now and the current user, unless a note of the same text
    // (ignoring letter case) exists.
    void AddNote(const QString &noteText);
    // Removes the first note of that id (ignoring letter case), if any.
    void DeleteNote(const QString &noteId);
};

class JSONLocalNote : public ReflectedObject {
    KIRN_JSON_MODEL(JSONLocalNote)
};

class JSONLocalNotes : public ReflectedObject {
    KIRN_JSON_MODEL(JSONLocalNotes)
};

class JSONLocalNotesWithClassIdentifiers : public ReflectedObject {
    KIRN_JSON_MODEL(JSONLocalNotesWithClassIdentifiers)

public:
    // The empty text or "null" gives an empty store; raises JsonReadError for other text that is
    // not one.
    static std::unique_ptr<JSONLocalNotesWithClassIdentifiers> FromJSONString(const QString &text);
    QString ToJSONString() const;
    // The first group of that class identifier, ignoring letter case; none when absent.
    JSONLocalNotes *GetNotes(const QString &classIdentifier) const;
    // Adds the text to the group (made when missing) unless the group holds it (ignoring case).
    void AddNote(const QString &classIdentifier, const QString &noteText);
    void DeleteNote(const QString &classIdentifier, const QString &noteId);
};

} // namespace kirn
