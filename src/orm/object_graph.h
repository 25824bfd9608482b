// Objects made by the graph tools (the cloner, the area-item reader) that belong to nobody yet:
// the root and every object made along with it. References between them point into the graph,
// so the graph keeps them alive until the caller hands them on (to the object manager, which then
// owns them) or drops them.
#pragma once

#include "model/reflected_object.h"

#include <memory>
#include <vector>

namespace kirn {

class TBOBaseObject;

class ObjectGraph {
public:
    ObjectGraph() = default;
    ObjectGraph(ObjectGraph &&) = default;
    ObjectGraph &operator=(ObjectGraph &&) = default;

    TBOBaseObject *root() const { return m_root; }
    explicit operator bool() const { return m_root != nullptr; }
    // Every object made, the root included.
    const std::vector<std::unique_ptr<ReflectedObject>> &objects() const { return m_objects; }

    // Hands the root over; the other objects stay here.
    std::unique_ptr<TBOBaseObject> takeRoot();
    // Hands every object over, the root first.
    std::vector<std::unique_ptr<TBOBaseObject>> takeAll();

    // For the tools: keeps a new object; `asRoot` makes it the root.
    void adopt(std::unique_ptr<ReflectedObject> object, bool asRoot = false);
    void setRoot(TBOBaseObject *root) { m_root = root; }
    void clear();

private:
    TBOBaseObject *m_root = nullptr;
    std::vector<std::unique_ptr<ReflectedObject>> m_objects;
};

} // namespace kirn
