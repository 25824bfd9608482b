/*
 * Rebuilds the PDF a signable document shows from its untouched form and its field list.
 * BringFilledFilesInLine parses the documents' text and hands each document to
 * BringFilledFileInLine, which derives the file name the filled fields call for and stops when the
 * first page already names a file of that name that is there. Otherwise it opens the form, pairs
 * the places from FormFieldsOf with the listed fields by name, draws the filled ones through
 * DrawFieldValue and saves under the derived name. The document is changed only after the save, so
 * a failure leaves it as it was.
 */
#include "sync/filled_form.h"

#include "helpers/error.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "orm/photos_encode_decode.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace kirn {

// The helpers carry a namespace of their own: the batched build compiles this file with its
// neighbours, whose file-local helpers may use the same short names.
namespace filledform {

const QString kMobile = QStringLiteral("mobile://");

// The field's rectangle as the page is shown (display points from the top left).
QRectF shownField(const pdf::PageGeometry &geometry, const pdf::PdfAnnotation &field)
{
    return geometry.ToDisplay(field.left, field.bottom, field.right, field.top);
}

QString fontOf(const TJSONPDFAnnotation &field)
{
    return field.textFont.isEmpty() ? QStringLiteral("helvetica") : field.textFont;
}

// A size of 0 counts as unset. DrawFieldValue also uses the size as its line step, so without the
// 10 the lines of a text would fall on each other.
double fontSizeOf(const TJSONPDFAnnotation &field)
{
    return field.textFontSize == 0 ? 10 : field.textFontSize;
}

} // namespace filledform

// The index counts all annotations of a page, the ordinal only the three kinds kept, across pages.
// With a Link, a Text and a Square on page 0 and a Circle on page 1, the fields get index 1, 2, 0
// and ordinal 0, 1, 2. The ordinal stands in as the name of a field without a description, so
// another order or another set of kinds would pair such fields with other list entries.
std::vector<FormField> FormFieldsOf(const pdf::PdfDocument &pdf)
{
    std::vector<FormField> fields;
    int ordinal = 0;
    for (int page = 0; page < pdf.PageCount(); ++page) {
        const std::vector<pdf::PdfAnnotation> annotations = pdf.Annotations(page);
        for (int index = 0; index < int(annotations.size()); ++index) {
            const pdf::PdfAnnotation &annotation = annotations[size_t(index)];
            QString type;
            if (annotation.subtype == QLatin1String("Text"))
                type = QStringLiteral("text");
            else if (annotation.subtype == QLatin1String("Square"))
                type = QStringLiteral("signature");
            else if (annotation.subtype == QLatin1String("Circle"))
                type = QStringLiteral("checkmark");
            else
                continue;
            fields.push_back({ page, index, ordinal++, type, annotation });
        }
    }
    return fields;
}

QImage CrossPicture(int width, int height)
{
    // At least one pixel each way: a QImage of no width or height is null and cannot be painted
    // on.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    // The arm is a quarter of the sum of the two half sides: 20 by 12 gives (10 + 6) / 2 * 0.5 = 4
    // pixels from the centre.
    const double r = ((image.width() / 2.0 + image.height() / 2.0) / 2.0) * 0.5;
    // Degrees count from straight down, as y grows downwards in an image. Two angles 180 degrees
    // apart lie opposite each other, so each line below runs through the centre.
    const auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return centre + QPointF(r * std::sin(a), r * std::cos(a));
    };
    painter.drawLine(at(-45), at(135));
    painter.drawLine(at(45), at(-135));
    return image;
}

// A checkmark goes by its flag alone, whatever its text says; the other kinds go by their text.
// The same test decides what is drawn and what enters the file's name, so the two stay in step.
bool IsFilledField(const TJSONPDFAnnotation &field)
{
    if (field.annotationType.compare(QLatin1String("checkmark"), Qt::CaseInsensitive) == 0)
        return field.isCheckmarked;
    return !field.text.isEmpty();
}

