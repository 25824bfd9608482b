#include "model/json/drawing_dtos.h"

namespace kirn {

namespace {

const char *const kDrawings = "drawings";
const char *const kAreaLinks = "areaLinks";

QString textMember(const OrderedJson &object, const char *key)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        return QString();
    return QString::fromStdString(member->get<std::string>());
}

double number(const OrderedJson &value)
{
    return value.is_number() ? value.get<double>() : 0.0;
}

// A point is written [[x, y], x, y]; the trailing components win.
QPointF pointMember(const OrderedJson &object, const char *key)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_array() || member->size() < 3)
        return QPointF();
    return QPointF(number((*member)[1]), number((*member)[2]));
}

// A size is written [width, height].
QSizeF sizeMember(const OrderedJson &object, const char *key)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_array() || member->size() < 2)
        return QSizeF();
    return QSizeF(number((*member)[0]), number((*member)[1]));
}

} // namespace

TDrawingDTOs TDrawingDTOs::FromJson(const QString &text)
{
    TDrawingDTOs drawings;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0)
        return drawings;
    OrderedJson document = TextToJson(trimmed);
    if (!document.is_object())
        throw JsonReadError(QStringLiteral("The drawings are not a JSON object"));
    const auto list = document.find(kDrawings);
    if (list != document.end() && !list->is_array())
        throw JsonReadError(QStringLiteral("The drawings member is not an array"));
    if (list != document.end()) {
        for (const OrderedJson &drawing : *list) {
            if (!drawing.is_object())
                throw JsonReadError(QStringLiteral("A drawing is not a JSON object"));
            const auto links = drawing.find(kAreaLinks);
            if (links != drawing.end() && !links->is_array())
                throw JsonReadError(QStringLiteral("The area links of a drawing are not an array"));
        }
    }
    drawings.m_document = std::move(document);
    return drawings;
}

QString TDrawingDTOs::ToJson() const
{
    if (!m_document.contains(kDrawings)) {
        OrderedJson empty = OrderedJson::object();
        empty[kDrawings] = OrderedJson::array();
        return JsonToText(empty);
    }
    return JsonToText(m_document);
}

qsizetype TDrawingDTOs::DrawingCount() const
{
    const auto list = m_document.find(kDrawings);
    return list == m_document.end() ? 0 : qsizetype(list->size());
}

QString TDrawingDTOs::DrawingTitle(qsizetype drawing) const
{
    return textMember(m_document.at(kDrawings).at(size_t(drawing)), "title");
}

QString TDrawingDTOs::DrawingID(qsizetype drawing) const
{
    return textMember(m_document.at(kDrawings).at(size_t(drawing)), "id");
}

QList<TLinkAreaDTO> TDrawingDTOs::AreaLinks(qsizetype drawing) const
{
    QList<TLinkAreaDTO> links;
    const OrderedJson &entry = m_document.at(kDrawings).at(size_t(drawing));
    const auto list = entry.find(kAreaLinks);
    if (list == entry.end())
        return links;
    for (const OrderedJson &link : *list) {
        links.append({ textMember(link, "areaCompareID"), textMember(link, "name"), pointMember(link, "position"),
            sizeMember(link, "scale") });
    }
    return links;
}

int TDrawingDTOs::RemoveAreaLinks(const QString &areaCompareID)
{
    const auto list = m_document.find(kDrawings);
    if (list == m_document.end())
        return 0;
    int removed = 0;
    for (OrderedJson &drawing : *list) {
        const auto links = drawing.find(kAreaLinks);
        if (links == drawing.end())
            continue;
        // From the last link to the first, so that removing does not skip a neighbour.
        for (size_t index = links->size(); index-- > 0;) {
            if (textMember((*links)[index], "areaCompareID") == areaCompareID) {
                links->erase(index);
                ++removed;
            }
        }
    }
    return removed;
}

} // namespace kirn
