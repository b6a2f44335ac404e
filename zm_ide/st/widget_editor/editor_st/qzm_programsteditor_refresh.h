#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_interfaces.h"

#include <QFont>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

class ZMST_DisplayStrings;
class ZMST_Sections;
class ZMST_SyntaxAttributes;

// A text model and sections built in the background, waiting to be installed on the GUI thread.
struct ZMST_RefreshResult
{
    ZMST_RefreshResult();
    ~ZMST_RefreshResult();

    std::unique_ptr<ZMST_DisplayStrings> strings;
    std::unique_ptr<ZMST_Sections> sections;
    unsigned generation = 0;
};

// When the folding sections of an edited text are built again in the background, the build
// itself, and whether a result may still replace the text model. The text is parsed again once
// it has rested for the pause after its last edit. Owned by the editor control: its state is
// read and written under the control's lock (the sections thread takes it to ask TakeDue), the
// stop flag by either thread without it. Times are milliseconds of a wrapping 32-bit clock
// that the caller reads.
class ZMST_SectionsRefresh
{
public:
    static constexpr int kDefaultPauseMs = 2000;

    void SetPause(int ms) { m_nPauseMs = ms; }
    // An edit at now that leaves the text with lines lines.
    void MarkEdited(std::uint32_t now, int lines);
    // The text is cleared: nothing built for it is installed any more, whenever it arrives.
    void ForgetText();
    // True once for a run of edits, when the text has rested for the pause since the last
    // edit or the last step that asked.
    bool TakeDue(std::uint32_t now);
    unsigned Generation() const { return m_nGeneration; }
    // A result may replace the model of a loaded text when no edit came in since it was taken
    // (it is of this text and has its number of lines).
    bool Accepts(const ZMST_RefreshResult& result, bool loaded) const;

    // Parses a copy of the text as a whole and builds its sections, holding no lock; null
    // when a stop was asked meanwhile. On the sections thread.
    std::shared_ptr<ZMST_RefreshResult> Build(std::unique_ptr<ZMST_DisplayStrings> copy,
                                              ZMST_SyntaxAttributes* attributes, QFont font,
                                              IZMSTProgramEditor* editor,
                                              unsigned generation) const;

    // Set before the sections thread is stopped: a build gives up at once, also while the
    // thread waits for the control lock that the stopping GUI thread may hold.
    void RequestStop() { m_bStop.store(true); }
    void ClearStop() { m_bStop.store(false); }
    bool StopRequested() const { return m_bStop.load(); }

private:
    std::uint32_t m_nLastEditTime = 0;
    int m_nPauseMs = kDefaultPauseMs;
    bool m_bDirty = false;
    int m_nLinesAtEdit = 0;
    // Grows with every clearing of the text, so a refresh of an earlier text is never installed.
    unsigned m_nGeneration = 0;
    std::atomic<bool> m_bStop{false};
};

// Asks its control for one background sections step every 50 ms until it is asked to stop.
// The stop is cooperative: the step itself checks StopRequested() between lines, so release()
// never has to kill the thread.
class CZMSTEditorSectionsThread : public QThread
{
public:
    explicit CZMSTEditorSectionsThread(IZMSTProgramEditor* editor);
    void release();
    bool StopRequested() const { return m_bStop.load(); }

protected:
    void run() override;

private:
    std::atomic<bool> m_bStop{false};
    IZMSTProgramEditor* m_pEditor;
};
