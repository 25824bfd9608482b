/*
 * Keeps one process-wide pointer to the installed link and answers with a static default while it
 * is null.
 */
#include "model/application_link.h"

#include <atomic>

namespace kirn {

namespace {

ApplicationLink &defaultLink()
{
    static ApplicationLink link;
    return link;
}

std::atomic<ApplicationLink *> installedLink { nullptr };

} // namespace

ApplicationLink &GApplicationLink()
{
    ApplicationLink *link = installedLink.load(std::memory_order_acquire);
    return link ? *link : defaultLink();
}

void InstallApplicationLink(ApplicationLink *link)
{
    // Pairs with the acquire load: a thread that sees the pointer also sees the link's
    // construction finished.
    installedLink.store(link, std::memory_order_release);
}

} // namespace kirn
