// The file a signable PDF document shows, drawn from its form and its field list: the form kept as
// it came, the fields' values drawn where the dialog draws them, the name decided by the filled
// fields alone, a field the form shows filled already left as drawn, and a form that cannot be had
// leaving the document as it was.
#include "sync/filled_form.h"

#include "fixtures/pdf_fixtures.h"
#include "fixtures/qt_print.h"
#include "fixtures/shown_pdf.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// The form's fields, as the PDF dialog describes them once it has taken stock of them.
std::unique_ptr<TSignableDocument> agreement(const QString &signature, bool agreed)
{
    auto document = DocumentFromJsonString<TSignableDocument>(QStringLiteral(
        R"({"name": "Agreement", "pages": ["mobile://form.pdf"], "isStoredAsPhotos": false, "isPDF": true,)"
        R"( "pdfAnnotationItems": [{"annotationType": "signature", "name": "Signature", "linkedImageIndex": -1,)"
        R"( "isCheckmarked": false, "text": "", "annotationIndex": 0, "pageIndex": 0},)"
        R"( {"annotationType": "signature", "name": "1", "linkedImageIndex": -1, "isCheckmarked": false,)"
        R"( "text": "", "annotationIndex": 1, "pageIndex": 0},)"
        R"( {"annotationType": "checkmark", "name": "Agree", "linkedImageIndex": -1, "isCheckmarked": false,)"
        R"( "text": "", "annotationIndex": 2, "pageIndex": 0}]})"));
    document->pdfAnnotationItems.at(0)->text = signature;
    document->pdfAnnotationItems.at(2)->isCheckmarked = agreed;
    return document;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FilledFormTest : public testing::Test {
protected:
    FilledFormTest()
    {
        QFile form(photo(QStringLiteral("form.pdf")));
        form.open(QIODevice::WriteOnly);
        form.write(testpdf::MakeFormPdf());
    }

    QString photo(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QString fileOf(const TSignableDocument &document) const
    {
        return PhotoFileForReference(document.pages.at(0), folder.path());
    }
    // The text of the first page, and the annotations of it that are hidden.
    std::pair<QString, int> shown(const TSignableDocument &document) const
    {
        const QByteArray bytes = bytesOf(fileOf(document));
        QString error;
        std::unique_ptr<pdf::PdfDocument> parsed = pdf::PdfDocument::FromBytes(bytes, error);
        int hidden = 0;
        if (parsed)
            for (const pdf::PdfAnnotation &annotation : parsed->Annotations(0))
                hidden += (annotation.flags & pdf::PdfAnnotation::kNoView) ? 1 : 0;
        return { ShownByPdf(bytes).text, hidden };
    }

    QTemporaryDir folder;
};

TEST_F(FilledFormTest, TheFileIsDrawnFromTheFormUnderANameItsFieldsDecide)
{
    const QByteArray form = bytesOf(photo(QStringLiteral("form.pdf")));
    auto document = agreement(QStringLiteral("Ina Installer"), true);
    QString error;
    ASSERT_TRUE(BringFilledFileInLine(*document, error, folder.path())) << error.toStdString();
    EXPECT_EQ(document->originalPage, QStringLiteral("mobile://form.pdf"));
    EXPECT_TRUE(document->pages.at(0).startsWith(QStringLiteral("mobile://form-")))
        << document->pages.at(0).toStdString();
    EXPECT_EQ(bytesOf(photo(QStringLiteral("form.pdf"))), form) << "the form stays as it came";
    const auto [text, hidden] = shown(*document);
    EXPECT_TRUE(text.contains(QStringLiteral("Ina Installer"))) << text.toStdString();
    EXPECT_EQ(hidden, 2) << "the signature's frame and the ticked circle";
    QString parseError;
    EXPECT_EQ(pdf::PdfDocument::Open(fileOf(*document), parseError)->ImageCount(0), 1) << "the cross";

    // In line already: nothing is drawn again.
    const QString drawn = document->pages.at(0);
    const QByteArray drawnBytes = bytesOf(fileOf(*document));
    ASSERT_TRUE(BringFilledFileInLine(*document, error, folder.path()));
    EXPECT_EQ(document->pages.at(0), drawn);
    EXPECT_EQ(bytesOf(fileOf(*document)), drawnBytes);

    // The name follows what the page shows, and only that.
    struct Case {
        const char *name;
        QString signature;
        bool agreed;
        bool sameName;
    };
    const Case cases[] = {
        { "the same fields on another device", QStringLiteral("Ina Installer"), true, true },
        { "another signature", QStringLiteral("Ivo Inspector"), true, false },
        { "not ticked", QStringLiteral("Ina Installer"), false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto other = agreement(c.signature, c.agreed);
        other->pdfAnnotationItems.at(0)->linkedImageIndex = 7; // how a drawing counted its pictures: no fill
        EXPECT_EQ(FilledFileReference(*other) == drawn, c.sameName);
    }

    // The field emptied (the other side's choice): drawn again from the form, without it.
    document->pdfAnnotationItems.at(0)->text.clear();
    ASSERT_TRUE(BringFilledFileInLine(*document, error, folder.path()));
    EXPECT_NE(document->pages.at(0), drawn);
    EXPECT_FALSE(shown(*document).first.contains(QStringLiteral("Ina Installer")));
    // Nothing filled: the document shows the form itself.
    document->pdfAnnotationItems.at(2)->isCheckmarked = false;
    ASSERT_TRUE(BringFilledFileInLine(*document, error, folder.path()));
    EXPECT_EQ(document->pages.at(0), QStringLiteral("mobile://form.pdf"));
}

// A form a device of the older kind filled in place: the field it shows filled is not drawn twice,
// the others are drawn on it.
TEST_F(FilledFormTest, AFieldTheFormShowsFilledIsLeftAsDrawn)
{
    QString error;
    std::unique_ptr<pdf::PdfDocument> form = pdf::PdfDocument::Open(photo(QStringLiteral("form.pdf")), error);
    ASSERT_TRUE(form);
    auto inPlace = TJSONPDFAnnotation::FromJSONString(
        agreement(QStringLiteral("Ivo Inspector"), false)->pdfAnnotationItems.at(0)->ToJSONString());
    DrawFieldValue(*form, 0, 0, *inPlace);
    ASSERT_TRUE(form->SaveAs(photo(QStringLiteral("form.pdf")), error));

    auto document = agreement(QStringLiteral("Ivo Inspector"), true);
    ASSERT_TRUE(BringFilledFileInLine(*document, error, folder.path())) << error.toStdString();
    const QString text = shown(*document).first;
    EXPECT_EQ(text.count(QStringLiteral("Ivo Inspector")), 1) << text.toStdString();
    EXPECT_EQ(pdf::PdfDocument::Open(fileOf(*document), error)->ImageCount(0), 1);
}

TEST_F(FilledFormTest, AFormThatCannotBeHadLeavesTheDocumentAsItWas)
{
    const struct {
        const char *name;
        QString page;
        QByteArray bytes; // written as the form when not empty
    } cases[] = {
        { "missing", QStringLiteral("mobile://absent.pdf"), {} },
        { "no PDF", QStringLiteral("mobile://broken.pdf"), QByteArray("%PDF-1.4 nothing more") },
        { "a path", QStringLiteral("mobile://../form.pdf"), {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.isEmpty()) {
            QFile broken(photo(QStringLiteral("broken.pdf")));
            broken.open(QIODevice::WriteOnly);
            broken.write(c.bytes);
        }
        auto document = agreement(QStringLiteral("Ina Installer"), false);
        document->pages.values()[0] = c.page;
        const QString before = ObjectToJsonString(*document);
        QString error;
        EXPECT_FALSE(BringFilledFileInLine(*document, error, folder.path()));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ObjectToJsonString(*document), before);
    }
}

} // namespace
} // namespace kirn
