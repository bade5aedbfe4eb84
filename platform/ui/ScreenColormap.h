#pragma once

// Lets every window of the program that uses the screen's own visual draw with the screen's own
// colormap. Qt gives its windows a colormap of their own, which changes nothing on a true-colour
// screen but makes X screen capture tools (xwd) take the windows for ones of another visual: they
// capture a window that lies wholly over two others of the program, a message box over its
// dialog and the main window, as a black box. Call once, before the first window; does nothing
// off X11 (Qt's offscreen platform included).
void useScreenColormap();
