#include "attachments/file_documents.h"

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

void WriteFileDocuments(TIBF_File &file, const TSignableDocuments &documents)
{
    file.SetSignableDocuments(ObjectToJsonString(documents));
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
