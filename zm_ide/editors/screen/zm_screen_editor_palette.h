#pragma once

// The screen element palette as the screen editor and its undo steps see it: the palette shows
// the elements and layers of its owner screen and selects an item's row. The palette itself
// (zm_ide/widgets/) sits above the editors, so they reach it through this interface and the
// process-wide holder below, which the main window fills when it makes the palette.
//
// Ownership: the holder keeps plain pointers to the palette and its dock (the main window's);
// it is a singleton (instance(), releaseInstance(), isInstance()).
// Thread: GUI thread only.
// Errors: none; without a palette every call does nothing (GetOwner gives null).

#include "zm_common/process/zm_lazy_singleton.h"

class QDockWidget;
class QGraphicsItem;
class ZMCore;
class ZMCoreBaseElement;

class IZMScreenGraphicElementsContainerWidget
{
public:
    virtual ~IZMScreenGraphicElementsContainerWidget() = default;
    virtual ZMCoreBaseElement* GetOwner() const = 0;
    // Nothing when owner is the present owner, whatever the project.
    virtual void SetOwner(ZMCoreBaseElement* owner, ZMCore* core) = 0;
    virtual void UpdateListOfElements() = 0;
    virtual void UpdateListOfLayers() = 0;
    // Shows the row of the element whose graphics item is item.
    virtual void SelectInList(QGraphicsItem* item) = 0;
};

class ZMScreenGraphicElementsContainerWidgetContainer
    : public ZMLazySingleton<ZMScreenGraphicElementsContainerWidgetContainer>
{
public:
    ZMCoreBaseElement* GetOwner() const;
    void SetOwner(ZMCoreBaseElement* owner, ZMCore* core);
    void UpdateListOfElements();
    void UpdateListOfLayers();
    void SelectInList(QGraphicsItem* item);
    // The palette's owner becomes screen of core, then both lists are refreshed.
    void ShowScreen(ZMCoreBaseElement* screen, ZMCore* core);

    QDockWidget* m_pDock = nullptr;
    IZMScreenGraphicElementsContainerWidget* m_pWidget = nullptr;

private:
    friend class ZMLazySingleton<ZMScreenGraphicElementsContainerWidgetContainer>;
    ZMScreenGraphicElementsContainerWidgetContainer() = default;
};

extern template class ZMLazySingleton<ZMScreenGraphicElementsContainerWidgetContainer>;
