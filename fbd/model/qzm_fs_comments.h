#pragma once

// A comment of an FBD diagram: a text box anchored in a grid cell, with its list. The text is
// stored and handed out as UTF-8.

#include "core/settings/qzm_fs_settings.h"
#include "fbd/model/qzm_fs_diagram_element.h"
#include "fbd/model/qzm_fs_element_interfaces.h"

#include <string>

class CZMComment;

class CZMCommentsList : public CZMDiagramList<CZMComment, Zm::CZMCommentSettings>
{
public:
    using CZMDiagramList::CZMDiagramList;
};

class CZMComment : public CZMDiagramElement<CZMCommentsList, Zm::CZMCommentSettings>,
                   public IZMComment
{
public:
    CZMComment(QObject* parent, CZMCommentsList* list, const Zm::CZMCommentSettings& record,
               bool = false);
    virtual CZMComment* Clone(QObject* parent, CZMCommentsList* list) const;

    void GetCommentSettings(Zm::CZMCommentSettings& out) const override { getSettings(out); }
    void SetCommentSettings(const Zm::CZMCommentSettings& in) override { setSettings(in); }
    std::string GetCommentText() const override;
    // A different text repaints the items and marks the diagram modified.
    void SetCommentText(const std::string& text) override;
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
        if (zm_fs::IsName(name, "IZMComment"))
            return static_cast<IZMComment*>(this);
        return zm_fs::IsName(name, "CZMComment") ? this : nullptr;
    }
};
