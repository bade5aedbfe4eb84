#pragma once

#include <QIcon>
#include <QString>

// Makes the program take its icons from the Adwaita theme, whatever the desktop or the Qt
// platform plug-in would choose. Call once, after the application object exists.
void useIconTheme();

// An icon of the theme that can be drawn at any size up to its largest picture.
QIcon themeIcon(const QString& name);

// The picture with the given index of the commands' image list (0 to 17); index 10 belongs to no
// command and, like any index outside the list, gives a null icon.
QIcon archivinaIcon(int pictureIndex);

// The program's own icon: window, task bar and about box.
QIcon applicationIcon();
