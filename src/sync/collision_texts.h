// What a person reads about the values of a file that two devices changed: which object and which
// field (by the names the screens show; inside the documents a file keeps as text, the note by its
// first words, the measure by its name, the item by its area and name), the values in words (never
// JSON or Base64; a long value shortened where the two sides differ), and the notice a device gets
// when a person's choice on another device replaced a value it had sent or undid its removal.
#pragma once

#include "orm/object_graph_merge.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kirn {

class TIBF_File;

// The file as the synchronisation names it: its client's company, else its file number.
QString FileNameOfFile(TIBF_File &file);
// The object as a person knows it: its kind and its name ("Client Info \"Client 1 Ltd\""); an item
// with its area ("Item \"Lamp 1\" in Lobby").
QString ObjectLabel(const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID);
// The field by the name the screens show: the name its class mapping gives the column, else the
// member's display name, else its key.
QString MemberLabel(
    const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID, const QString &member);
// A value given as JSON text, in words: the text itself, "(empty)" for nothing, long texts cut.
QString ValueInWords(const QString &jsonText);
// Two values given as JSON text, in words; a value too long to show is shortened around the place
// where the two differ.
std::pair<QString, QString> ValuesInWords(const QString &mineJson, const QString &theirsJson);

// A colliding value in words, named as the copies name it (this device's first, the server's for
// what only it holds).
struct CollisionWords {
    QString object;
    QString field; // empty when the object itself was removed on one side
    QString mine;
    QString theirs;
};
// `base`, the copy both sides started from, names what neither side holds as it was found (a note
// without an identifier that both changed).
CollisionWords CollisionInWords(const ObjectGraphIndex &mine, const ObjectGraphIndex &theirs,
    const MergeCollision &collision, const ObjectGraphIndex *base = nullptr);

// One line per value this device sent (`sent`) that the copy no longer holds because a person's
// choice on another device replaced it, per removal this device sent that such a choice undid, and
// per change it sent that such a choice removed (the copy's history names the choice). `before`,
// the copy this one replaces, names an object the copy no longer holds.
QStringList ReplacedValueNotices(TIBF_File &file, const ObjectGraphIndex &copy,
    const std::vector<ObjectMemberValue> &sent, const ObjectGraphIndex *before = nullptr);

} // namespace kirn
