/*
 * Builds the list's built-in look in code and hands it out by resource name. Small factory
 * functions return painter callbacks that draw vector shapes into whatever rectangle they get, and
 * BuildDefault stores them as images next to the named colours and fonts. Default() runs that once
 * and shares the result, which stays constant afterwards. LoadStyleResources then copies colours
 * and fonts into the structure the list hands to its rows, but passes images as plain pointers
 * that the style still owns. Names link the two halves, so a name changed on one side has to
 * change on the other.
 */
#include "components/list_view_style.h"

#include "components/list_item_style_resources.h"

#include <QPainter>
#include <QPainterPath>

namespace kirn {

namespace {

using Paint = StyleImage::Painter;

// The default style's colours.
constexpr TAlphaColor kStyleAlternatingRow = 0xFFF4F6F8;
// The values are laid out as alpha, red, green and blue, the order QColor::fromRgba expects, so a
// leading FF means fully opaque.
constexpr TAlphaColor kStyleFrame = 0xFFD8DCE0;
constexpr TAlphaColor kStyleInk = 0xFF1A1A1A;
constexpr TAlphaColor kStyleDetailText = 0xFF7A7F85;
constexpr TAlphaColor kStyleDeletePressedText = 0xFFFFD0D0;
constexpr TAlphaColor kStyleSelection = 0xFFCFE3F6;
// This colour and the next two serve twice: as entries of the default style and as fallbacks in
// LoadStyleResources.
constexpr TAlphaColor kStyleGlow = 0xFF87C3DC;
constexpr TAlphaColor kStyleIndicator = 0xFF686F7B;
constexpr TAlphaColor kStylePullRefreshStroke = 0xFF008CBB;
constexpr TAlphaColor kStyleHeader = 0xFF8D9AA8;
constexpr TAlphaColor kStyleAccessoryGrey = 0xFFA4AAB0;
constexpr TAlphaColor kStyleBlue = 0xFF2F6FB5;
constexpr TAlphaColor kStyleDeepBlue = 0xFF1D4F86;
constexpr TAlphaColor kStyleAddGreen = 0xFF3DA84A;
constexpr TAlphaColor kStyleAddGreenPressed = 0xFF2C7D37;
constexpr TAlphaColor kStyleDeleteRed = 0xFFD9363E;
constexpr TAlphaColor kStyleCheckboxGrey = 0xFFB4BAC0;

// The shades of a rounded button: its tint, the gradient's top and bottom and its frame.
struct StyleButtonShades {
    // Stored as the image's own colour and laid over the gradient as a half-transparent wash; the
    // other three are fixed when the painter is made.
    TAlphaColor tint;
    TAlphaColor top;
    TAlphaColor bottom;
    TAlphaColor frame;
};
constexpr StyleButtonShades kStyleButton { 0xFFF4F5F7, 0xFFF9FAFB, 0xFFE6E9EC, 0xFFB8BEC4 };
constexpr StyleButtonShades kStyleButtonPressed { 0xFF3A78C2, 0xFF4A88D2, kStyleBlue, 0xFF25588F };
constexpr StyleButtonShades kStyleDeleteButton { kStyleDeleteRed, 0xFFE24A51, 0xFFC92C34, 0xFFA5232A };
constexpr StyleButtonShades kStyleDeleteButtonPressed { 0xFFA5232A, 0xFFB92A31, 0xFF98202A, 0xFF7D1A20 };

// The painter callback is moved into the image, which keeps it for as long as it lives.
std::unique_ptr<StyleImage> MakeImage(double size, TAlphaColor color, Paint paint)
{
    return std::make_unique<StyleImage>(QSizeF(size, size), color, std::move(paint));
}

// A square of the given side centred in the rectangle.
QRectF CentredSquare(const QRectF &rect, double side)
{
    // For a side of 20 in a rectangle of 40 by 30 at the origin, the square starts at (10, 5).
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

Paint Chevron()
{
    return [](QPainter &painter, const QRectF &rect, const QColor &color) {
        const double unit = qMin(rect.width(), rect.height()) / 30.0;
        const QPointF c = rect.center();
        QPainterPath path;
        path.moveTo(c + QPointF(-3 * unit, -6.5 * unit));
        path.lineTo(c + QPointF(3.5 * unit, 0));
        path.lineTo(c + QPointF(-3 * unit, 6.5 * unit));
        painter.setPen(QPen(color, 2.2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
}

// Uses the same 30-unit grid as Chevron. strokeScale changes the line's thickness and leaves the
// shape alone.
Paint Checkmark(double strokeScale = 1)
{
    return [strokeScale](QPainter &painter, const QRectF &rect, const QColor &color) {
        const double unit = qMin(rect.width(), rect.height()) / 30.0;
        const QPointF c = rect.center();
        QPainterPath path;
        path.moveTo(c + QPointF(-7 * unit, 0.5 * unit));
        path.lineTo(c + QPointF(-2 * unit, 5.5 * unit));
        path.lineTo(c + QPointF(7.5 * unit, -6 * unit));
        painter.setPen(QPen(color, 2.4 * unit * strokeScale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
}

// Draws a ring with a dot and a bar inside, like a letter i. Measured from the top of the 20-unit
// ring, the dot starts at 4 units and the bar runs from 8 to 16.
Paint DetailCircle()
{
    return [](QPainter &painter, const QRectF &rect, const QColor &color) {
        const double unit = qMin(rect.width(), rect.height()) / 30.0;
        const QRectF circle = CentredSquare(rect, 20 * unit);
        painter.setPen(QPen(color, 1.6 * unit));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        // The ring needs a pen and no brush, the dot and bar a brush and no pen, so both are
        // switched between the two steps.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(circle.center().x() - 1.3 * unit, circle.top() + 4 * unit, 2.6 * unit, 2.6 * unit));
        painter.drawRoundedRect(
            QRectF(circle.center().x() - 1.2 * unit, circle.top() + 8 * unit, 2.4 * unit, 8 * unit), unit, unit);
    };
}

// Draws a disc of 74 percent of the shorter side, then an optional mark on top. A fill of 0 means
// that the disc takes the colour given at drawing time, which is how BuildDefault uses it. The
// mark is captured by value because the callback outlives this call.
Paint FilledCircle(TAlphaColor fill, std::function<void(QPainter &, const QRectF &)> mark = {})
{
    return [fill, mark](QPainter &painter, const QRectF &rect, const QColor &color) {
        const QRectF circle = CentredSquare(rect, qMin(rect.width(), rect.height()) * 0.74);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill != 0 ? QColor::fromRgba(fill) : color);
        painter.drawEllipse(circle);
        if (mark)
            mark(painter, circle);
    };
}

Paint RoundedButton(TAlphaColor top, TAlphaColor bottom, TAlphaColor frame)
{
    return [top, bottom, frame](QPainter &painter, const QRectF &rect, const QColor &tint) {
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0, QColor::fromRgba(top));
        gradient.setColorAt(1, QColor::fromRgba(bottom));
        // Moved in by half the width of the 1-unit frame line, so that the whole line falls inside
        // the rectangle.
        const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor::fromRgba(frame), 1));
        painter.setBrush(gradient);
        painter.drawRoundedRect(box, 5, 5);
        // A tint equal to the gradient's top colour, or a fully transparent one, leaves the
        // gradient as it is. The four built-in button shades have tints that differ from their top
        // colours, so they do get the wash.
        if (tint.alpha() > 0 && tint.rgba() != top) {
            // A tint colours the whole button face.
            QColor wash = tint;
            wash.setAlphaF(wash.alphaF() * 0.5);
            painter.setBrush(wash);
            painter.drawRoundedRect(box, 5, 5);
        }
    };
}

std::unique_ptr<StyleImage> MakeButtonImage(const StyleButtonShades &shades)
{
    return MakeImage(30, shades.tint, RoundedButton(shades.top, shades.bottom, shades.frame));
}

ListViewStyle BuildDefault()
{
    ListViewStyle style;
    // These names are the keys that ApplyStyle and LoadStyleResources ask for. A misspelt one
    // raises no error; the reader just uses its fallback.
    const std::pair<const char *, TAlphaColor> colors[] = {
        { "background", kListWhite },
        { "itembackground", kListWhite },
        { "alternatingitembackground", kStyleAlternatingRow },
        { "frame", kStyleFrame },
        { "foreground", kStyleInk },
        { "selectiontext", kListBlack },
        { "detailtext", kStyleDetailText },
        { "headertext", kListWhite },
        { "headertextshadow", 0x40000000 },
        { "buttontext", kStyleInk },
        { "buttontextpressed", kListWhite },
        { "deletebuttontext", kListWhite },
        { "deletebuttontextpressed", kStyleDeletePressedText },
        { "selection", kStyleSelection },
        { "glow", kStyleGlow },
        { "indicator", kStyleIndicator },
        { "pullrefreshstroke", kStylePullRefreshStroke },
    };
    for (const auto &[name, color] : colors)
        style.SetColor(QString::fromLatin1(name), color);

    style.SetFont(QStringLiteral("font"), ListFont { ListFont::DefaultFamily(), 14, 0 });
    style.SetFont(QStringLiteral("detailfont"), ListFont { ListFont::DefaultFamily(), 12, 0 });
    style.SetFont(QStringLiteral("headerfont"), ListFont { ListFont::DefaultFamily(), 13, ListFont::Bold });
    style.SetFont(QStringLiteral("buttonfont"), ListFont { ListFont::DefaultFamily(), 12, 0 });
    style.SetFont(QStringLiteral("deletebuttonfont"), ListFont { ListFont::DefaultFamily(), 12, ListFont::Bold });

    // The gradient is derived from the colour passed in, so a different tint recolours the whole
    // header. lighter(112) raises the brightness by 12 percent: the default's strongest channel,
    // 168, becomes about 188 at the top.
    style.SetImage(QStringLiteral("header"),
        std::make_unique<StyleImage>(
            QSizeF(30, 24), kStyleHeader, [](QPainter &painter, const QRectF &rect, const QColor &color) {
                QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
                gradient.setColorAt(0, color.lighter(112));
                gradient.setColorAt(1, color);
                painter.fillRect(rect, gradient);
            }));

    // The plain and the selected accessory share a shape and differ in colour alone.
    style.SetImage(QStringLiteral("accessorymore"), MakeImage(30, kStyleAccessoryGrey, Chevron()));
    style.SetImage(QStringLiteral("accessorymoreselected"), MakeImage(30, kStyleBlue, Chevron()));
    style.SetImage(QStringLiteral("accessorycheckmark"), MakeImage(30, kStyleBlue, Checkmark()));
    style.SetImage(QStringLiteral("accessorycheckmarkselected"), MakeImage(30, kStyleDeepBlue, Checkmark()));
    style.SetImage(QStringLiteral("accessorydetail"), MakeImage(30, kStyleBlue, DetailCircle()));
    style.SetImage(QStringLiteral("accessorydetailselected"), MakeImage(30, kStyleDeepBlue, DetailCircle()));

    // Receives the disc and not the whole image, so the cross scales with it: in an image of 30
    // the disc is 22.2 wide, each arm about 6.2 long and the line about 2.9 thick. It stays white
    // whatever the tint.
    const auto plus = [](QPainter &painter, const QRectF &circle) {
        const double arm = circle.width() * 0.28;
        painter.setPen(QPen(Qt::white, circle.width() * 0.13, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(circle.center() - QPointF(arm, 0), circle.center() + QPointF(arm, 0));
        painter.drawLine(circle.center() - QPointF(0, arm), circle.center() + QPointF(0, arm));
    };
    style.SetImage(QStringLiteral("additembutton"), MakeImage(30, kStyleAddGreen, FilledCircle(0, plus)));
    style.SetImage(QStringLiteral("additembuttonpressed"), MakeImage(30, kStyleAddGreenPressed, FilledCircle(0, plus)));
    // Has no mark of its own; the bar is the separate glyph image below, so the two can be drawn
    // independently.
    style.SetImage(QStringLiteral("deleteitembutton"), MakeImage(30, kStyleDeleteRed, FilledCircle(0)));
    style.SetImage(QStringLiteral("deleteitembuttonglyph"),
        MakeImage(30, kListWhite, [](QPainter &painter, const QRectF &rect, const QColor &color) {
            const double arm = qMin(rect.width(), rect.height()) * 0.2;
            painter.setPen(QPen(color, qMin(rect.width(), rect.height()) * 0.1, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(rect.center() - QPointF(arm, 0), rect.center() + QPointF(arm, 0));
        }));
    // The outline follows the same 74 percent circle as the checked image, so the box keeps its
    // place and size when its state changes.
    style.SetImage(QStringLiteral("checkboxunchecked"),
        MakeImage(30, kStyleCheckboxGrey, [](QPainter &painter, const QRectF &rect, const QColor &color) {
            const QRectF circle = CentredSquare(rect, qMin(rect.width(), rect.height()) * 0.74);
            painter.setPen(QPen(color, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
        }));
    style.SetImage(QStringLiteral("checkboxchecked"),
        MakeImage(30, kStyleBlue, FilledCircle(0, [](QPainter &painter, const QRectF &circle) {
            // In an image of 30 the mark gets a square of 18.2, and the factor 0.8 thins its
            // stroke to about 1.2. drawPath also fills the angle with the current brush, which is
            // still the disc's colour, so on an opaque disc that fill doesn't show.
            Checkmark(0.8)(painter, circle.adjusted(2, 2, -2, -2), Qt::white);
        })));
    style.SetImage(QStringLiteral("button"), MakeButtonImage(kStyleButton));
    style.SetImage(QStringLiteral("buttonpressed"), MakeButtonImage(kStyleButtonPressed));
    style.SetImage(QStringLiteral("deletebutton"), MakeButtonImage(kStyleDeleteButton));
    style.SetImage(QStringLiteral("deletebuttonpressed"), MakeButtonImage(kStyleDeleteButtonPressed));
    return style;
}

} // namespace

// Built on the first call and kept until the program ends. Since callers get a const reference,
// images can't be replaced through it, and pointers returned by Image stay valid.
const ListViewStyle &ListViewStyle::Default()
{
    static const ListViewStyle style = BuildDefault();
    return style;
}

// An empty result means that the name is unknown, which keeps a missing colour apart from a stored
// transparent one and leaves the fallback to the caller.
std::optional<TAlphaColor> ListViewStyle::Color(const QString &resourceName) const
{
    auto found = m_colors.constFind(resourceName);
    if (found == m_colors.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<ListFont> ListViewStyle::Font(const QString &resourceName) const
{
    auto found = m_fonts.constFind(resourceName);
    if (found == m_fonts.constEnd())
        return std::nullopt;
    return *found;
}

// Returns a pointer that the style still owns, or null for an unknown name; callers must not
// delete it.
const StyleImage *ListViewStyle::Image(const QString &resourceName) const
{
    auto found = m_images.find(resourceName);
    return found == m_images.end() ? nullptr : found->second.get();
}

void ListViewStyle::SetColor(const QString &resourceName, TAlphaColor color)
{
    m_colors.insert(resourceName, color);
}

void ListViewStyle::SetFont(const QString &resourceName, const ListFont &font)
{
    m_fonts.insert(resourceName, font);
}

// Storing under a name already in use destroys the earlier image, so pointers obtained for it from
// Image become invalid.
void ListViewStyle::SetImage(const QString &resourceName, std::unique_ptr<StyleImage> image)
{
    m_images[resourceName] = std::move(image);
}

// Overwrites the colours and image pointers in resources. The style must outlive resources,
// because the images are not copied.
void ListViewStyle::LoadStyleResources(TVOListItemStyleResources &resources) const
{
    const auto color = [this](const char *name, TAlphaColor fallback) {
        return Color(QString::fromLatin1(name)).value_or(fallback);
    };
    // Unlike colours, a missing font has no fallback here: the target keeps the font it already
    // had.
    const auto font = [this](const char *name, ListFont &target) {
        if (auto found = Font(QString::fromLatin1(name)))
            target = *found;
    };
    // An unknown name gives a null pointer, which goes into resources unchanged.
    const auto image = [this](const char *name) { return Image(QString::fromLatin1(name)); };

    resources.DefaultTextColor = color("foreground", kListBlack);
    resources.DefaultTextSelectedColor = color("selectiontext", kListBlack);
    resources.DetailTextColor = color("detailtext", kListBlack);
    resources.HeaderTextColor = color("headertext", kListWhite);
    resources.HeaderTextShadowColor = color("headertextshadow", kListWhite);
    resources.ButtonTextColor = color("buttontext", kListWhite);
    resources.ButtonTextPressedColor = color("buttontextpressed", kListBlack);
    resources.DeleteButtonTextColor = color("deletebuttontext", kListWhite);
    resources.DeleteButtonTextPressedColor = color("deletebuttontextpressed", kListWhite);
    font("font", resources.DefaultTextFont);
    font("detailfont", resources.DetailTextFont);
    font("headerfont", resources.HeaderTextFont);
    font("buttonfont", resources.ButtonTextFont);
    font("deletebuttonfont", resources.DeleteButtonTextFont);
    resources.ButtonAddItemStyleImage = { image("additembutton"), image("additembuttonpressed") };
    // Here the second image is the glyph that goes with the disc, whereas in the neighbouring
    // button pairs it is the pressed or checked look.
    resources.ButtonDeleteItemStyleImage = { image("deleteitembutton"), image("deleteitembuttonglyph") };
    resources.ButtonNormalStyleImage = { image("button"), image("buttonpressed") };
    resources.ButtonDeleteStyleImage = { image("deletebutton"), image("deletebuttonpressed") };
    resources.ButtonCheckboxStyleImage = { image("checkboxunchecked"), image("checkboxchecked") };
    // The accessory type's numeric value is the array index, so AccessoryImages needs an element
    // for each type stored here. The plain image comes first, the selected one second.
    resources.AccessoryImages[static_cast<size_t>(TVOAccessoryType::More)]
        = { image("accessorymore"), image("accessorymoreselected") };
    resources.AccessoryImages[static_cast<size_t>(TVOAccessoryType::Checkmark)]
        = { image("accessorycheckmark"), image("accessorycheckmarkselected") };
    resources.AccessoryImages[static_cast<size_t>(TVOAccessoryType::Detail)]
        = { image("accessorydetail"), image("accessorydetailselected") };
    resources.ScrollingStretchGlowColor = color("glow", kStyleGlow);
    resources.PullRefreshIndicatorColor = color("indicator", kStyleIndicator);
    resources.PullRefreshStrokeColor = color("pullrefreshstroke", kStylePullRefreshStroke);
}

} // namespace kirn
