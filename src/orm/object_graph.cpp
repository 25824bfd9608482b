/*
 * Keeps new objects in an owning vector and hands them out as entities. The root is a plain
 * pointer beside it, so taking the root or clearing the graph resets both.
 */
#include "orm/object_graph.h"

#include "model/bo_base_object.h"

namespace kirn {

std::unique_ptr<TBOBaseObject> ObjectGraph::takeRoot()
{
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if (it->get() == m_root) {
            std::unique_ptr<TBOBaseObject> root(static_cast<TBOBaseObject *>(it->release()));
            // The released slot now holds null; erasing it keeps takeAll from passing on an empty
            // entry.
            m_objects.erase(it);
            m_root = nullptr;
            return root;
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<TBOBaseObject>> ObjectGraph::takeAll()
{
    std::vector<std::unique_ptr<TBOBaseObject>> all;
    if (std::unique_ptr<TBOBaseObject> root = takeRoot())
        all.push_back(std::move(root));
    // The cast relies on every adopted object being an entity.
    for (auto &object : m_objects)
        all.emplace_back(static_cast<TBOBaseObject *>(object.release()));
    m_objects.clear();
    return all;
}

void ObjectGraph::adopt(std::unique_ptr<ReflectedObject> object, bool asRoot)
{
    if (asRoot)
        m_root = static_cast<TBOBaseObject *>(object.get());
    m_objects.push_back(std::move(object));
}

void ObjectGraph::clear()
{
    m_root = nullptr;
    m_objects.clear();
}

} // namespace kirn
