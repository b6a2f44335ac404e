/*
 * Keeps a tree of foldable line ranges over a text and works out from it which lines are visible.
 * The root spans the whole text, each line points to the innermost section around it, and
 * m_pIndexes lists the visible lines in order. A rebuild runs InitSections, then RecalcSections,
 * where the attributes are given this tree, then RecalcIndexes. IncludeSection, ExtrudeSection and
 * the two line shifts change only the tree and its line links, so RecalcIndexes must follow before
 * the visible indexes are right again. Expand and Collapse run it themselves.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

using ZMST_Utils::ZMAttr::ExtrudeFlag;
using ZMST_Utils::ZMAttr::IsFlag;

ZMST_Section::ZMST_Section(ZMST_Section* parent, IZMSTProgramEditor* editor)
    : m_pParent(parent), m_pEditor(editor)
{
}

// A section owns its children. One that moves to another parent must leave the old list, or it
// would be deleted twice.
ZMST_Section::~ZMST_Section()
{
    Clear();
}

void ZMST_Section::SetLevel(int level)
{
    m_nLevel = level;
    for (ZMST_Section* child : m_Children)
        child->SetLevel(level + 1);
}

ZMST_Section* ZMST_Section::GetAtIndex(int index) const
{
    return index >= 0 && index < m_Children.size() ? m_Children.at(index) : nullptr;
}

ZMST_Section* ZMST_Section::GetNextSection(ZMST_Section* section) const
{
    const int at = m_Children.indexOf(section);
    return at < 0 ? nullptr : GetAtIndex(at + 1);
}

// An index of 0 (the first child) and of -1 (not a child here) both give null.
ZMST_Section* ZMST_Section::GetPrevSection(ZMST_Section* section) const
{
    const int at = m_Children.indexOf(section);
    return at <= 0 ? nullptr : GetAtIndex(at - 1);
}

// Shifts the descendants but not this section's own range. For a section 3 to 7, a line inserted
// at 5 makes it 3 to 8, one at 3 makes it 4 to 8, and one at 8 leaves it alone.
void ZMST_Section::InsertString(int line)
{
    for (ZMST_Section* child : m_Children) {
        if (child->m_nFirstLine >= line)
            ++child->m_nFirstLine;
        if (child->m_nLastLine >= line)
            ++child->m_nLastLine;
        child->InsertString(line);
    }
}

void ZMST_Section::RemoveString(int line)
{
    for (ZMST_Section* child : m_Children) {
        if (child->m_nFirstLine >= line)
            --child->m_nFirstLine;
        if (child->m_nLastLine >= line)
            --child->m_nLastLine;
        child->RemoveString(line);
    }
}

// Lists each section before its descendants, from the last child to the first. UpdateCollapsed
// walks in the same order, so a match tends to sit near the head of the list. The pointers stay
// owned by the tree.
void ZMST_Section::GetSectionsList(QList<ZMST_Section*>& list)
{
    for (int i = m_Children.size() - 1; i >= 0; --i) {
        list.append(m_Children.at(i));
        m_Children.at(i)->GetSectionsList(list);
    }
}

// Copies values instead of pointers, because the rebuild deletes the sections before their fold
// states are read back.
void ZMST_Section::GetSectionsCollapsedList(QList<ZMSectionCollapsed>& list)
{
    for (int i = m_Children.size() - 1; i >= 0; --i) {
        ZMST_Section* child = m_Children.at(i);
        list.append(
            ZMSectionCollapsed{child->m_nFirstLine, child->m_nLastLine, child->m_bCollapsed});
        child->GetSectionsCollapsedList(list);
    }
}

// Both lines must match, and a used entry is removed so that it serves one section only. A section
// without a match keeps the state it has.
void ZMST_Section::UpdateCollapsed(QList<ZMSectionCollapsed>& saved)
{
    for (int i = m_Children.size() - 1; i >= 0; --i) {
        ZMST_Section* child = m_Children.at(i);
        for (int s = 0; s < saved.size(); ++s) {
            if (saved.at(s).firstLine == child->m_nFirstLine &&
                saved.at(s).lastLine == child->m_nLastLine) {
                child->m_bCollapsed = saved.at(s).collapsed;
                saved.removeAt(s);
                break;
            }
        }
        child->UpdateCollapsed(saved);
    }
}

// Matches by first line alone, so a section whose end has moved keeps its fold: a collapsed 10 to
// 20 still folds a new 10 to 22, which the overload above would leave as it is.
void ZMST_Section::UpdateCollapsed(QList<ZMST_Section*>& others)
{
    for (int i = m_Children.size() - 1; i >= 0; --i) {
        ZMST_Section* child = m_Children.at(i);
        for (int s = 0; s < others.size(); ++s) {
            if (others.at(s)->m_nFirstLine == child->m_nFirstLine) {
                child->m_bCollapsed = others.at(s)->m_bCollapsed;
                others.removeAt(s);
                break;
            }
        }
        child->UpdateCollapsed(others);
    }
}

void ZMST_Section::Clear()
{
    for (ZMST_Section* child : m_Children)
        delete child; // deletes its own descendants first
    m_Children.clear();
}

void CZMIndexesList::Clear()
{
    for (CZMIndexesListItem* item : *this)
        delete item;
    clear();
}

// Turns a visible row into its text line, or -1 when the row is out of range.
int CZMIndexesList::GetIndex(int visibleIndex) const
{
    return visibleIndex >= 0 && visibleIndex < size() ? at(visibleIndex)->m_nIndex : -1;
}

ZMST_Sections::ZMST_Sections(IZMSTProgramEditor* editor)
    : m_pEditor(editor), m_pRoot(new ZMST_Section(nullptr, editor)), m_pIndexes(new CZMIndexesList)
{
}

ZMST_Sections::~ZMST_Sections()
{
    m_pRoot->Clear();
    delete m_pIndexes;
    delete m_pRoot;
}

void ZMST_Sections::Clear()
{
    m_pRoot->Clear();
    m_pIndexes->Clear();
}

ZMST_Section* ZMST_Sections::GetSection(IZMST_DisplayStrings* strings, int line)
{
    return strings->GetSection(line);
}

void ZMST_Sections::SetSection(IZMST_DisplayStrings* strings, int line, ZMST_Section* section)
{
    strings->SetSection(line, section);
    if (section && section != m_pRoot)
        section->m_bFoldable = true;
}

// Answers 1 for the first line of an open section, 2 for that of a collapsed one, 3 for a last
// line and 0 for other lines. The first line is tested first, so a section of a single line
// answers as a start.
int ZMST_Sections::GetSectionState(IZMST_DisplayStrings* strings, int line)
{
    ZMST_Section* section = strings->GetSection(line);
    if (!section || section == m_pRoot)
        return 0;
    if (line == section->m_nFirstLine)
        return section->m_bCollapsed ? 2 : 1;
    if (line == section->m_nLastLine)
        return 3;
    return 0;
}

void ZMST_Sections::InitSections(IZMST_DisplayStrings* strings)
{
    m_pRoot->Clear();
    m_pRoot->m_nFirstLine = 0;
    // An empty text gives -1, so the walk in Visit ends before its first line.
    m_pRoot->m_nLastLine = strings->GetStringsCount() - 1;
    m_pRoot->SetLevel(0);
    m_pRoot->m_pParent = nullptr;
    m_pRoot->m_bCollapsed = false;
    m_pRoot->m_bFoldable = false;
    m_pIndexes->Clear();
    // The sections these lines pointed to have just been deleted, so each line must point to the
    // root before anything reads it.
    for (int line = 0; line < strings->GetStringsCount(); ++line)
        strings->SetSection(line, m_pRoot);
    RecalcIndexes(strings);
}

void ZMST_Sections::RecalcSections(IZMST_DisplayStrings* strings,
                                   IZMST_SyntaxAttributes* attributes)
{
    attributes->RecalcSections(this, strings);
}

void ZMST_Sections::Visit(IZMST_DisplayStrings* strings, ZMST_Section* section, bool visible,
                          int& counter)
{
    int child = 0;
    while (counter <= section->m_nLastLine) {
        ZMST_Section* next = section->GetAtIndex(child);
        if (next && counter >= next->m_nFirstLine && counter <= next->m_nLastLine) {
            Visit(strings, next, visible && !section->m_bCollapsed, counter);
            ++child;
            continue;
        }
        strings->SetSection(counter, section);
        if (!visible || (section->m_bCollapsed && counter != section->m_nFirstLine)) {
            strings->SetVisibleIndex(counter, -1);
        } else {
            m_pIndexes->append(new CZMIndexesListItem(counter));
            strings->SetVisibleIndex(counter, m_pIndexes->size() - 1);
        }
        ++counter;
    }
}

void ZMST_Sections::RecalcIndexes(IZMST_DisplayStrings* strings)
{
    m_pIndexes->Clear();
    int counter = 0;
    Visit(strings, m_pRoot, true, counter);
}

// Works on the given strings instead of the editor's own, as a background build needs, and carries
// over no earlier fold states; the UpdateCollapsed that takes another ZMST_Sections can bring them
// in afterwards.
void ZMST_Sections::UpdateSections(IZMST_DisplayStrings* strings, ZMST_SyntaxAttributes* attributes)
{
    InitSections(strings);
    RecalcSections(strings, attributes);
    RecalcIndexes(strings);
    ExtrudeFlag(m_nUpdateFlags, ZMST_SECTIONS_INDEXES | ZMST_SECTIONS_RECALC);
}

// The flags are handled from the widest work to the narrowest, and each step clears those it has
// covered. A reset also cancels a pending recalculation, so it leaves the root alone with no
// sections.
void ZMST_Sections::UpdateSections(ZMST_SyntaxAttributes* attributes)
{
    IZMST_DisplayStrings* strings = m_pEditor->GetIZMDisplayStrings();
    if (IsFlag(m_nUpdateFlags, ZMST_SECTIONS_RESET)) {
        InitSections(strings);
        ExtrudeFlag(m_nUpdateFlags, ZMST_SECTIONS_RESET | ZMST_SECTIONS_RECALC);
        RecalcIndexes(strings);
        ExtrudeFlag(m_nUpdateFlags, ZMST_SECTIONS_INDEXES);
    }
    if (IsFlag(m_nUpdateFlags, ZMST_SECTIONS_RECALC)) {
        QList<ZMST_Section::ZMSectionCollapsed> saved;
        // Must come before InitSections, which deletes the sections that hold these states.
        GetSectionsCollapsedList(saved);
        InitSections(strings);
        RecalcSections(strings, attributes);
        // Must come before RecalcIndexes, since the fold states decide which lines are visible.
        UpdateCollapsed(saved);
        ExtrudeFlag(m_nUpdateFlags, ZMST_SECTIONS_RECALC);
        RecalcIndexes(strings);
        ExtrudeFlag(m_nUpdateFlags, ZMST_SECTIONS_INDEXES);
    }
    if (IsFlag(m_nUpdateFlags, ZMST_SECTIONS_INDEXES)) {
        RecalcIndexes(strings);
        ExtrudeFlag(m_nUpdateFlags, ZMST_SECTIONS_INDEXES);
    }
}

bool ZMST_Sections::IsPlainLine(IZMST_DisplayStrings* strings, ZMST_Section* section, int line)
{
    if (strings->GetSection(line) != section)
        return false;
    return section == m_pRoot || (line != section->m_nFirstLine && line != section->m_nLastLine);
}

// Adds a section for a pair of marks and returns it, owned by its parent, or returns null when the
// two lines are not plain lines of one and the same section.
ZMST_Section* ZMST_Sections::IncludeSection(IZMST_DisplayStrings* strings, ZMST_SectionMark* begin,
                                            ZMST_SectionMark* end, bool collapsed)
{
    ZMST_Section* b = strings->GetSection(begin->line);
    ZMST_Section* e = strings->GetSection(end->line);
    if (!b || !e)
        return nullptr;
    // A pair that crosses the end of a section already entered dissolves that section.
    if ((b->m_pParent == e && IsPlainLine(strings, e, end->line)) ||
        (e->m_pParent == b && IsPlainLine(strings, b, begin->line)))
        ExtrudeSection(strings, begin->line, false);
    // Looked up again because the extrusion may have deleted the section found above. With a
    // section 2 to 6 and a new pair 4 to 9 ending in the root, 2 to 6 dissolves, and both 4 and 9
    // now belong to the root.
    ZMST_Section* parent = strings->GetSection(begin->line);
    if (!parent || strings->GetSection(end->line) != parent ||
        !IsPlainLine(strings, parent, begin->line) || !IsPlainLine(strings, parent, end->line))
        return nullptr;
    auto* section = new ZMST_Section(parent, m_pEditor);
    section->m_nFirstLine = begin->line;
    section->m_nLastLine = end->line;
    section->m_FirstToken = static_cast<ZMST_Token>(begin->token);
    section->m_LastToken = static_cast<ZMST_Token>(end->token);
    section->m_nLevel = parent->m_nLevel + 1;
    section->m_bCollapsed = collapsed;
    section->m_bFoldable = true;
    // Both ends are plain lines of the parent, so each of its children lies wholly inside or
    // wholly outside the range. An inner child moves once, at its first line, while its lines keep
    // pointing to it. Going upward through the lines also appends the children in the order Visit
    // needs.
    for (int line = begin->line; line <= end->line; ++line) {
        ZMST_Section* current = strings->GetSection(line);
        if (current == parent) {
            SetSection(strings, line, section);
        } else if (current && current->m_pParent == parent && line == current->m_nFirstLine) {
            current->SetLevel(section->m_nLevel + 1);
            current->m_pParent = section;
            current->m_bFoldable = true;
            parent->m_Children.removeOne(current);
            section->m_Children.append(current);
        }
    }
    // Keeps the parent's children sorted by first line: between children starting at 2 and 20, a
    // section starting at 10 goes in at position 1.
    int at = 0;
    for (int i = 0; i < parent->m_Children.size(); ++i) {
        if (parent->m_Children.at(i)->m_nFirstLine <= section->m_nFirstLine)
            at = i + 1;
    }
    parent->m_Children.insert(at, section);
    return section;
}

// Dissolves a section into its parent and deletes it, so the caller's pointer is dead afterwards.
// Null and the root, the section at level 0, are left alone.
void ZMST_Sections::ExtrudeSection(IZMST_DisplayStrings* strings, ZMST_Section* section,
                                   bool recursive)
{
    if (!section || section->m_nLevel == 0)
        return;
    ZMST_Section* parent = section->m_pParent;
    const int at = parent->m_Children.indexOf(section);
    // Taking the last child first and inserting each right behind the section keeps their order:
    // children A and B end up as section, A, B. Everything goes in behind it, so its own index
    // stays valid, also when a child dissolves in turn.
    while (!section->m_Children.isEmpty()) {
        ZMST_Section* child = section->m_Children.takeLast();
        child->SetLevel(child->m_nLevel - 1);
        child->m_pParent = parent;
        child->m_bFoldable = parent != m_pRoot;
        parent->m_Children.insert(at + 1, child);
        if (recursive)
            ExtrudeSection(strings, child, true);
    }
    // Must run before the delete, so that no line keeps a pointer to the section. Lines of nested
    // sections keep theirs.
    for (int line = section->m_nFirstLine; line <= section->m_nLastLine; ++line) {
        if (strings->GetSection(line) == section)
            SetSection(strings, line, parent);
    }
    parent->m_Children.removeOne(section);
    delete section;
}

void ZMST_Sections::ExtrudeSection(IZMST_DisplayStrings* strings, int line, bool recursive)
{
    ExtrudeSection(strings, strings->GetSection(line), recursive);
}

namespace {

void SetCollapsed(ZMST_Section* section, bool collapsed)
{
    for (ZMST_Section* child : section->m_Children)
        SetCollapsed(child, collapsed);
    // The root stays open, since a collapsed root would hide all lines but the first.
    if (section->m_nLevel > 0)
        section->m_bCollapsed = collapsed;
}

} // namespace

void ZMST_Sections::Expand(IZMST_DisplayStrings* strings, ZMST_Section* section, bool recursive,
                           bool expandParents)
{
    if (!section)
        return;
    if (recursive)
        SetCollapsed(section, false);
    else if (section != m_pRoot)
        section->m_bCollapsed = false;
    // Opening the section alone would not show it while a section around it is collapsed.
    if (expandParents) {
        for (ZMST_Section* up = section->m_pParent; up && up != m_pRoot; up = up->m_pParent)
            up->m_bCollapsed = false;
    }
    RecalcIndexes(strings);
}

void ZMST_Sections::ExpandAll()
{
    Expand(m_pEditor->GetIZMDisplayStrings(), m_pRoot, true, false);
}

void ZMST_Sections::Collapse(IZMST_DisplayStrings* strings, ZMST_Section* section, bool recursive)
{
    if (!section)
        return;
    if (recursive)
        SetCollapsed(section, true);
    else if (section != m_pRoot)
        section->m_bCollapsed = true;
    RecalcIndexes(strings);
}

void ZMST_Sections::InsertString(int line)
{
    m_pRoot->InsertString(line);
    // The shift above skips the root's own range, so its end grows here.
    ++m_pRoot->m_nLastLine;
}

void ZMST_Sections::RemoveString(IZMST_DisplayStrings* strings, ZMST_Section* section, int line)
{
    // The keyword line is gone, so the section and every section inside it dissolve.
    if (section && (line == section->m_nFirstLine || line == section->m_nLastLine))
        ExtrudeSection(strings, section, true);
    // Comes after the dissolving, which still needs the old line numbers to hand the section's
    // lines to its parent.
    m_pRoot->RemoveString(line);
    if (m_pRoot->m_nLastLine > 0)
        --m_pRoot->m_nLastLine;
}

// Takes over the fold states of another tree, such as the one being replaced. The list points into
// that tree, which must stay alive during the call; only entries of the list are removed, and its
// sections do not change.
void ZMST_Sections::UpdateCollapsed(ZMST_Sections* other, IZMST_DisplayStrings* strings)
{
    QList<ZMST_Section*> others;
    other->GetSectionsList(others);
    m_pRoot->UpdateCollapsed(others);
    RecalcIndexes(strings);
}
