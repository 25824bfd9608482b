#include "attachments/file_documents.h"

#include "helpers/error.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"

namespace kirn {

std::unique_ptr<TSignableDocuments> ReadFileDocuments(const TIBF_File &file)
{
    const QString text = file.SignableDocuments().valueOrDefault();
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::make_unique<TSignableDocuments>();
    return ReadColumnDocument<TSignableDocuments>(
        text, file.GetClassInfo().name(), file.ID(), QStringLiteral("SignableDocuments"));
}

namespace {

// The column's documents, without a word in the log when they do not read: they then differ from
// any list.
std::unique_ptr<TSignableDocuments> StoredDocuments(const TIBF_File &file)
{
    const QString text = file.SignableDocuments().valueOrDefault();
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::make_unique<TSignableDocuments>();
    try {
        return DocumentFromJsonString<TSignableDocuments>(text);
    } catch (const Error &) {
        return nullptr;
    }
}

} // namespace

void WriteFileDocuments(TIBF_File &file, const TSignableDocuments &documents)
{
    const QString text = ObjectToJsonString(documents);
    // The same documents in another spelling (the server's, without the fields it leaves out) are
    // left as they are: a document looked at and closed is no change of the file.
    if (const auto stored = StoredDocuments(file); stored && ObjectToJsonString(*stored) == text)
        return;
    file.SetSignableDocuments(text);
}

std::unique_ptr<TSignableDocument> CopyDocument(const TSignableDocument &document)
{
    return DocumentFromJsonString<TSignableDocument>(ObjectToJsonString(document));
}

int FindDocument(const TSignableDocuments &documents, const QString &name)
{
    for (qsizetype i = 0; i < documents.documents.count(); ++i)
        if (documents.documents.at(i)->name == name)
            return int(i);
    return -1;
}

} // namespace kirn
