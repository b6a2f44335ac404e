/*
 * Builds and tears down the editing control and carries settings through to its layout and screen.
 * Fonts, column widths and item styles live in the shared parameters object; the control reads
 * them back when it computes its geometry. A font change runs the whole chain: store, measure,
 * update lines and sections, adjust scrolling, repaint. Repaint requests pass through a nesting
 * counter that holds them back during such a change.
 */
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

// The settings are one shared instance, so a value set through one control is what other readers
// of that instance get.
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
    // Without tracking, Qt delivers mouse moves only while a button is held down.
    setMouseTracking(true);
    m_pSyntaxAttributes = new ZMST_SyntaxAttributes(this);
    m_pDisplayStrings = new ZMST_DisplayStrings(this);
    m_pSections = new ZMST_Sections(this);
    m_pBookmarks = new ZMST_Bookmarks();
    m_pCaretHistory = std::make_unique<ZMST_CaretHistory>();
}

QProgramSTEditorCtrl::~QProgramSTEditorCtrl()
{
    // The sections thread calls RepaintSections() on this control, so it is dealt with before the
    // objects below are deleted.
    DestroyUpdateSectionsThread();
    // Must precede the deletion of m_pBeam, which it still uses.
    ReleaseAll();
    delete m_pBeam;
    m_pBeam = nullptr;
    delete m_pSections;
    delete m_pDisplayStrings;
    delete m_pSyntaxAttributes;
    delete m_pBookmarks;
}

ZMST_Gutter QProgramSTEditorCtrl::Gutter() const
{
    const editorst::Parameters& p = Params();
    ZMST_Gutter gutter;
    if (p.get<bool>(kEditor, "code-bookmark-area:show"))
        gutter.bookmark = p.get<int>(kEditor, "code-bookmark-area:width");
    if (p.get<bool>(kEditor, "code-line-number-area:show")) {
        // The column is as wide as the line count itself plus 2 pixels: 999 lines are measured as
        // "999", 1000 lines as "1000", so the text area shifts when the count gains a digit.
        const QFontMetrics metrics(Params().getFont());
        gutter.lineNumber =
            metrics.horizontalAdvance(QString::number(m_pDisplayStrings->GetStringsCount())) + 2;
    }
    if (p.get<bool>(kEditor, "code-change-mark-area:show"))
        gutter.changeMark = p.get<int>(kEditor, "code-change-mark-area:width");
    if (p.get<bool>(kEditor, "code-folding-area:show"))
        gutter.folding = p.get<int>(kEditor, "code-folding-area:width");
    return gutter;
}

// The reference is to the one mutable member, so a later call also changes what an earlier caller
// holds. Character sizes are not renewed here; they come from InitCharsParams().
const ZMST_EditorGeometry& QProgramSTEditorCtrl::Geometry() const
{
    m_Geometry.SetSize(size());
    m_Geometry.SetGutter(Gutter());
    return m_Geometry;
}

void QProgramSTEditorCtrl::InitCharsParams()
{
    const QFontMetrics metrics(Params().getFont());
    m_Geometry.SetFontMetrics(metrics.height(), metrics.averageCharWidth());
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
    // The mutex is not recursive: a caller already holding it would deadlock here.
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_pSyntaxAttributes->SetTokenStyle(kind, style);
}

void QProgramSTEditorCtrl::SetItemEditorStyle(const QString& item, const QString& key,
                                              const QColor& value)
{
    Params().set<QColor>(item.toStdString(), key.toStdString(), value);
}

// A plain string literal passed as value selects this overload, because C++ prefers pointer to
// bool over a conversion to QString; wrap such text in a QString.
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
    // The other overloads store their value and stop; none of the four asks for a repaint.
    UpdateScrollStyle();
}

void QProgramSTEditorCtrl::DoSetFont(const QFont& font)
{
    Params().setFont(font);
    // Before a text is loaded the font is just stored, and the measuring and parsing below are
    // skipped.
    if (!m_bLoaded)
        return;
    setCursor(Qt::WaitCursor);
    m_Cursor = QCursor(Qt::WaitCursor);
    HideCaret();
    BeginUpdate();
    // Or-ing keeps the update flags already set. This has to come before UpdateAll(), which does
    // the updating.
    m_pDisplayStrings->SetUpdateFlags(m_pDisplayStrings->GetUpdateFlags() | ZMST_UPDATE_PARSE_ALL);
    InitCharsParams();
    UpdateAll();
    UpdateScrollPosition(true);
    EndUpdate();
    // Has to follow EndUpdate(): while the counter is above 0 the request would be dropped, not
    // postponed.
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
    // The constructor creates no beam, so the pointer may still be null, also when the destructor
    // calls this.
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
    // A surplus call is ignored. A counter of -1 would fail the == 0 tests in both Repaint forms
    // and block painting. Calls nest: after two begins and one end, painting is still held.
    if (m_nUpdateCount > 0)
        --m_nUpdateCount;
}

void QProgramSTEditorCtrl::Repaint()
{
    // update() queues a paint event, and Qt merges several requests into one.
    if (!m_bNotPainted && m_nUpdateCount == 0)
        update();
}

void QProgramSTEditorCtrl::Repaint(const QRect& rect)
{
    // repaint() paints before it returns, so the caller must be ready for a paint event here;
    // m_bNotPainted is not consulted.
    if (m_nUpdateCount == 0)
        repaint(rect);
}
