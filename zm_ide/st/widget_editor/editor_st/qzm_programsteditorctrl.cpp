#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_beam.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QFontMetrics>
#include <QScrollBar>

namespace {

const char kEditor[] = "editor";

editorst::Parameters& Params()
{
    return editorst::Parameters::instance();
}

} // namespace

QProgramSTEditorCtrl::QProgramSTEditorCtrl(QWidget* parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QProgramSTEditorCtrl"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    setFocusPolicy(Qt::StrongFocus);
    m_DefaultCursor = cursor();
    m_Cursor = cursor();
    setMouseTracking(true);
    m_pSyntaxAttributes = new ZMST_SyntaxAttributes(this);
    m_pDisplayStrings = new ZMST_DisplayStrings(this);
    m_pSections = new ZMST_Sections(this);
    m_pBookmarks = new ZMST_Bookmarks();
    m_pCaretUndoList = new ZMST_CaretPosList();
    m_pCaretRedoList = new ZMST_CaretPosList();
}

QProgramSTEditorCtrl::~QProgramSTEditorCtrl()
{
    DestroyUpdateSectionsThread();
    ReleaseAll();
    delete m_pBeam;
    m_pBeam = nullptr;
    delete m_pSections;
    delete m_pDisplayStrings;
    delete m_pSyntaxAttributes;
    m_pCaretRedoList->Clear();
    delete m_pCaretRedoList;
    m_pCaretUndoList->Clear();
    delete m_pCaretUndoList;
    delete m_pBookmarks;
}

// Width of one of the columns left of the text, 0 while it is hidden.
int QProgramSTEditorCtrl::ColumnWidth(ZMST_GetDrawRectType column) const
{
    const editorst::Parameters& p = Params();
    switch (column) {
    case gdrBookmarkArea:
        return p.get<bool>(kEditor, "code-bookmark-area:show")
                   ? p.get<int>(kEditor, "code-bookmark-area:width")
                   : 0;
    case gdrLineNumberArea: {
        if (!p.get<bool>(kEditor, "code-line-number-area:show"))
            return 0;
        const QFontMetrics metrics(Params().getFont());
        return metrics.horizontalAdvance(QString::number(m_pDisplayStrings->GetStringsCount())) + 2;
    }
    case gdrChangeMarkArea:
        return p.get<bool>(kEditor, "code-change-mark-area:show")
                   ? p.get<int>(kEditor, "code-change-mark-area:width")
                   : 0;
    case gdrFoldingArea:
        return p.get<bool>(kEditor, "code-folding-area:show")
                   ? p.get<int>(kEditor, "code-folding-area:width")
                   : 0;
    default:
        return 0;
    }
}

QRect QProgramSTEditorCtrl::GetDrawRect(int row, ZMST_GetDrawRectType kind, int dLeft, int dTop,
                                        int dRight, int dBottom) const
{
    const QRect& k = m_ClientRect;
    const int w = k.right() - k.left() + 1;
    const int h = m_nLineHeight;
    const int b = ColumnWidth(gdrBookmarkArea);
    const int n = ColumnWidth(gdrLineNumberArea);
    const int m = ColumnWidth(gdrChangeMarkArea);
    const int f = ColumnWidth(gdrFoldingArea);
    const int g = b + n + m + f;
    auto corners = [](int l, int t, int r, int bottom) {
        return QRect(QPoint(l, t), QPoint(r, bottom));
    };
    QRect rect;
    switch (kind) {
    case gdrClient:
        rect = corners(k.left(), k.top(), k.right(), k.bottom());
        break;
    case gdrLine:
    case gdrLineRow:
        rect = corners(0, row * h, w, row * h + h);
        break;
    case gdrLineText:
        rect = corners(g, row * h, w, row * h + h);
        break;
    case gdrText:
        rect = corners(g, 0, width() - 1, height() - 1);
        break;
    case gdrBookmarkArea:
        rect = corners(k.left(), k.top(), k.left() + b, k.bottom());
        break;
    case gdrMargin:
        rect = corners(k.left(), k.top(), k.left() + b + n + f, k.bottom());
        break;
    case gdrFoldingArea:
        rect = corners(b + n + m, k.top(), g, k.bottom());
        break;
    case gdrChangeMarkArea:
    case gdrChangeMarkStrip:
        rect = corners(b + n, k.top(), b + n + m, k.bottom());
        break;
    case gdrLineFolding:
        rect = GetDrawRect(row, gdrLineRow).intersected(GetDrawRect(row, gdrFoldingArea));
        break;
    case gdrLineNumberArea:
        rect = corners(b, k.top(), b + n, k.bottom());
        break;
    case gdrLineLineNumber:
        rect = corners(b, row * h, b + n, row * h + h);
        break;
    case gdrLineChangeMark:
        rect = corners(b + n, row * h, b + n + m, row * h + h);
        break;
    case gdrLineBookmark:
    case gdrLineBookmarkStrip:
        rect = GetDrawRect(row, gdrLine).intersected(GetDrawRect(row, gdrBookmarkArea));
        break;
    default:
        rect = corners(0, 0, -1, -1);
        break;
    }
    return rect.adjusted(dLeft, dTop, dRight, dBottom);
}

