// What a person reads about the values of a file that two devices changed: which object and which
// field (by the names the screens show), the values in words, and the notice a device gets when a
// person's choice on another device replaced a value it had sent.
#pragma once

#include "orm/object_graph_merge.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kirn {

class TIBF_File;

// The file as the synchronisation names it: its client's company, else its file number.
QString FileNameOfFile(TIBF_File &file);
// The object as a person knows it: its kind and its name ("Client Info \"Client 1 Ltd\"").
QString ObjectLabel(const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID);
// The field by the name the screens show: the name its class mapping gives the column, else the
// member's display name, else its key.
QString MemberLabel(
    const ObjectGraphIndex &copy, const QString &objectType, const QString &objectID, const QString &member);
// A value given as JSON text, in words: the text itself, "(empty)" for nothing, long texts cut.
QString ValueInWords(const QString &jsonText);
// One line per value this device sent (`sent`) that the copy no longer holds because a person's
// choice on another device replaced it (the copy's history names the choice).
QStringList ReplacedValueNotices(
    TIBF_File &file, const ObjectGraphIndex &copy, const std::vector<ObjectMemberValue> &sent);

} // namespace kirn
