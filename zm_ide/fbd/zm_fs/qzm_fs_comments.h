#pragma once

// A comment of an FBD diagram: a text box anchored in a grid cell, with its list. The text is
// stored and handed out as UTF-8.

#include "core/settings/qzm_fs_settings.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_diagram_element.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_element_interfaces.h"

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
    void SetCommentSettings(const Zm::CZMCommentSettings& in) { setSettings(in); }
    std::string GetCommentText() const;
    // A different text repaints the items and marks the diagram modified.
    void SetCommentText(const std::string& text);
};
