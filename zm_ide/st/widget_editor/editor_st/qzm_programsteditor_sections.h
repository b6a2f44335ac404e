#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_interfaces.h"

#include <QList>

class ZMST_SyntaxAttributes;

// One node of the folding tree: the lines from an opening keyword to its closing keyword.
class ZMST_Section
{
public:
    struct ZMSectionCollapsed
    {
        int firstLine = 0;
        int lastLine = 0;
        bool collapsed = false;
    };

    ZMST_Section(ZMST_Section* parent, IZMSTProgramEditor* editor);
    ~ZMST_Section();
    ZMST_Section(const ZMST_Section&) = delete;
    ZMST_Section& operator=(const ZMST_Section&) = delete;

    int GetLevel() const { return m_nLevel; }
    void SetLevel(int level);
    ZMST_Section* GetAtIndex(int index) const;
    ZMST_Section* GetFirstSection() const { return GetAtIndex(0); }
    ZMST_Section* GetLastSection() const { return GetAtIndex(m_Children.size() - 1); }
    ZMST_Section* GetNextSection(ZMST_Section* section) const;
    ZMST_Section* GetPrevSection(ZMST_Section* section) const;
    int IndexOf(ZMST_Section* section) const { return m_Children.indexOf(section); }
    void InsertString(int line);
    void RemoveString(int line);
    void GetSectionsList(QList<ZMST_Section*>& list);
    void GetSectionsCollapsedList(QList<ZMSectionCollapsed>& list);
    void UpdateCollapsed(QList<ZMSectionCollapsed>& saved);
    void UpdateCollapsed(QList<ZMST_Section*>& others);
    void Clear();

    QList<ZMST_Section*> m_Children;
    ZMST_Section* m_pParent = nullptr;
    IZMSTProgramEditor* m_pEditor = nullptr;
    int m_nFirstLine = 0;
    int m_nLastLine = 0;
    ZMST_Token m_FirstToken = token_blank;
    ZMST_Token m_LastToken = token_blank;
    bool m_bCollapsed = false;
    bool m_bFoldable = false;
    int m_nLevel = 0;
};

class CZMIndexesListItem
{
public:
    explicit CZMIndexesListItem(int index) : m_nIndex(index) {}
    int m_nIndex;
};

// Visible index → line index of the lines folding leaves shown.
class CZMIndexesList : public QList<CZMIndexesListItem*>
{
public:
    ~CZMIndexesList() { Clear(); }
    void Clear();
    int GetIndex(int visibleIndex) const;
};

inline constexpr unsigned short ZMST_SECTIONS_INDEXES = 1;
inline constexpr unsigned short ZMST_SECTIONS_RECALC = 2;
inline constexpr unsigned short ZMST_SECTIONS_RESET = 4;

// The folding tree of one text under a root that spans it, with the visible-lines list. Used
// by one thread at a time and takes no lock.
class ZMST_Sections : public IZMST_Sections
{
public:
    explicit ZMST_Sections(IZMSTProgramEditor* editor);
    ~ZMST_Sections() override;

    void Clear();
    ZMST_Section* GetRootSection() const { return m_pRoot; }
    int GetIndexesCount() const { return m_pIndexes->size(); }
    int GetIndex(int visibleIndex) const { return m_pIndexes->GetIndex(visibleIndex); }
    ZMST_Section* GetSection(IZMST_DisplayStrings* strings, int line);
    void SetSection(IZMST_DisplayStrings* strings, int line, ZMST_Section* section);
    int GetSectionState(IZMST_DisplayStrings* strings, int line);

    void InitSections(IZMST_DisplayStrings* strings);
    void RecalcSections(IZMST_DisplayStrings* strings, IZMST_SyntaxAttributes* attributes);
    void RecalcIndexes(IZMST_DisplayStrings* strings);
    void UpdateSections(IZMST_DisplayStrings* strings, ZMST_SyntaxAttributes* attributes);
    void UpdateSections(ZMST_SyntaxAttributes* attributes);

    ZMST_Section* IncludeSection(IZMST_DisplayStrings* strings, ZMST_SectionMark* begin,
                                 ZMST_SectionMark* end, bool collapsed) override;

    void Expand(IZMST_DisplayStrings* strings, ZMST_Section* section, bool recursive,
                bool expandParents);
    void ExpandAll();
    void Collapse(IZMST_DisplayStrings* strings, ZMST_Section* section, bool recursive);

    void InsertString(int line);
    void RemoveString(IZMST_DisplayStrings* strings, ZMST_Section* section, int line);
    void ExtrudeSection(IZMST_DisplayStrings* strings, ZMST_Section* section, bool recursive);
    void ExtrudeSection(IZMST_DisplayStrings* strings, int line, bool recursive);

    void GetSectionsList(QList<ZMST_Section*>& list) { m_pRoot->GetSectionsList(list); }
    void GetSectionsCollapsedList(QList<ZMST_Section::ZMSectionCollapsed>& list)
    {
        m_pRoot->GetSectionsCollapsedList(list);
    }
    void UpdateCollapsed(ZMST_Sections* other, IZMST_DisplayStrings* strings);
    void UpdateCollapsed(QList<ZMST_Section::ZMSectionCollapsed>& saved)
    {
        m_pRoot->UpdateCollapsed(saved);
    }

    ZMST_Section* GetFirstSection() const { return m_pRoot->GetFirstSection(); }
    ZMST_Section* GetLastSection() const { return m_pRoot->GetLastSection(); }
    ZMST_Section* GetAtIndex(int index) const { return m_pRoot->GetAtIndex(index); }
    ZMST_Section* GetNextSection(ZMST_Section* s) const { return m_pRoot->GetNextSection(s); }
    ZMST_Section* GetPrev(ZMST_Section* s) const { return m_pRoot->GetPrevSection(s); }
    int IndexOf(ZMST_Section* section) const { return m_pRoot->IndexOf(section); }

    unsigned short GetUpdateFlags() const { return m_nUpdateFlags; }
    void SetUpdateFlags(unsigned short flags) { m_nUpdateFlags = flags; }

private:
    bool IsPlainLine(IZMST_DisplayStrings* strings, ZMST_Section* section, int line);
    void Visit(IZMST_DisplayStrings* strings, ZMST_Section* section, bool visible, int& counter);

    unsigned short m_nUpdateFlags = 0;
    IZMSTProgramEditor* m_pEditor = nullptr;
    ZMST_Section* m_pRoot = nullptr;
    CZMIndexesList* m_pIndexes = nullptr;
};
