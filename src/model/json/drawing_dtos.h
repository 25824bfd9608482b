// The drawings of a file as kept in its drawings column, the form the server receives: each
// drawing with its title, identifier, drawn elements, canvas size and the links that tie spots of
// the sketch to areas of the file. Every member is written, in a fixed order; points, sizes and
// rectangles as arrays of their components, colours as signed 32-bit integers, single-precision
// numbers as the double equal to the single. What was read is written back as it was read, with
// only the changed members replaced: members this model does not know stay, and a member the text
// left out is added only when it was set (a drawing made anew under the identifier of one read
// takes that one's form).
#pragma once

#include "model/json/json_marshaller.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kirn {

// One drawn element. Geometry is kept in single precision, as the canvas holds it.
struct TPathDataDTO {
    // "path", "line", "rect", "ellipse" or "text"; any other name is kept as read.
    QString pathType;
    // SVG path data for paths, "" for the other elements.
    QString pathData;
    quint32 foreGroundColor = 0;
    quint32 backGroundColor = 0;
    float lineThickness = 0;
    bool noFill = false;
    // First corner (left, top) and second corner (right, bottom) of the gesture, not normalised.
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    // The object it was read from; none when it was made here.
    JsonReadForm form {};

    bool operator==(const TPathDataDTO &) const = default;
};

// One area link of a drawing.
struct TLinkAreaDTO {
    // The area's CompareID as braced upper-case GUID text, or empty for an area still to create.
    QString areaCompareID;
    QString name;
    QPointF position;
    QSizeF scale { 0, 0 };

    // The object it was read from; none when it was made here.
    JsonReadForm form {};

    bool operator==(const TLinkAreaDTO &) const = default;
};

struct TDrawingDTO {
    QString title;
    QString id;
    QList<TPathDataDTO> data;
    QList<TLinkAreaDTO> areaLinks;
    QSizeF targetSize { 0, 0 };

    // The object it was read from; none when it was made here.
    JsonReadForm form {};

    bool operator==(const TDrawingDTO &) const = default;
};

class TDrawingDTOs {
public:
    // The empty text and "null" give no drawings; other text that is not a drawings document, or
    // that holds a point, size or rectangle array shorter than its components, raises
    // JsonReadError: such text is unreadable as a whole.
    static TDrawingDTOs FromJson(const QString &text);
    QString ToJson() const;

    QList<TDrawingDTO> drawings;
    // The document it was read from; none when it was made here.
    JsonReadForm form {};

    qsizetype DrawingCount() const { return drawings.size(); }
    QString DrawingTitle(qsizetype drawing) const { return drawings.at(drawing).title; }
    QString DrawingID(qsizetype drawing) const { return drawings.at(drawing).id; }
    QList<TLinkAreaDTO> AreaLinks(qsizetype drawing) const { return drawings.at(drawing).areaLinks; }
    // Removes, from every drawing, the links whose areaCompareID equals the text exactly; returns
    // how many were removed.
    int RemoveAreaLinks(const QString &areaCompareID);
};

} // namespace kirn
