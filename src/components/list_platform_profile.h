// What the platform offers the list control: touch tracking and stretchy bounds (the system-
// information service) and the listing service's features. Every capability test of the control
// answers from one of these objects. The system runs on tablets, so the tablet profile is the
// default; the no-touch profile scrolls with a scroll bar and selects on press.
#pragma once

namespace kirn {

struct ListPlatformProfile {
    // The system-information service and its scrolling behaviour.
    bool hasSystemInformation = true;
    bool touchTracking = true;
    bool boundsAnimation = true;

    // The listing service and its features.
    bool hasListingService = true;
    bool searchStayOnTop = true;
    bool searchAsFirstItem = true;
    bool editModeDelete = true;
    bool transitionEditMode = true;
    bool transitionDeleteButtonSlide = true;
    bool transitionPullToRefresh = true;
    bool transitionScrollGlow = false;
    bool stickyHeaders = true;

    // A tablet: touch tracking with kinetic scrolling, and every listing feature.
    static ListPlatformProfile Tablet() { return {}; }
    // A desktop without touch: the scroll bar scrolls and a press selects at once.
    static ListPlatformProfile NoTouch()
    {
        ListPlatformProfile profile;
        profile.touchTracking = false;
        profile.boundsAnimation = false;
        return profile;
    }
    // Neither the system-information nor the listing service: no optional feature at all.
    static ListPlatformProfile Bare()
    {
        ListPlatformProfile profile;
        profile.hasSystemInformation = false;
        profile.touchTracking = false;
        profile.boundsAnimation = false;
        profile.hasListingService = false;
        return profile;
    }

    // The profile new list controls take (the tablet profile unless a test chose another).
    static const ListPlatformProfile &Current();
    static void SetCurrent(const ListPlatformProfile &profile);
};

} // namespace kirn
