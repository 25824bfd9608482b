// The file a signable PDF document shows: drawn from the PDF as it came (its form, kept as it is)
// and the document's field list, under a name that the filled fields decide. A field list merged
// from two devices so gets a file that shows every field of it, two devices holding the same
// fields name the same file, and what is sent and e-mailed is what the list says.
#pragma once

#include "app/data_folders.h"
#include "platform/pdf/pdf_document.h"

#include <QImage>
#include <QString>

#include <vector>

namespace kirn {

class TIBF_File;
class TJSONPDFAnnotation;
class TSignableDocument;

// One form field of a PDF: a Text, Square or Circle annotation, in page order and annotation
// order, with the kind the PDF dialog gives it ("text", "signature", "checkmark").
struct FormField {
    int page = 0;
    int index = 0; // among the page's annotations
    int ordinal = 0; // among the document's fields
    QString type;
    pdf::PdfAnnotation annotation;
};
std::vector<FormField> FormFieldsOf(const pdf::PdfDocument &pdf);

// The cross that fills a checkmark field: two lines through the centre of a transparent picture.
QImage CrossPicture(int width, int height);

// Draws the field's value into its page as its kind shows it (lines of text from the field's top,
// a date in its middle, the cross of a checkmark) and hides the field's frame, its description
// written into the annotation. `field.linkedImageIndex` is set as drawn.
void DrawFieldValue(pdf::PdfDocument &pdf, int page, int index, TJSONPDFAnnotation &field);

// Whether the field holds a value the page shows.
bool IsFilledField(const TJSONPDFAnnotation &field);

// The reference of the form a PDF document's file is drawn from: its original page, else its
// first page (a document no device of this kind filled yet).
QString FormOfDocument(const TSignableDocument &document);
// The reference of the file that shows the document's fields: the form itself while none is filled.
QString FilledFileReference(const TSignableDocument &document);

// Brings a PDF document's file in line with its field list: where its first page does not name
// the file its fields decide (or that file is missing), the file is drawn from the form and saved
// in the photo folder, the document's first page names it and its original page the form. True
// when it is in line; false, with the reason, when the form cannot be read or the file not
// written (the document is then left as it was). Documents other than PDFs are in line.
bool BringFilledFileInLine(TSignableDocument &document, QString &error, const QString &photoFolder = GetPhotoPath());

// Brings each PDF document of the file in line with its field list (a merged copy's fields came
// from two devices) and writes the documents back when one changed. A document whose file cannot
// be drawn keeps its file, logged.
void BringFilledFilesInLine(TIBF_File &file);

} // namespace kirn
