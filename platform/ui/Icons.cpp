#include "Icons.h"

#include <QApplication>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>

#include <array>

namespace {

// For each picture of the image list: a name of the icon theme, or one of our own pictures
// (":/icons/...") where the theme has nothing that fits.
constexpr std::array<const char*, 18> pictures = {
    "document-new",               // 0 new medium
    "edit-delete",                // 1 delete
    "accessories-text-editor",    // 2 edit
    ":/icons/info.svg",           // 3 about box
    "help-browser",               // 4 help
    ":/icons/category.svg",       // 5 categories
    "mark-location",              // 6 locations
    "media-optical",              // 7 media types
    "application-exit",           // 8 close the program
    "network-server",             // 9 database connection
    nullptr,                      // 10 unused
    "document-new",               // 11 quick new
    "accessories-text-editor",    // 12 quick edit
    "edit-find",                  // 13 title search
    "system-search",              // 14 quick search
    ":/icons/keyword-search.svg", // 15 keyword search
    "document-print",             // 16 print the inventory
    ":/icons/pdf.svg",            // 17 inventory as PDF
};

// Sizes above this are left out: the buttons never need them and a 512-pixel picture costs a
// megabyte.
constexpr int largestSize = 64;

// The icons made so far, by picture.
QHash<QString, QIcon>& keptIcons()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

void forgetIcons()
{
    keptIcons().clear();
    qRemovePostRoutine(forgetIcons);
}

// The icon of the picture, made by `make` at its first use.
template <class Make>
QIcon kept(const QString& picture, Make make)
{
    QHash<QString, QIcon>& icons = keptIcons();
    if (const auto found = icons.constFind(picture); found != icons.cend())
        return *found;
    // They go with the application object, before the plug-ins that draw them are unloaded.
    if (icons.isEmpty())
        qAddPostRoutine(forgetIcons);
    return *icons.insert(picture, make());
}

// The theme's icon of that name, made of its pictures.
QIcon madeFromTheme(const QString& name)
{
    // The theme's coloured icons come in 24 and 48 pixels, and Qt never scales a theme icon up:
    // a 32-pixel button would show the 24-pixel picture. A plain icon made of the same pictures
    // scales the next larger one down instead.
    const QIcon themed = QIcon::fromTheme(name);
    QIcon icon;
    for (const QSize& size : themed.availableSizes()) {
        if (size.width() <= largestSize)
            icon.addPixmap(themed.pixmap(size, 1.0));
    }
    // A scalable picture lists no sizes and needs no help.
    return icon.isNull() ? themed : icon;
}

} // namespace

void useIconTheme()
{
    // Only the desktop platform plug-ins tell Qt where the icon themes lie; without a desktop
    // (offscreen) Qt would look in its resources only.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList themeFolders = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString& folder : themeFolders) {
        if (!paths.contains(folder))
            paths.append(folder);
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    forgetIcons();
}

QIcon themeIcon(const QString& name)
{
    return kept(name, [&] { return madeFromTheme(name); });
}

QIcon resourceIcon(const QString& path)
{
    return kept(path, [&] { return QIcon(path); });
}

QIcon standardIcon(QStyle::StandardPixmap picture)
{
    return kept(QStringLiteral("QStyle::%1").arg(picture), [&] { return QApplication::style()->standardIcon(picture); });
}

QIcon archivinaIcon(int pictureIndex)
{
    if (pictureIndex < 0 || pictureIndex >= int(pictures.size()) || !pictures[pictureIndex])
        return {};
    const QString picture = QString::fromLatin1(pictures[pictureIndex]);
    return picture.startsWith(QLatin1Char(':')) ? resourceIcon(picture) : themeIcon(picture);
}

QIcon applicationIcon()
{
    return resourceIcon(QStringLiteral(":/icons/archivina.svg"));
}
