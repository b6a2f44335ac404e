#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QDateTime>

#include <chrono>
#include <thread>

// A text model and sections built in the background, waiting to be installed on the GUI thread.
struct QProgramSTEditorCtrl::RefreshResult
{
    std::unique_ptr<ZMST_DisplayStrings> strings;
    std::unique_ptr<ZMST_Sections> sections;
    unsigned generation = 0;
};

namespace {

std::uint32_t NowMs()
{
    return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

void QProgramSTEditorCtrl::SetParsePause(int ms)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_nParsePauseMs = ms;
}

void QProgramSTEditorCtrl::EnableSectionsThread()
{
    m_nLastEditTime = NowMs();
    m_bSectionsDirty = true;
    m_nLinesAtEdit = m_pDisplayStrings->GetStringsCount();
}

void QProgramSTEditorCtrl::CreateUpdateSectionsThread()
{
    if (m_pSectionsThread)
        return;
    m_pSectionsThread = new CZMSTEditorSectionsThread(this);
    m_pSectionsThread->start(QThread::InheritPriority);
}

void QProgramSTEditorCtrl::DestroyUpdateSectionsThread()
{
    if (!m_pSectionsThread)
        return;
    m_bRefreshStop.store(true);
    m_pSectionsThread->release();
    m_pSectionsThread = nullptr;
    m_bRefreshStop.store(false);
}

// The worker never blocks on the control lock: the GUI thread may hold it while it waits for
// the worker to stop.
bool QProgramSTEditorCtrl::LockControl()
{
    while (!m_Mutex.try_lock()) {
        if (m_bRefreshStop.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool QProgramSTEditorCtrl::IsNeedSectionsRepaint()
{
    const std::uint32_t now = NowMs();
    if (!LockControl())
        return false;
    std::lock_guard<std::mutex> guard(m_Mutex, std::adopt_lock);
    if (static_cast<std::uint32_t>(now - m_nLastEditTime) <
        static_cast<std::uint32_t>(m_nParsePauseMs))
        return false;
    const bool dirty = m_bSectionsDirty;
    m_bSectionsDirty = false;
    m_nLastEditTime = now;
    return dirty;
}

// One background step on the sections thread: parse a copy of the whole text and find its
// sections without holding the control lock, then hand the result to the GUI thread, which
// installs it only when no edit came in meanwhile. The GUI thread's handlers read the model
// without the lock, so it is never replaced from here.
bool QProgramSTEditorCtrl::RepaintSections()
{
    if (!IsNeedSectionsRepaint())
        return false;
    auto result = std::make_shared<RefreshResult>();
    std::unique_ptr<ZMST_SyntaxAttributes> attributes;
    QFont font;
    {
        std::lock_guard<std::mutex> paint(m_PaintMutex);
        if (!LockControl())
            return false;
        std::lock_guard<std::mutex> guard(m_Mutex, std::adopt_lock);
        attributes = std::make_unique<ZMST_SyntaxAttributes>(m_pSyntaxAttributes);
        result->strings = std::make_unique<ZMST_DisplayStrings>(m_pDisplayStrings);
        result->generation = m_nTextGeneration;
        font = editorst::Parameters::instance().getFontCopy();
    }
    result->strings->SetUpdateFlags(ZMST_UPDATE_PARSE_ALL);
    result->strings->SetAbortCheck([this] { return m_bRefreshStop.load(); });
    result->strings->UpdateStrings(nullptr, &font, attributes.get(), false);
    result->strings->SetAbortCheck(nullptr);
    if (m_bRefreshStop.load())
        return false;
    result->sections = std::make_unique<ZMST_Sections>(this);
    result->sections->UpdateSections(result->strings.get(), attributes.get());
    // Queued: the result waits in the GUI thread's event loop and is dropped with the control.
    QMetaObject::invokeMethod(
        this, [this, result] { InstallRefresh(result); }, Qt::QueuedConnection);
    return true;
}

void QProgramSTEditorCtrl::InstallRefresh(const std::shared_ptr<RefreshResult>& result)
{
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (!m_bLoaded || m_bSectionsDirty || result->generation != m_nTextGeneration ||
            m_nLinesAtEdit != result->strings->GetStringsCount())
            return;
        // Sections the user collapsed stay collapsed when their first line did not move.
        result->sections->UpdateCollapsed(m_pSections, result->strings.get());
        HideCaret();
        delete m_pDisplayStrings;
        delete m_pSections;
        m_pDisplayStrings = result->strings.release();
        m_pSections = result->sections.release();
        UpdateScrollPosition(false);
    }
    OnDoRepaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::OnDoRepaint()
{
    Repaint();
}
