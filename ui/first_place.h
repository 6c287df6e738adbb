// The main window's first place on its screen, by the frame the window manager draws around it.
#pragma once

class QWidget;

namespace ostrane {

// From a top-level window's first show event: puts it where FirstPlacement says, with `bar`
// the width of the scroll bars its contents get when it is cut. Until the window manager has
// framed the window its frame is unknown (the toolkit reports none); the window manager reports
// it as it maps the window (_NET_FRAME_EXTENTS on X11), and the window is placed again by that
// frame, once, before it is first drawn, so that its title bar is on the screen.
void PlaceOnFirstShow(QWidget* window, int bar);

}  // namespace ostrane