void DrawFieldValue(pdf::PdfDocument &pdf, int page, int index, TJSONPDFAnnotation &field)
{
    std::vector<pdf::PdfAnnotation> annotations = pdf.Annotations(page);
    // An index outside the page's annotations leaves both the PDF and the field untouched.
    if (index < 0 || index >= int(annotations.size()))
        return;
    pdf::PdfAnnotation annotation = annotations[size_t(index)];
    const QString type = field.annotationType.toLower();
    const pdf::PageGeometry geometry = pdf.Geometry(page);
    const QRectF shown = filledform::shownField(geometry, annotation);
    const double size = filledform::fontSizeOf(field);
    if (type == QLatin1String("checkmark")) {
        const double width = annotation.right - annotation.left;
        const double height = annotation.top - annotation.bottom;
        // One pixel per point, placed by the annotation's own edges and not by the shown
        // rectangle. The page's rotation needs no care here: a cross with arms at 45 degrees looks
        // the same after a quarter turn.
        pdf.AddPicture(
            page, CrossPicture(qRound(width), qRound(height)), annotation.left, annotation.bottom, width, height);
        field.linkedImageIndex = pdf.ImageCount(page) - 1;
        field.isCheckmarked = true;
    } else if (type == QLatin1String("date")) {
        // In the field's middle as the page is shown.
        const QPointF start = geometry.FromDisplay(QPointF(shown.left(), shown.center().y() + size / 2));
        // Starts half a font size below the middle: a field shown from 100 to 130 with size 10
        // starts at 115 + 5 = 120.
        pdf.AddText(page, field.text, filledform::fontOf(field), size, start.x(), start.y(), pdf::kDefaultTextColor,
            geometry.rotation);
        field.linkedImageIndex = 1;
    } else {
        // The first line one font size below the field's top edge as shown, at its left edge,
        // reading upright whatever the page's rotation.
        const QStringList lines = field.text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // With the top edge at 100 and size 10 the lines start at 110, 120 and 130. Lines
            // break only at the text's own line feeds, and an empty line keeps its step.
            const QPointF start = geometry.FromDisplay(QPointF(shown.left(), shown.top() + (i + 1) * size));
            pdf.AddText(page, lines[i], filledform::fontOf(field), size, start.x(), start.y(), pdf::kDefaultTextColor,
                geometry.rotation);
        }
        field.linkedImageIndex = 1;
    }
    // Written last, so that the description carries the picture index and the checkmark state set
    // above. The no-view flag also tells BringFilledFileInLine that this field is drawn already.
    annotation.authorText = field.ToJSONString();
    annotation.flags |= pdf::PdfAnnotation::kNoView;
    pdf.SetAnnotation(page, index, annotation);
}

QString FormOfDocument(const TSignableDocument &document)
{
    // The original page comes first because the first page of a filled document names the drawn
    // file; starting from that one would put new values on top of old ones.
    if (!document.originalPage.isEmpty())
        return document.originalPage;
    return document.pages.isEmpty() ? QString() : document.pages.at(0);
}

QString FilledFileReference(const TSignableDocument &document)
{
    const QString form = FormOfDocument(document);
    // What the page shows of each field: its kind, its text, its cross.
    QCryptographicHash fill(QCryptographicHash::Sha1);
    bool filled = false;
    for (const auto &field : document.pdfAnnotationItems) {
        if (!IsFilledField(*field))
            continue;
        filled = true;
        // The kind is lowered so that its spelling does not alter the name, as it does not alter
        // the drawing.
        for (const QString &part : { field->name, field->annotationType.toLower(), field->text,
                 field->isCheckmarked ? QStringLiteral("x") : QString() }) {
            fill.addData(part.toUtf8());
            // The zero byte closes each part; without it "ab" and "c" would hash like "a" and
            // "bc".
            fill.addData(QByteArrayView("\0", 1));
        }
    }
    if (!filled || form.isEmpty())
        return form;
    const QFileInfo name(TPhotosEncodeDecode::PhotoFileName(form));
    fill.addData(name.fileName().toUtf8());
    return filledform::kMobile + name.completeBaseName() + QLatin1Char('-')
        + QString::fromLatin1(fill.result().toHex().left(16)) + QStringLiteral(".pdf");
}

