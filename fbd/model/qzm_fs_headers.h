#pragma once

// A caption row of an FBD diagram: a line of text in the header band of a grid cell, with its
// list. The text is stored as UTF-8 and handed out as a QString.

#include "core/settings/qzm_fs_settings.h"
#include "fbd/model/qzm_fs_diagram_element.h"
#include "fbd/model/qzm_fs_element_interfaces.h"

class CZMHeader;

class CZMHeadersList : public CZMDiagramList<CZMHeader, Zm::CZMHeaderSettings>
{
public:
    using CZMDiagramList::CZMDiagramList;
};

class CZMHeader : public CZMDiagramElement<CZMHeadersList, Zm::CZMHeaderSettings>, public IZMHeader
{
public:
    // The last argument has no effect.
    CZMHeader(QObject* parent, CZMHeadersList* list, const Zm::CZMHeaderSettings& record,
              bool = false);
    // A copy of the record for the given owners; selection and items are not copied.
    CZMHeader* Clone(QObject* parent, CZMHeadersList* list) const;

    void GetHeaderSettings(Zm::CZMHeaderSettings& out) const override { getSettings(out); }
    // Marks nothing modified and repaints nothing.
    void SetHeaderSettings(const Zm::CZMHeaderSettings& in) override { setSettings(in); }
    QString GetHeaderText() const override;
    // A different text repaints the items and marks the diagram modified.
    void SetHeaderText(const QString& text) override;
    bool IsSelected(const QString& view) override { return CZMDiagramElement::IsSelected(view); }
    bool Select(const QString& view, bool select) override
    {
        return CZMDiagramElement::Select(view, select);
    }
    QObject* GetDiagram() const override { return CZMDiagramElement::GetDiagram(); }
    long GetIndex() const override { return CZMDiagramElement::GetIndex(); }

protected:
    void* castByName(const char* name) override
    {
        if (zm_fs::IsName(name, "IZMHeader"))
            return static_cast<IZMHeader*>(this);
        return zm_fs::IsName(name, "CZMHeader") ? this : nullptr;
    }
};
