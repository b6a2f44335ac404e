#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_readonly.h"

#include <QPoint>
#include <QString>

#include <functional>

class ZMST_LineLayout;
class ZMST_Selection;

// Search flags (a flag is set when all its bits are).
enum ZMST_SearchFlags : unsigned short
{
    sfMatchCase = 1,
    sfInCollapsed = 2,
    sfBackward = 4,
    sfInSelection = 8,
    sfWholeWord = 16,
    sfFromStart = 32,
};

// What a find asks of the text beyond its lines. The editor control answers it from its text
// model and sections; tests answer it from a list.
class ZMST_SearchScope : public ZMST_ReadOnlyLines
{
public:
    // Whether folding hides the line.
    virtual bool IsFolded(int line) const = 0;
    // Opens every collapsed section around the line.
    virtual void Unfold(int line) = 0;
};

// Find and replace over one text: the last find's text and flags, where the next find goes on
// and, for a find in the selection, the selection it started from. Owned by the editor control;
// GUI thread, under the control's lock. A hit is shown as the selection with the caret at its
// end. Results: 0 a hit; -1 nothing to find (an empty text, a start outside the text); -2 a find
// in the selection without one; -3 and -4 the find left the selection (backward, forward), the
// selection back as it was; -6 and -5 no hit up to the text's start or end, after which the next
// find starts over from the other end.
class ZMST_Search
{
public:
    // Puts an edit text (see ZMST_TextEdit) in place of the selection; true when the text took it.
    using Edit = std::function<bool(const QString& text)>;

    ZMST_Search(ZMST_Selection& selection, const ZMST_LineLayout& lines, ZMST_SearchScope& scope);

    // While a find runs the selection shows its hit; any other use of the caret ends it.
    bool IsActive() const { return m_bActive; }
    void Stop() { m_bActive = false; }

    // The first hit from the caret; the same text and flags again go on behind the last hit.
    int Find(const QString& text, unsigned short flags, bool allowReadOnly);
    int FindNext(bool allowReadOnly);
    // Every hit from the text's start (its end when backward), each one's line told to hit; the
    // number of hits, or the first find's result when there was none. The caret stays.
    int FindAll(const QString& text, unsigned short flags, bool allowReadOnly,
                const std::function<void(int line)>& hit);
    // One hit replaced (the one the selection shows, else the first is found and shown) and,
    // with findNext, the next one found; or, with all, every hit from the text's start (its end
    // when backward; sfFromStart forgets the running find), the number replaced, the caret
    // staying. A replacement is never searched again.
    int Replace(const QString& text, const QString& replacement, unsigned short flags, bool all,
                bool allowReadOnly, bool findNext, const Edit& edit);

private:
    int SearchFrom(const QString& text, unsigned short flags, QPoint start, bool allowReadOnly);
    void Missed(unsigned short flags);
    QPoint TextEnd(bool backward) const;

    ZMST_Selection& m_Selection;
    const ZMST_LineLayout& m_Lines;
    ZMST_SearchScope& m_Scope;
    QString m_Text;
    unsigned short m_Flags = 0;
    bool m_bActive = false;
    QPoint m_NextPos;
    // The selection a find in the selection started from.
    QPoint m_SelStart, m_SelEnd, m_SelCaret;
};
