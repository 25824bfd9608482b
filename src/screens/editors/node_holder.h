// One display group of a generated editor while its form is made: its name, whether it is laid
// out expanded, and its properties in line order.
#pragma once

#include <QString>

#include <vector>

namespace kirn {

class TAreaItemPropertyMappingAccessor;

class TNodeHolder {
public:
    TNodeHolder(int groupIndex, QString groupName)
        : groupIndex(groupIndex)
        , groupName(std::move(groupName))
    {
    }

    void Add(const TAreaItemPropertyMappingAccessor *property)
    {
        allEditors.push_back(property);
        simpleEditors.push_back(property);
    }
    bool HasContent() const { return !allEditors.empty(); }

    int groupIndex;
    QString groupName;
    // Always empty; the strategy ignores it.
    QString groupImageName;
    bool isExpanded = true;
    std::vector<const TAreaItemPropertyMappingAccessor *> allEditors;
    // The properties the strategy lays out.
    std::vector<const TAreaItemPropertyMappingAccessor *> simpleEditors;
};

} // namespace kirn
