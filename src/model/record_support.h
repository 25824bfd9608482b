// Shared behaviour of the records with script expressions and a dynamic-visibility column (area
// item, client, building and project information).
#pragma once

#include "helpers/nullable.h"
#include "model/model_services.h"
#include "model/slot_text.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace kirn {

class JSONDynamicVisibilities;

// The texts of the expression slots in slot order, skipping slots without value or with empty text.
template <size_t N> QStringList NonEmptyTexts(const std::array<SlotText, N> &values)
{
    QStringList texts;
    for (const SlotText &slot : values) {
        if (!slot.view().isEmpty())
            texts.append(slot.view().toString());
    }
    return texts;
}

// A new model read from the column; a new empty model when the column holds no value or the empty
// text; none for the JSON literal null.
DynamicVisibilitiesPtr DynamicVisibilitiesFromColumn(const Nullable<QString> &column);
// The column text for a model: its JSON, or the empty text (a value) for none.
QString DynamicVisibilitiesColumnText(const JSONDynamicVisibilities *visibilities);

} // namespace kirn
