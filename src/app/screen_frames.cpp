/*
 * Keeps the frame makers in one map, ordered by view; registering a view again replaces its maker.
 */
#include "app/screen_frames.h"

namespace kirn {

namespace {

std::map<TViewEnum, ScreenFrameMaker> &makers()
{
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::map<TViewEnum, ScreenFrameMaker> registered;
    return registered;
}

} // namespace

void RegisterScreenFrame(TViewEnum view, ScreenFrameMaker maker)
{
    makers()[view] = std::move(maker);
}

void ClearScreenFrames()
{
    makers().clear();
}

const std::map<TViewEnum, ScreenFrameMaker> &ScreenFrameMakers()
{
    return makers();
}

} // namespace kirn
