#pragma once

// The application-wide settings of the program: its name, Qt's own texts in German, the icons,
// the windows' colormap and the help key. Call once, after the application object exists.
void initialiseApplication();
