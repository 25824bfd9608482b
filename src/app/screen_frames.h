// The screens' frames: each screen's library registers how its frame is made, and the main window
// makes every registered frame on its screen's tab. A frame registers its controller with the
// presentation controller it is given.
#pragma once

#include "app/view_enum.h"

#include <functional>
#include <map>

class QWidget;

namespace kirn {

class TPresentationController;

using ScreenFrameMaker = std::function<QWidget *(QWidget *tab, TPresentationController &presentation)>;

void RegisterScreenFrame(TViewEnum view, ScreenFrameMaker maker);
// Forgets every registration (tests).
void ClearScreenFrames();
const std::map<TViewEnum, ScreenFrameMaker> &ScreenFrameMakers();

} // namespace kirn