QRect QProgramSTEditorCtrl::GetClientRect() const
{
    return QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
}

bool QProgramSTEditorCtrl::IsClientRectValid() const
{
    return width() >= 1 && height() >= 1;
}

void QProgramSTEditorCtrl::InitCharsParams()
{
    const QFontMetrics metrics(Params().getFont());
    m_nLineHeight = metrics.height() + 2;
    m_nCharWidth = metrics.averageCharWidth();
}

void QProgramSTEditorCtrl::UpdateAll()
{
    m_pDisplayStrings->UpdateStrings(nullptr, &Params().getFont(), m_pSyntaxAttributes, false);
    m_pSections->UpdateSections(m_pSyntaxAttributes);
}

void QProgramSTEditorCtrl::UpdateColorSchema()
{
    // The sections refresh copies the attributes under the control lock.
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_pSyntaxAttributes->UpdateColorSchema();
}

bool QProgramSTEditorCtrl::SetTokenStyle(ZMST_Token kind, ZMSTTokenStyle style)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_pSyntaxAttributes->SetTokenStyle(kind, style);
}

void QProgramSTEditorCtrl::SetItemEditorStyle(const QString& item, const QString& key,
                                              const QColor& value)
{
    Params().set<QColor>(item.toStdString(), key.toStdString(), value);
}

void QProgramSTEditorCtrl::SetItemEditorStyle(const QString& item, const QString& key, bool value)
{
    Params().set<bool>(item.toStdString(), key.toStdString(), value);
}

void QProgramSTEditorCtrl::SetItemEditorStyle(const QString& item, const QString& key, int value)
{
    Params().set<int>(item.toStdString(), key.toStdString(), value);
}

void QProgramSTEditorCtrl::SetItemEditorStyle(const QString& item, const QString& key,
                                              const QString& value)
{
    Params().set<std::string>(item.toStdString(), key.toStdString(), value.toStdString());
    UpdateScrollStyle();
}

void QProgramSTEditorCtrl::DoSetFont(const QFont& font)
{
    Params().setFont(font);
    if (!m_bLoaded)
        return;
    setCursor(Qt::WaitCursor);
    m_Cursor = QCursor(Qt::WaitCursor);
    HideCaret();
    BeginUpdate();
    m_pDisplayStrings->SetUpdateFlags(m_pDisplayStrings->GetUpdateFlags() | ZMST_UPDATE_PARSE_ALL);
    InitCharsParams();
    UpdateAll();
    UpdateScrollPosition(true);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    EnableSectionsThread();
    CreateUpdateSectionsThread();
    unsetCursor();
}

void QProgramSTEditorCtrl::SafeSetFont(const QFont& font)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoSetFont(font);
}

int QProgramSTEditorCtrl::GetTabSize()
{
    return Params().get<int>(kEditor, "code-tab:size");
}

void QProgramSTEditorCtrl::ReleaseAll()
{
    if (m_pBeam)
        m_pBeam->ReleaseAll();
    HideCaret();
}

IZMST_DisplayStrings* QProgramSTEditorCtrl::GetIZMDisplayStrings()
{
    return m_pDisplayStrings;
}

ZMST_Sections* QProgramSTEditorCtrl::GetZMSections()
{
    return m_pSections;
}

IZMST_SyntaxAttributes* QProgramSTEditorCtrl::GetIZMSyntaxAttributes()
{
    return m_pSyntaxAttributes;
}

void QProgramSTEditorCtrl::BeginUpdate()
{
    ++m_nUpdateCount;
}

void QProgramSTEditorCtrl::EndUpdate()
{
    if (m_nUpdateCount > 0)
        --m_nUpdateCount;
}

void QProgramSTEditorCtrl::Repaint()
{
    if (!m_bNotPainted && m_nUpdateCount == 0)
        update();
}

void QProgramSTEditorCtrl::Repaint(const QRect& rect)
{
    if (m_nUpdateCount == 0)
        repaint(rect);
}

void QProgramSTEditorCtrl::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
}
