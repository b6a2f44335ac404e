#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <deque>

class QPainter;
class QRect;

// The bookmarked lines of one control, in the order they were set. GUI thread only.
class ZMST_Bookmarks
{
public:
    struct ZMBookmark
    {
        int line = 0;
    };

    ZMST_Bookmarks() = default;
    virtual ~ZMST_Bookmarks();
    ZMST_Bookmarks(const ZMST_Bookmarks&) = delete;
    ZMST_Bookmarks& operator=(const ZMST_Bookmarks&) = delete;

    int Count() const { return m_Bookmarks.size(); }
    bool Is(int line) const { return Find(line) != nullptr; }
    int Get(int index) const;
    static int GetLine(ZMBookmark* bookmark) { return bookmark ? bookmark->line : -1; }
    bool AddRemove(int line, bool onlyAdd);
    void Clear();
    void InsertString(int line);
    void RemoveString(int line);
    int GetNext();
    int GetPrev();
    ZMBookmark* GetNextPos(ZMBookmark* bookmark) const;
    ZMBookmark* GetPrevPos(ZMBookmark* bookmark) const;
    static void Draw(QPainter* painter, QRect* rect);

private:
    ZMBookmark* Find(int line) const;
    void Delete(ZMBookmark* bookmark);

    ZMBookmark* m_pPosition = nullptr;
    QList<ZMBookmark*> m_Bookmarks;
};

struct ZMST_CuretPosItem
{
    QPoint pos;
};

// The caret positions for caret undo and redo, bounded like the edit records.
class ZMST_CaretPosList
{
public:
    ZMST_CaretPosList() = default;
    ~ZMST_CaretPosList() { Clear(); }
    ZMST_CaretPosList(const ZMST_CaretPosList&) = delete;
    ZMST_CaretPosList& operator=(const ZMST_CaretPosList&) = delete;

    void Clear();
    void Push(const QPoint& pos);
    bool Pop(QPoint& pos);
    int GetCount() const { return static_cast<int>(m_Items.size()); }

private:
    std::uint64_t m_nLimit = 200;
    std::deque<ZMST_CuretPosItem*> m_Items;
};

// Where the caret stood before its jumps (clicks), to go back and forward again, as far back as
// the lists keep. Owned by the editor control; GUI thread.
class ZMST_CaretHistory
{
public:
    // A jump from caret: the way forward is forgotten.
    void Jumped(QPoint caret);
    // The place before the last jump from caret, false when there is none; caret becomes the
    // way forward (and back again for Forward).
    bool Back(QPoint caret, QPoint& to);
    bool Forward(QPoint caret, QPoint& to);
    void Clear();

private:
    ZMST_CaretPosList m_Back;
    ZMST_CaretPosList m_Forward;
};
