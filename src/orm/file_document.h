// A case file's document as this device writes it for the server, and a document read back into
// objects that belong to no store: what the base copies, the merges and the rescue of a damaged
// store compare.
#pragma once

#include "orm/object_graph.h"

#include <QByteArray>

namespace kirn {

class TIBF_File;

// The file's document as this device writes it for the server.
QByteArray DocumentOfFile(TIBF_File &file);
// The file a document holds, read into objects of the graph alone (none of the store); an empty
// graph when the text holds no file. A document that does not read raises.
ObjectGraph FileOfDocument(const QByteArray &document);
// A document of the server's as this device would write it after storing it (read into objects
// that belong to no store): a value that did not change then reads alike in every copy. Empty
// when the text holds no file; a document that does not read raises.
QByteArray NormalizedFileDocument(const QByteArray &document);

} // namespace kirn
