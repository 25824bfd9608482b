#include "model/json/drawing_dtos.h"

#include "helpers/single_float.h"

#include <cmath>
#include <limits>
#include <memory>

namespace kirn {

namespace {

const char *const kDrawings = "drawings";

[[noreturn]] void fail(const char *what)
{
    throw JsonReadError(QStringLiteral("The drawings cannot be read: %1").arg(QString::fromLatin1(what)));
}

const OrderedJson *member(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

QString readText(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return QString();
    if (!value->is_string())
        fail(key);
    return QString::fromStdString(value->get<std::string>());
}

bool readBool(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return false;
    if (!value->is_boolean())
        fail(key);
    return value->get<bool>();
}

// A number beyond the range of a single reads as the largest single of its sign, so that what is
// read is always written back as a number that reads again.
float single(const OrderedJson &value, const char *key)
{
    if (!value.is_number())
        fail(key);
    return NearestFiniteSingle(value.get<double>());
}

float readSingle(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    return value ? single(*value, key) : 0.0f;
}

// A colour is the ARGB value read as a signed 32-bit integer; anything outside that range is 0.
quint32 readColor(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return 0;
    if (!value->is_number())
        fail(key);
    const double number = value->get<double>();
    if (number != std::floor(number) || number < double(std::numeric_limits<qint32>::min())
        || number > double(std::numeric_limits<qint32>::max()))
        return 0;
    return quint32(qint32(number));
}

const OrderedJson &components(const OrderedJson &value, size_t count, const char *key)
{
    if (!value.is_array() || value.size() < count)
        fail(key);
    return value;
}

// [[x, y], x, y]: the two-element form first, then the trailing components, which win.
QPointF point(const OrderedJson &value, const char *key)
{
    const OrderedJson &array = components(value, 3, key);
    const OrderedJson &pair = components(array[0], 2, key);
    QPointF result(single(pair[0], key), single(pair[1], key));
    result.setX(single(array[1], key));
    result.setY(single(array[2], key));
    return result;
}

QPointF readPoint(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    return value ? point(*value, key) : QPointF();
}

QSizeF readSize(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return QSizeF(0, 0);
    const OrderedJson &array = components(*value, 2, key);
    return QSizeF(single(array[0], key), single(array[1], key));
}

const OrderedJson *readArray(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = member(object, key);
    if (value && !value->is_array())
        fail(key);
    return value;
}

const OrderedJson &objectOf(const OrderedJson &value, const char *what)
{
    if (!value.is_object())
        fail(what);
    return value;
}

using JsonHolder = std::shared_ptr<const OrderedJson>;

// The form of an object read from a part of the document the holder keeps.
JsonReadForm formOf(const JsonHolder &holder, const OrderedJson &object)
{
    JsonReadForm form;
    if (holder)
        form.json = JsonHolder(holder, &object);
    return form;
}

TPathDataDTO readElement(const OrderedJson &object, const JsonHolder &holder = {})
{
    TPathDataDTO element;
    element.form = formOf(holder, object);
    element.pathType = readText(object, "pathType");
    element.pathData = readText(object, "pathData");
    element.foreGroundColor = readColor(object, "foreGroundColor");
    element.backGroundColor = readColor(object, "backGroundColor");
    element.lineThickness = readSingle(object, "lineThickness");
    element.noFill = readBool(object, "noFill");
    if (const OrderedJson *rectangle = member(object, "boundingRectangle")) {
        // [left, top, right, bottom, topLeft, bottomRight]: the two trailing points win.
        const char *key = "boundingRectangle";
        const OrderedJson &array = components(*rectangle, 6, key);
        for (int index = 0; index < 4; ++index)
            single(array[size_t(index)], key);
        const QPointF topLeft = point(array[4], key);
        const QPointF bottomRight = point(array[5], key);
        element.left = NearestFiniteSingle(topLeft.x());
        element.top = NearestFiniteSingle(topLeft.y());
        element.right = NearestFiniteSingle(bottomRight.x());
        element.bottom = NearestFiniteSingle(bottomRight.y());
    }
    return element;
}

TLinkAreaDTO readLink(const OrderedJson &object, const JsonHolder &holder = {})
{
    return { readText(object, "areaCompareID"), readText(object, "name"), readPoint(object, "position"),
        readSize(object, "scale"), formOf(holder, object) };
}

TDrawingDTO readDrawing(const OrderedJson &object, const JsonHolder &holder = {})
{
    TDrawingDTO drawing;
    drawing.form = formOf(holder, object);
    drawing.title = readText(object, "title");
    drawing.id = readText(object, "id");
    if (const OrderedJson *data = readArray(object, "data")) {
        for (const OrderedJson &element : *data)
            drawing.data.append(readElement(objectOf(element, "data"), holder));
    }
    if (const OrderedJson *links = readArray(object, "areaLinks")) {
        for (const OrderedJson &link : *links)
            drawing.areaLinks.append(readLink(objectOf(link, "areaLinks"), holder));
    }
    drawing.targetSize = readSize(object, "targetSize");
    return drawing;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The double equal to the stored single; a value the canvas holds beyond the range of a single is
// written as the nearest one, never as null.
double widened(double value)
{
    return double(NearestFiniteSingle(value));
}

OrderedJson pointJson(QPointF value)
{
    const double x = widened(value.x());
    const double y = widened(value.y());
    return OrderedJson::array({ OrderedJson::array({ x, y }), x, y });
}

OrderedJson sizeJson(QSizeF value)
{
    return OrderedJson::array({ widened(value.width()), widened(value.height()) });
}

OrderedJson colorJson(quint32 color)
{
    return qint32(color);
}

OrderedJson elementJson(const TPathDataDTO &element)
{
    OrderedJson object = OrderedJson::object();
    object["pathType"] = utf8(element.pathType);
    object["pathData"] = utf8(element.pathData);
    object["foreGroundColor"] = colorJson(element.foreGroundColor);
    object["backGroundColor"] = colorJson(element.backGroundColor);
    object["lineThickness"] = widened(element.lineThickness);
    object["noFill"] = element.noFill;
    const QPointF topLeft(element.left, element.top);
    const QPointF bottomRight(element.right, element.bottom);
    object["boundingRectangle"] = OrderedJson::array({ widened(element.left), widened(element.top),
        widened(element.right), widened(element.bottom), pointJson(topLeft), pointJson(bottomRight) });
    return object;
}

OrderedJson linkJson(const TLinkAreaDTO &link)
{
    OrderedJson object = OrderedJson::object();
    object["areaCompareID"] = utf8(link.areaCompareID);
    object["name"] = utf8(link.name);
    object["position"] = pointJson(link.position);
    object["scale"] = sizeJson(link.scale);
    return object;
}

// `written`, an object as this model writes it, over the form it was read in: a member whose
// written value is that of the object as read (`asRead`) stays as it came; a changed member takes
// its new value; a member the form did not hold is added only when it differs from a new object's
// (`fresh`); members the model does not know stay.
OrderedJson overForm(const OrderedJson &form, const OrderedJson &written, const OrderedJson &asRead,
    const OrderedJson &fresh)
{
    OrderedJson result = form;
    for (auto it = written.begin(); it != written.end(); ++it) {
        const bool inForm = form.contains(it.key());
        const OrderedJson &before = inForm ? asRead : fresh;
        if (!before.contains(it.key()) || before.at(it.key()) != it.value())
            result[it.key()] = it.value();
    }
    return result;
}

bool hasForm(const JsonReadForm &form)
{
    return form.json && form.json->is_object();
}

OrderedJson keptElementJson(const TPathDataDTO &element)
{
    if (!hasForm(element.form))
        return elementJson(element);
    return overForm(
        *element.form.json, elementJson(element), elementJson(readElement(*element.form.json)), elementJson({}));
}

OrderedJson keptLinkJson(const TLinkAreaDTO &link)
{
    if (!hasForm(link.form))
        return linkJson(link);
    return overForm(*link.form.json, linkJson(link), linkJson(readLink(*link.form.json)), linkJson({}));
}

// keepForms: elements and links over the forms they were read in.
OrderedJson drawingJson(const TDrawingDTO &drawing, bool keepForms = false)
{
    OrderedJson data = OrderedJson::array();
    for (const TPathDataDTO &element : drawing.data)
        data.push_back(keepForms ? keptElementJson(element) : elementJson(element));
    OrderedJson links = OrderedJson::array();
    for (const TLinkAreaDTO &link : drawing.areaLinks)
        links.push_back(keepForms ? keptLinkJson(link) : linkJson(link));
    OrderedJson object = OrderedJson::object();
    object["title"] = utf8(drawing.title);
    object["id"] = utf8(drawing.id);
    object["data"] = std::move(data);
    object["areaLinks"] = std::move(links);
    object["targetSize"] = sizeJson(drawing.targetSize);
    return object;
}

// A drawing over its form; one made anew (by the drawing screen) over the form of the drawing of
// its identifier in the document read, if there was one.
OrderedJson keptDrawingJson(const TDrawingDTO &drawing, const OrderedJson *document)
{
    const OrderedJson *form = hasForm(drawing.form) ? drawing.form.json.get() : nullptr;
    if (!form && document && document->contains(kDrawings) && document->at(kDrawings).is_array()) {
        for (const OrderedJson &read : document->at(kDrawings)) {
            if (read.is_object() && read.value("id", OrderedJson()) == utf8(drawing.id))
                form = &read;
        }
    }
    if (!form)
        return drawingJson(drawing, true);
    return overForm(*form, drawingJson(drawing, true), drawingJson(readDrawing(*form)), drawingJson({}));
}

} // namespace

TDrawingDTOs TDrawingDTOs::FromJson(const QString &text)
{
    TDrawingDTOs result;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0)
        return result;
    const JsonHolder document = std::make_shared<const OrderedJson>(TextToJson(trimmed));
    if (!document->is_object())
        fail("not a JSON object");
    if (const OrderedJson *list = readArray(*document, kDrawings)) {
        for (const OrderedJson &drawing : *list)
            result.drawings.append(readDrawing(objectOf(drawing, kDrawings), document));
    }
    result.form.json = document;
    result.form.text = std::make_shared<const QString>(text);
    return result;
}

QString TDrawingDTOs::ToJson() const
{
    const OrderedJson *read = hasForm(form) ? form.json.get() : nullptr;
    OrderedJson list = OrderedJson::array();
    for (const TDrawingDTO &drawing : drawings)
        list.push_back(keptDrawingJson(drawing, read));
    if (!read) {
        OrderedJson document = OrderedJson::object();
        document[kDrawings] = std::move(list);
        return JsonToText(document);
    }
    OrderedJson document = *read;
    // The list as it came while no drawing changed (the forms of its numbers included).
    if (!(document.contains(kDrawings) && document.at(kDrawings) == list))
        document[kDrawings] = std::move(list);
    // A document that did not change keeps its text.
    if (document == *read && form.text)
        return *form.text;
    return JsonToText(document);
}

int TDrawingDTOs::RemoveAreaLinks(const QString &areaCompareID)
{
    int removed = 0;
    for (TDrawingDTO &drawing : drawings) {
        removed += int(drawing.areaLinks.removeIf(
            [&areaCompareID](const TLinkAreaDTO &link) { return link.areaCompareID == areaCompareID; }));
    }
    return removed;
}

} // namespace kirn
