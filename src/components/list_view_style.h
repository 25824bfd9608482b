// The list control's built-in style "listviewstyle": colours, fonts and images looked up by
// resource name, and the loading of the row objects' style resources from it.
#pragma once

#include "components/list_font.h"
#include "components/list_types.h"
#include "components/style_image.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace kirn {

class TVOListItemStyleResources;

class ListViewStyle {
public:
    // The built-in style every list control uses.
    static const ListViewStyle &Default();

    std::optional<TAlphaColor> Color(const QString &resourceName) const;
    std::optional<ListFont> Font(const QString &resourceName) const;
    const StyleImage *Image(const QString &resourceName) const;

    void SetColor(const QString &resourceName, TAlphaColor color);
    void SetFont(const QString &resourceName, const ListFont &font);
    void SetImage(const QString &resourceName, std::unique_ptr<StyleImage> image);

    // Fills the row objects' resources: a missing colour takes its default, a missing font leaves
    // the font as it is, a missing image gives none.
    void LoadStyleResources(TVOListItemStyleResources &resources) const;

private:
    QHash<QString, TAlphaColor> m_colors;
    QHash<QString, ListFont> m_fonts;
    std::map<QString, std::unique_ptr<StyleImage>> m_images;
};

} // namespace kirn
