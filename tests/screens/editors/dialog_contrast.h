// How clearly the dialogs show what they show, measured on the widgets as drawn: the glyph of a
// list row's action button against what lies behind it, the darkest text of an editor.
#pragma once

#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace kirn {

// The largest grey-level step between the list drawn with the glyph and drawn without it: 0 when
// the glyph cannot be seen at all, above 100 for a clearly visible one.
inline int GlyphStep(TVOListView &list, TVOListViewItem *row, const char *buttonName, bool backgroundGlyph)
{
    auto *button = row->Objects().FindObjectT<TVOListItemActionButton>(QString::fromLatin1(buttonName));
    if (button == nullptr || button->InstanceData() == nullptr)
        return -1;
    QString &glyph
        = backgroundGlyph ? button->InstanceData()->BackgroundGlyph : button->InstanceData()->ForegroundGlyph;
    const QImage with = list.grab().toImage();
    const QString kept = glyph;
    glyph.clear();
    const QImage without = list.grab().toImage();
    glyph = kept;
    int step = 0;
    for (int y = 0; y < std::min(with.height(), without.height()); ++y) {
        for (int x = 0; x < std::min(with.width(), without.width()); ++x)
            step = std::max(step, std::abs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))));
    }
    return step;
}

// The darkest grey level of the widget as drawn: near 0 for black text, above 100 for grey text.
inline int DarkestGrey(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

// Keeps the picture of a dialog at a tablet's size among the test artefacts.
inline bool SaveTabletPicture(QWidget *page, const QString &name)
{
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    return page->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/") + name + QStringLiteral("-tablet.png"));
}

} // namespace kirn
