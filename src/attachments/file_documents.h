// Reading and writing the signable documents of a file, shared by the document dialogs: the
// column is read into a list the dialog owns, and written back through the change-tracked setter.
#pragma once

#include <QString>

#include <memory>

namespace kirn {

class TIBF_File;
class TSignableDocument;
class TSignableDocuments;

inline const QString kUnreadableDocumentsMessage
    = QStringLiteral("The documents of this file cannot be read. Nothing was changed.");

// The file's documents: an empty list for an empty column or "null"; none, after logging, when the
// column does not read (the caller then changes nothing).
std::unique_ptr<TSignableDocuments> ReadFileDocuments(const TIBF_File &file);
// Stores the list as the file's documents; marks the file changed unless a synchronisation runs.
// Nothing is written (nor marked) when the column holds the same documents, in whatever spelling.
void WriteFileDocuments(TIBF_File &file, const TSignableDocuments &documents);
// A copy of a document, its fields included.
std::unique_ptr<TSignableDocument> CopyDocument(const TSignableDocument &document);
// The index of the first document whose name equals the name exactly; -1 when there is none.
int FindDocument(const TSignableDocuments &documents, const QString &name);

} // namespace kirn