bool BringFilledFileInLine(TSignableDocument &document, QString &error, const QString &photoFolder)
{
    if (!document.isPDF || document.pages.isEmpty())
        return true;
    const QString form = FormOfDocument(document);
    const QString wanted = FilledFileReference(document);
    const QString wantedFile = PhotoFileForReference(wanted, photoFolder);
    // The name follows from the form and the filled fields, so a file already there under it is
    // taken as right without being opened.
    if (document.pages.at(0) == wanted && !wantedFile.isEmpty() && QFileInfo(wantedFile).isFile())
        return true;
    if (wanted == form) {
        // No field filled: the form is the file.
        document.pages.values()[0] = form;
        return true;
    }
    const QString formFile = PhotoFileForReference(form, photoFolder);
    if (formFile.isEmpty() || wantedFile.isEmpty()) {
        error = QStringLiteral("The document's file is named by no file name: %1").arg(form);
        return false;
    }
    std::unique_ptr<pdf::PdfDocument> pdf = pdf::PdfDocument::Open(formFile, error);
    if (!pdf)
        return false;
    // Each field by its name, as the list holds it, its description written into its annotation;
    // a field the form shows filled already (drawn by a device that wrote into the form itself)
    // stays as drawn.
    for (const FormField &place : FormFieldsOf(*pdf)) {
        if (place.annotation.flags & pdf::PdfAnnotation::kNoView)
            continue;
        // A field whose annotation holds no readable description goes by its ordinal, "0" for the
        // first.
        const auto description = TJSONPDFAnnotation::FromJSONString(place.annotation.authorText);
        const QString name = description ? description->name : QString::number(place.ordinal);
        for (const auto &field : document.pdfAnnotationItems) {
            if (field->name != name)
                continue;
            // Drawing works on a copy made through JSON, so the picture index and flags it sets go
            // into the PDF's annotation and not into the document's list.
            auto listed = TJSONPDFAnnotation::FromJSONString(field->ToJSONString());
            if (IsFilledField(*listed)) {
                DrawFieldValue(*pdf, place.page, place.index, *listed);
            } else {
                // An unfilled field gets its description too, but no no-view flag, so its frame
                // stays visible.
                pdf::PdfAnnotation annotation = place.annotation;
                annotation.authorText = listed->ToJSONString();
                pdf->SetAnnotation(place.page, place.index, annotation);
            }
            break;
        }
    }
    // Saved before the document is touched, so that it never names a file that could not be
    // written.
    if (!pdf->SaveAs(wantedFile, error))
        return false;
    document.originalPage = form;
    document.pages.values()[0] = wanted;
    return true;
}

void BringFilledFilesInLine(TIBF_File &file)
{
    const QString text = file.SignableDocuments().valueOrDefault();
    if (text.trimmed().isEmpty() || text == QLatin1String("null"))
        return;
    std::unique_ptr<TSignableDocuments> documents;
    try {
        documents = DocumentFromJsonString<TSignableDocuments>(text);
    } catch (const Error &) {
        return; // the checks of a received file name a text that does not read
    }
    bool changed = false;
    for (const auto &document : documents->documents) {
        const QString before = document->pages.isEmpty() ? QString() : document->pages.at(0);
        QString error;
        if (!BringFilledFileInLine(*document, error))
            Log(ltExcept,
                QStringLiteral("The file of document %1 of %2 could not be drawn: %3")
                    .arg(document->name, file.FileID(), error));
        // Only a new first page counts as a change: a missing file drawn again under the same name
        // needs no new text. A document that failed keeps its page and does not stop the others.
        changed = changed || (!document->pages.isEmpty() && document->pages.at(0) != before);
    }
    if (changed)
        file.SetSignableDocuments(ObjectToJsonString(*documents));
}

} // namespace kirn
