// One entry of the catalog search index: what the add-item views list and search.
#pragma once

#include <QString>
#include <QUuid>

namespace kirn {

class TBOSearchItem {
public:
    TBOSearchItem() = default;
    // The usage flags follow from the two index columns: an entry that is existing and
    // recommended is both; otherwise it is either recommended or existing.
    TBOSearchItem(const QString &_filterString, const QString &_tag, const QString &__classIdentifier,
        const QUuid &_itemID, bool _isControl, const QString &_objectCaption, const QString &_detail1,
        const QString &_detail2, const QString &_itemHash, bool _isRecommendedItem, const QString &_filterProperty,
        bool isAllFundingSources, bool isExistingAndRecommended, bool _mustBeChanged);

    // A copy whose search text also holds the class identifier, so that typing a class finds its
    // entries too.
    static TBOSearchItem Clone(const TBOSearchItem &orig);

    QString filterString;
    QString tag;
    QString _classIdentifier;
    QUuid itemID;
    bool isControl = false;
    QString objectCaption;
    QString detail1;
    QString detail2;
    QString itemHash;
    bool isRecommendedItem = false;
    QString FilterProperty;
    bool isAllFundingSources = false;
    bool isExistingItem = false;
    bool mustBeChanged = false;

    // filterString and the class identifier in lower case: what typed words and class lists are
    // compared with.
    QString lowerFilterString;
    QString lowerClassIdentifier;
};

} // namespace kirn
