#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_refresh.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QDateTime>

#include <chrono>
#include <thread>

namespace {

std::uint32_t NowMs()
{
    return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

void QProgramSTEditorCtrl::SetParsePause(int ms)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Refresh.SetPause(ms);
}

void QProgramSTEditorCtrl::EnableSectionsThread()
{
    m_Refresh.MarkEdited(NowMs(), m_pDisplayStrings->GetStringsCount());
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
    m_Refresh.RequestStop();
    m_pSectionsThread->release();
    m_pSectionsThread = nullptr;
    m_Refresh.ClearStop();
}

// The worker never blocks on the control lock: the GUI thread may hold it while it waits for
// the worker to stop.
bool QProgramSTEditorCtrl::LockControl()
{
    while (!m_Mutex.try_lock()) {
        if (m_Refresh.StopRequested())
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
    return m_Refresh.TakeDue(now);
}

// One background step on the sections thread: parse a copy of the whole text and find its
// sections without holding the control lock, then hand the result to the GUI thread, which
// installs it only when no edit came in meanwhile. The GUI thread's handlers read the model
// without the lock, so it is never replaced from here.
bool QProgramSTEditorCtrl::RepaintSections()
{
    if (!IsNeedSectionsRepaint())
        return false;
    std::unique_ptr<ZMST_DisplayStrings> copy;
    std::unique_ptr<ZMST_SyntaxAttributes> attributes;
    QFont font;
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> paint(m_PaintMutex);
        if (!LockControl())
            return false;
        std::lock_guard<std::mutex> guard(m_Mutex, std::adopt_lock);
        attributes = std::make_unique<ZMST_SyntaxAttributes>(m_pSyntaxAttributes);
        copy = std::make_unique<ZMST_DisplayStrings>(m_pDisplayStrings);
        generation = m_Refresh.Generation();
        font = editorst::Parameters::instance().getFontCopy();
    }
    std::shared_ptr<ZMST_RefreshResult> result =
        m_Refresh.Build(std::move(copy), attributes.get(), font, this, generation);
    if (!result)
        return false;
    // Queued: the result waits in the GUI thread's event loop and is dropped with the control.
    QMetaObject::invokeMethod(
        this, [this, result] { InstallRefresh(result); }, Qt::QueuedConnection);
    return true;
}

void QProgramSTEditorCtrl::InstallRefresh(const std::shared_ptr<ZMST_RefreshResult>& result)
{
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (!m_Refresh.Accepts(*result, m_bLoaded))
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
    Repaint();
    ShowCaret(false);
}
