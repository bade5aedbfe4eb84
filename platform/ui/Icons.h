#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

// Every icon of the program is made once, at its first use, and kept while the application
// object lives: Qt keeps what it paints of an icon in its process-wide pixmap cache under keys of
// that icon object, so an icon made anew for every window opened would add new entries with
// every window, and the program would grow with the windows it opens.

// Makes the program take its icons from the Adwaita theme, whatever the desktop or the Qt
// platform plug-in would choose. Call once, after the application object exists; icons made
// before are made anew.
void useIconTheme();

// An icon of the theme that can be drawn at any size up to its largest picture.
QIcon themeIcon(const QString& name);

// One of the program's own pictures (":/icons/...").
QIcon resourceIcon(const QString& path);

// The style's standard picture, such as those of a dialog's buttons.
QIcon standardIcon(QStyle::StandardPixmap picture);

// The picture with the given index of the commands' image list (0 to 17); index 10 belongs to no
// command and, like any index outside the list, gives a null icon.
QIcon archivinaIcon(int pictureIndex);

// The program's own icon: window, task bar and about box.
QIcon applicationIcon();
