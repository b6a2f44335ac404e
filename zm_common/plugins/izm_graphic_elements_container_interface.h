#pragma once

// The two sides of a graphic-element plug-in. The palette offers the plug-in the four operations
// of IZMGraphicElementsContainerInterface to fill a tab of its own; the plug-in offers
// zm_plugin::IZMPluginInterface through its exported Create (Destroy releases it). Both are pure
// interfaces laid out alike in the program and in every plug-in: slots are never reordered.
// What a plug-in passes is copied; nothing may point into the plug-in once it is unloaded.

#include "zm_common/plugins/zm_plugin_export.h"

#include <QPixmap>
#include <QSize>
#include <QString>

// The family of these plug-ins and its interface version (zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMGraphicElementsPlugin{"graphic elements", 1};

class IZMGraphicElementsContainerInterface
{
public:
    // Empties the element tab with that caption; its index, or -1.
    virtual int ClearTab(const QString& name) = 0;
    // The index of the tab with that caption, made when there is none; -1 on failure.
    virtual int AddNewTab(const QString& name, const QSize& iconSize) = 0;
    // The index of the category entry with that caption in the tab, made when there is none.
    virtual int AddNewCategory(int tab, const QString& name, const QPixmap& icon) = 0;
    // Appends a kind entry to the category; the index of the first entry with that caption.
    virtual int AddNewItem(int tab, int category, const QString& name, const QPixmap& icon,
                           int typeId, const QString& library) = 0;
};

namespace zm_plugin {

class IZMPluginInterface
{
public:
    virtual bool HasGraphicsElements() = 0;
    virtual void InitGraphicsElements(IZMGraphicElementsContainerInterface* container) = 0;
};

} // namespace zm_plugin
