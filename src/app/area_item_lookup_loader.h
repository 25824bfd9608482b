// The catalog search's loader as the writers that hold it see it.
#pragma once

#include "app/area_item_lookup.h"
#include "app/catalog_loader_hold.h"

namespace kirn {

class AreaItemLookupLoader : public CatalogIndexLoader {
public:
    explicit AreaItemLookupLoader(TAreaItemLookup &lookup)
        : m_lookup(lookup)
    {
    }
    bool IsListAvailable() const override { return m_lookup.GetIsListAvailable(); }
    void Pause() override { m_lookup.Pause(); }
    void Resume() override { m_lookup.Resume(); }
    bool IsPaused() const override { return m_lookup.GetIsPaused(); }
    bool IsLoaderJobRunning() const override { return !m_lookup.GetIsLoaderFinished(); }

private:
    TAreaItemLookup &m_lookup;
};

} // namespace kirn
