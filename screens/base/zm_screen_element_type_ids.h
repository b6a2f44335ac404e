#pragma once

// The screen element type ids: the number a screen item stores as its subtype and that, with its
// library name (stored as "position"), selects its graphics item, its settings class and its
// project-tree element. Built-in ids have an empty library name; a non-empty one means an id of
// the fire-alarm element library (numbered 1 to 23 of its own), whatever the name's text. Every
// number the table does not list is unlisted, also inside a family's block.
//
// Ownership: the table is a process-wide constant built on first use; rows are never copied out
// by the factories, which keep pointers to them.
// Thread: any (read only).
// Errors: none; an unlisted id is found as null.

#include <QSizeF>
#include <QString>

#include <vector>

enum class ZMScreenElementFamily
{
    Texts,
    Lines,
    FlatFigures,
    Buttons,
    Devices,
    Vessels,
    Timer,
    Pipes,
    Gauges,
    BuildingElements,
    Electrics,
    Ventilation,
    FireAlarmSymbols,
    Widgets,          // the event log and the trend chart, items that embed a widget
    ImageAndSwitches, // the image from a file, switches, the progress bar and the sliders
    Resources,        // library resources copied onto a screen
    FireAlarmLibrary  // the element library of the fire-alarm plug-in
};

// What the initial value of a resource id holds (the screen editor's copy of the resource).
enum class ZMScreenResourceKind
{
    None,
    Image, // QImage
    Svg,   // QByteArray, the SVG document
    Video, // triple<QByteArray, QPixmap, QString>: clip data, first frame, file name
    Text   // triple<QString, QString, QString>: key, text, empty
};

struct ZMScreenElementTypeInfo
{
    int id;
    bool library;
    ZMScreenElementFamily family;
    // The texts below are UTF-8 (some hold Cyrillic letters): read them with QString::fromUtf8
    // or QObject::tr, never as Latin-1.
    // The palette group and entry before translation; null for ids without a palette entry
    // (the library's entries come from its plug-in).
    const char* paletteGroup;
    const char* paletteName;
    // The default size: the one a new graphics item of the row is built with and placed at by the
    // screen editor (a stored element keeps its own). A resource sized by its content gets it when
    // the content gives none. Both at least 1 and at most ZMScreenElementTypeIds::kMaxDefaultSize.
    double width;
    double height;
    // The SVG picture of a fire-alarm symbol (a resource path); null for other ids.
    const char* picture;
    ZMScreenResourceKind resource;
    // The name a resource element takes instead of the given one, before translation.
    const char* elementName;
    // The palette's picture of the entry: a file in the group's folder below the palette's
    // pictures (which only the development environment holds, so the folder names no resource
    // here), a file in another folder below them where it names the folder ("ProgressBar/…"),
    // or a resource path of its own where it starts with ":"; null without a palette entry.
    const char* paletteFolder = nullptr;
    const char* palettePicture = nullptr;
    // Where the palette shows the entry: entries ascending, a group where its first entry is.
    int paletteOrder = 0;
    // Whether the palette group's heading shows this entry's picture (one entry of each group).
    bool paletteHeading = false;

    // The library name that selects this row: empty, or the fire-alarm library's.
    QString LibraryName() const;
    QSizeF DefaultSize() const { return QSizeF(width, height); }
    bool HasPaletteEntry() const { return paletteName != nullptr; }
    // The resource path of the palette's picture; empty without a palette entry.
    // The picture's resource path, with root the palette pictures' resource folder (ending in
    // "/"); empty without a palette entry.
    QString PalettePicturePath(const QString& root) const;
};

namespace ZMScreenElementTypeIds {

inline constexpr int Timer = 600;
inline constexpr int MessageLog = 2600;
inline constexpr int Chart = 2700;
inline constexpr int BitmapImage = 3000;
inline constexpr int VectorImage = 3001;
inline constexpr int VideoClip = 3002;
inline constexpr int Text = 3003;
// The name the fire-alarm plug-in registers its palette entries with.
inline constexpr char kFireAlarmLibraryName[] = "libzm_dezedo_a.so";
// No default size is wider or higher: a new item fits on a screen.
inline constexpr double kMaxDefaultSize = 2000;
// Width and height of an item built for an unlisted id (a class of a kind built with another id).
inline constexpr double kUnlistedSize = 100;

// Every row: built-in ids ascending, then the library ids ascending.
const std::vector<ZMScreenElementTypeInfo>& All();
// The row of id, or null when the id is unlisted. Only the emptiness of libraryName counts.
const ZMScreenElementTypeInfo* Find(int id, const QString& libraryName);
const ZMScreenElementTypeInfo* Find(int id, bool library);
// The default size of the row of id; kUnlistedSize square for an unlisted id.
QSizeF DefaultSize(int id, const QString& libraryName);

} // namespace ZMScreenElementTypeIds
