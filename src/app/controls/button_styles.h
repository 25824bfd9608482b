// The standard looks of image buttons: the round detail button of list rows, the side-bar tile
// and the view buttons.
#pragma once

namespace kirn {

class TVeltrinImageButton;

void SetupDetailButtonRight(TVeltrinImageButton *button);
void SetupSidebarButton(TVeltrinImageButton *button);
void SetupViewButton(TVeltrinImageButton *button);
void SetupRoundedViewButton(TVeltrinImageButton *button);

} // namespace kirn
