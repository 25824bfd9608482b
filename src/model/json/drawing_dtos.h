// The drawings of a file as kept in its drawings column: each drawing with its title, identifier,
// drawn elements, canvas size and the links that tie spots of the sketch to areas of the file.
// The document is held as its order-keeping JSON tree, so that the elements and geometry the
// drawings screen wrote survive a rewrite unchanged; the links are read and removed through it.
#pragma once

#include "model/json/json_marshaller.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace kirn {

// One area link of a drawing.
struct TLinkAreaDTO {
    // The area's CompareID as braced upper-case GUID text, or empty.
    QString areaCompareID;
    QString name;
    QPointF position;
    QSizeF scale;
};

class TDrawingDTOs {
public:
    // The empty text and "null" give a document without drawings; other text that is not a
    // drawings document raises JsonReadError.
    static TDrawingDTOs FromJson(const QString &text);
    QString ToJson() const;

    qsizetype DrawingCount() const;
    QString DrawingTitle(qsizetype drawing) const;
    QString DrawingID(qsizetype drawing) const;
    QList<TLinkAreaDTO> AreaLinks(qsizetype drawing) const;
    // Removes, from every drawing, the links whose areaCompareID equals the text exactly; returns
    // how many were removed.
    int RemoveAreaLinks(const QString &areaCompareID);

private:
    OrderedJson m_document = OrderedJson::object();
};

} // namespace kirn
