#pragma once

// The main tab view as its editors see it: an editor asks it to show the current name of its
// element in the element's tab.
//
// Ownership: the tab view outlives the editors it shows; editors keep a plain pointer.
// Thread: GUI thread only.

class ZMCoreBaseElement;

class IZMMainTabViewWidget
{
public:
    // The tab of element shows the element's current name.
    virtual void ChangeTabName(ZMCoreBaseElement* element) = 0;
    // Every tab shows the current name of its element.
    virtual void UpdateTabsNames() = 0;

protected:
    ~IZMMainTabViewWidget() = default;
};
