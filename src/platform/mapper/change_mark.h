// The mark an object the manager holds carries: every write to the object sets it, so that a flush
// compares only the rows of objects that may differ from the store. Setting it the first time
// tells the manager, under its lock; after that it costs one load.
#pragma once

#include <atomic>

namespace kirn::mapper {

class ObjectManager;

class ChangeMark {
public:
    ChangeMark() = default;
    ChangeMark(const ChangeMark &) = delete;
    ChangeMark &operator=(const ChangeMark &) = delete;

    void touch()
    {
        if (!m_touched.load(std::memory_order_relaxed))
            touchFirst();
    }
    bool isTouched() const { return m_touched.load(std::memory_order_relaxed); }

private:
    friend class ObjectManager;
    void touchFirst();

    std::atomic<bool> m_touched { false };
    ObjectManager *m_manager = nullptr;
};

} // namespace kirn::mapper
