#pragma once

// A numbered bookmark in a grid cell of an FBD diagram, with its list. The numbers (1 to 9) are
// chosen by the editor; neither the bookmark nor its list checks them.

#include "core/settings/qzm_fs_settings.h"
#include "fbd/model/qzm_fs_diagram_element.h"
#include "fbd/model/qzm_fs_element_interfaces.h"

class CZMBookmark;

class CZMBookmarksList : public CZMDiagramList<CZMBookmark, Zm::CZMBookmarkSettings>
{
public:
    using CZMDiagramList::CZMDiagramList;
};

class CZMBookmark : public CZMDiagramElement<CZMBookmarksList, Zm::CZMBookmarkSettings>,
                    public IZMBookmark
{
public:
    CZMBookmark(QObject* parent, CZMBookmarksList* list, const Zm::CZMBookmarkSettings& record,
                bool = false);
    CZMBookmark* Clone(QObject* parent, CZMBookmarksList* list) const;

    void GetBookmarkSettings(Zm::CZMBookmarkSettings& out) const override { getSettings(out); }
    void SetBookmarkSettings(const Zm::CZMBookmarkSettings& in) override { setSettings(in); }
    bool IsSelected(const QString& view) override { return CZMDiagramElement::IsSelected(view); }
    bool Select(const QString& view, bool select) override
    {
        return CZMDiagramElement::Select(view, select);
    }
    QObject* GetDiagram() const override { return CZMDiagramElement::GetDiagram(); }

protected:
    void* castByName(const char* name) override
    {
        if (zm_fs::IsName(name, "IZMBookmark"))
            return static_cast<IZMBookmark*>(this);
        return zm_fs::IsName(name, "CZMBookmark") ? this : nullptr;
    }
};
