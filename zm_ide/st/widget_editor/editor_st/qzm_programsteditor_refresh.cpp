/*
 * Decides when an edited text is due to be parsed again, builds the new model and judges whether
 * it may still be used. MarkEdited starts the pause, TakeDue reports its end once, Build works on
 * a private copy, and Accepts compares the result with the state of the text by then. The thread
 * at the end supplies the beat, calling RepaintSections on its editor until release() stops it.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_refresh.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QDebug>

// Defined here because deleting the unique_ptr members needs the complete types, which the header
// only declares.
ZMST_RefreshResult::ZMST_RefreshResult() = default;
ZMST_RefreshResult::~ZMST_RefreshResult() = default;

void ZMST_SectionsRefresh::MarkEdited(std::uint32_t now, int lines)
{
    m_nLastEditTime = now;
    m_bDirty = true;
    m_nLinesAtEdit = lines;
}

void ZMST_SectionsRefresh::ForgetText()
{
    m_bDirty = false;
    ++m_nGeneration;
}

// The clock restarts even when nothing was edited. With a pause of 2000, an edit at 4294967000 and
// now at 1704 are 2000 apart across the wrap, so the step is due.
bool ZMST_SectionsRefresh::TakeDue(std::uint32_t now)
{
    // Unsigned differences stay right when the clock wraps.
    if (static_cast<std::uint32_t>(now - m_nLastEditTime) < static_cast<std::uint32_t>(m_nPauseMs))
        return false;
    const bool dirty = m_bDirty;
    m_bDirty = false;
    m_nLastEditTime = now;
    return dirty;
}

// An edit after TakeDue sets m_bDirty again, which alone refuses the result.
bool ZMST_SectionsRefresh::Accepts(const ZMST_RefreshResult& result, bool loaded) const
{
    return loaded && !m_bDirty && result.generation == m_nGeneration && result.strings &&
           m_nLinesAtEdit == result.strings->GetStringsCount();
}

std::shared_ptr<ZMST_RefreshResult>
ZMST_SectionsRefresh::Build(std::unique_ptr<ZMST_DisplayStrings> copy,
                            ZMST_SyntaxAttributes* attributes, QFont font,
                            IZMSTProgramEditor* editor, unsigned generation) const
{
    auto result = std::make_shared<ZMST_RefreshResult>();
    result->strings = std::move(copy);
    result->generation = generation;
    result->strings->SetUpdateFlags(ZMST_UPDATE_PARSE_ALL);
    result->strings->SetAbortCheck([this] { return StopRequested(); });
    result->strings->UpdateStrings(nullptr, &font, attributes, false);
    // The check captures this, and the result may outlive the build, so it is taken out again.
    result->strings->SetAbortCheck(nullptr);
    if (StopRequested())
        return nullptr;
    result->sections = std::make_unique<ZMST_Sections>(editor);
    result->sections->UpdateSections(result->strings.get(), attributes);
    return result;
}

CZMSTEditorSectionsThread::CZMSTEditorSectionsThread(IZMSTProgramEditor* editor) : m_pEditor(editor)
{
}

void CZMSTEditorSectionsThread::run()
{
    // Sleeps in short slices so that a stop request is seen at once.
    auto pause = [this](int ms) {
        for (int slept = 0; slept < ms && !StopRequested(); slept += 10)
            msleep(10);
    };
    pause(100);
    while (!StopRequested()) {
        pause(50);
        if (!StopRequested())
            m_pEditor->RepaintSections();
    }
}

// Needs an object made with new and a call from another thread, as it waits for run() to end and
// then deletes itself.
void CZMSTEditorSectionsThread::release()
{
    m_bStop.store(true);
    if (!wait(5000)) {
        // The step checks the stop request between lines, so it ends soon; killing the thread
        // instead could leave the control's locks held or its copies half built.
        qDebug() << "DestroyUpdateSectionsThread: the sections thread is slow to stop, waiting.";
        wait();
    }
    delete this;
}
