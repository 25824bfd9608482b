/*
 * Fills one search entry and keeps its lower-case copies in step with the originals. The copies
 * are made at construction and extended in Clone; the fields are public, so code that changes
 * filterString later must update lowerFilterString itself.
 */
#include "app/bo_search_item.h"

namespace kirn {

// With isExistingAndRecommended set, both flags end up true whatever _isRecommendedItem says;
// otherwise exactly one does.
TBOSearchItem::TBOSearchItem(const QString &_filterString, const QString &_tag, const QString &__classIdentifier,
    const QUuid &_itemID, bool _isControl, const QString &_objectCaption, const QString &_detail1,
    const QString &_detail2, const QString &_itemHash, bool _isRecommendedItem, const QString &_filterProperty,
    bool isAllFundingSources, bool isExistingAndRecommended, bool _mustBeChanged)
    : filterString(_filterString)
    , tag(_tag)
    , _classIdentifier(__classIdentifier)
    , itemID(_itemID)
    , isControl(_isControl)
    , objectCaption(_objectCaption)
    , detail1(_detail1)
    , detail2(_detail2)
    , itemHash(_itemHash)
    , isRecommendedItem(isExistingAndRecommended || _isRecommendedItem)
    , FilterProperty(_filterProperty)
    , isAllFundingSources(isAllFundingSources)
    , isExistingItem(isExistingAndRecommended || !_isRecommendedItem)
    , mustBeChanged(_mustBeChanged)
    , lowerFilterString(_filterString.toLower())
    , lowerClassIdentifier(__classIdentifier.toLower())
{
}

TBOSearchItem TBOSearchItem::Clone(const TBOSearchItem &orig)
{
    TBOSearchItem copy = orig;
    copy.filterString = orig.filterString + QLatin1Char(' ') + orig._classIdentifier;
    // Joined from parts already in lower case, so "Oak Door" with class "TDoor" gives "oak door
    // tdoor". Cloning a clone appends the class again.
    copy.lowerFilterString = orig.lowerFilterString + QLatin1Char(' ') + orig.lowerClassIdentifier;
    return copy;
}

} // namespace kirn
