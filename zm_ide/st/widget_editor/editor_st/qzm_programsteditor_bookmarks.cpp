/*
 * Keeps a control's bookmarked lines and the caret positions its user can step back and forth
 * through. Bookmarks are heap objects owned by their list, with m_pPosition marking the one
 * visited last; line insertions and removals must be reported so that the numbers follow the text.
 * The caret history is a pair of bounded stacks, where a step in one direction stores the current
 * place for the other.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>

ZMST_Bookmarks::~ZMST_Bookmarks()
{
    Clear();
}

ZMST_Bookmarks::ZMBookmark* ZMST_Bookmarks::Find(int line) const
{
    for (ZMBookmark* bookmark : m_Bookmarks) {
        if (bookmark->line == line)
            return bookmark;
    }
    return nullptr;
}

void ZMST_Bookmarks::Delete(ZMBookmark* bookmark)
{
    // The visiting position must not outlive its bookmark; once it is null, GetNext starts again
    // at the first one and GetPrev at the last.
    if (bookmark == m_pPosition)
        m_pPosition = nullptr;
    m_Bookmarks.removeOne(bookmark);
    delete bookmark;
}

int ZMST_Bookmarks::Get(int index) const
{
    return index >= 0 && index < m_Bookmarks.size() ? m_Bookmarks.at(index)->line : -1;
}

// Returns whether the list changed: false only when the line is already marked and onlyAdd forbids
// removing it.
bool ZMST_Bookmarks::AddRemove(int line, bool onlyAdd)
{
    if (ZMBookmark* bookmark = Find(line)) {
        if (onlyAdd)
            return false;
        Delete(bookmark);
        return true;
    }
    m_Bookmarks.append(new ZMBookmark{line});
    return true;
}

void ZMST_Bookmarks::Clear()
{
    for (ZMBookmark* bookmark : m_Bookmarks)
        delete bookmark;
    m_Bookmarks.clear();
    m_pPosition = nullptr;
}

void ZMST_Bookmarks::InsertString(int line)
{
    for (ZMBookmark* bookmark : m_Bookmarks) {
        if (bookmark->line >= line)
            ++bookmark->line;
    }
}

void ZMST_Bookmarks::RemoveString(int line)
{
    // The removed line's bookmark goes before the shift; afterwards the one from the next line
    // would carry the same number and could be deleted instead.
    if (ZMBookmark* bookmark = Find(line))
        Delete(bookmark);
    for (ZMBookmark* bookmark : m_Bookmarks) {
        if (bookmark->line > line)
            --bookmark->line;
    }
}

int ZMST_Bookmarks::GetNext()
{
    if (m_Bookmarks.isEmpty())
        return -1;
    // Steps follow the order of setting, not line numbers: bookmarks set on 30, 10 and 20 are
    // visited as 30, 10, 20 and then 30 again.
    m_pPosition = m_pPosition ? GetNextPos(m_pPosition) : m_Bookmarks.first();
    return GetLine(m_pPosition);
}

int ZMST_Bookmarks::GetPrev()
{
    if (m_Bookmarks.isEmpty())
        return -1;
    m_pPosition = m_pPosition ? GetPrevPos(m_pPosition) : m_Bookmarks.last();
    return GetLine(m_pPosition);
}

ZMST_Bookmarks::ZMBookmark* ZMST_Bookmarks::GetNextPos(ZMBookmark* bookmark) const
{
    const int at = bookmark ? m_Bookmarks.indexOf(bookmark) : -1;
    if (at < 0)
        return nullptr;
    return m_Bookmarks.at((at + 1) % m_Bookmarks.size());
}

ZMST_Bookmarks::ZMBookmark* ZMST_Bookmarks::GetPrevPos(ZMBookmark* bookmark) const
{
    const int at = bookmark ? m_Bookmarks.indexOf(bookmark) : -1;
    if (at < 0)
        return nullptr;
    // Adding the size first keeps the index from going negative: from 0 of 3 it is (0 + 3 - 1) % 3
    // = 2, the last one.
    return m_Bookmarks.at((at + m_Bookmarks.size() - 1) % m_Bookmarks.size());
}

// A ribbon with a V-shaped notch in its lower edge.
void ZMST_Bookmarks::Draw(QPainter* painter, QRect* rect)
{
    const editorst::Parameters& parameters = editorst::Parameters::instance();
    const QColor colour = parameters.get<QColor>("editor", "code-bookmark:color");
    const int w = parameters.get<int>("editor", "code-bookmark:width");
    const int h = parameters.get<int>("editor", "code-bookmark-tongue:height");
    const int l = rect->left() + 2;
    const int r = l + w;
    const int t = rect->top() + 1;
    const int b = rect->bottom() - 1;
    QPainterPath path;
    path.moveTo(l, t);
    path.lineTo(r, t);
    path.lineTo(r, b);
    // The notch's tip lies h above the lower edge, at the middle rounded up: a width of 7 puts it
    // 4 to the right of l.
    path.lineTo(l + (w + 1) / 2, b - h);
    path.lineTo(l, b);
    path.closeSubpath();
    painter->save();
    const QBrush brush(colour, Qt::SolidPattern);
    painter->setBrush(brush);
    painter->setPen(QPen(brush, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawPath(path);
    painter->restore();
}

void ZMST_CaretPosList::Clear()
{
    while (!m_Items.empty()) {
        delete m_Items.front();
        m_Items.pop_front();
    }
}

void ZMST_CaretPosList::Push(const QPoint& pos)
{
    m_Items.push_back(new ZMST_CuretPosItem{pos});
    // A push adds one item, so dropping one is enough: the 201st position pushes out the oldest.
    if (m_Items.size() > m_nLimit) {
        delete m_Items.front();
        m_Items.pop_front();
    }
}

bool ZMST_CaretPosList::Pop(QPoint& pos)
{
    if (m_Items.empty())
        return false;
    pos = m_Items.back()->pos;
    delete m_Items.back();
    m_Items.pop_back();
    return true;
}

void ZMST_CaretHistory::Jumped(QPoint caret)
{
    m_Forward.Clear();
    m_Back.Push(caret);
}

bool ZMST_CaretHistory::Back(QPoint caret, QPoint& to)
{
    // The pop comes first, so with nothing to go back to both lists and the target stay unchanged.
    // After a jump from A to B, Back returns A and stores B, which Forward then returns while
    // storing A again.
    if (!m_Back.Pop(to))
        return false;
    m_Forward.Push(caret);
    return true;
}

bool ZMST_CaretHistory::Forward(QPoint caret, QPoint& to)
{
    if (!m_Forward.Pop(to))
        return false;
    m_Back.Push(caret);
    return true;
}

void ZMST_CaretHistory::Clear()
{
    m_Back.Clear();
    m_Forward.Clear();
}
