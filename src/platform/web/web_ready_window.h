// A window that will show web pages later: the page's view draws through the window's GPU
// composition, and a window shown without it is destroyed and made anew the moment the first page
// view enters it, which shows as a black window for a second or two.
#pragma once

class QWidget;

namespace kirn::web {

// Gives the top-level widget, before it is first shown, a hidden child that needs the GPU
// composition, so that the window is made with it from the start.
void PrepareWindowForWebViews(QWidget *window);

} // namespace kirn::web
