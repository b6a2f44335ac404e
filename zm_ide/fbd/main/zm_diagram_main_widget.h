#pragma once

// The host of one FBD program's diagram inside the FBD program editor: it owns the program's
// seven element lists and the diagram widget, answers for the diagram as IZMDiagramHost, builds
// the live diagram from the program's project-tree elements, keeps those elements in step with
// the diagram (one per register, block, header, comment, bookmark and breakpoint, holding a
// copy of its record) and rebuilds the pins' links from their stored indexes.
//
// A stored program may carry damage: cells outside the grid are brought inside it, links that
// name no block, pin or register are dropped, and a block whose class cannot be made is left out;
// each repair is told to the user once, as a warning.
//
// Ownership: the lists and the diagram widget are the host's; the live registers, headers,
// bookmarks, comments and breakpoints are its Qt children; the program element owns the tree
// elements. Thread: GUI thread only. Errors: InitLinks and RestoreLinks report what they could not
// link through the warning above and go on.

#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"

#include "core/settings/qzm_fs_settings.h"

#include <functional>
#include <utility>

class CZMEntry;
class QVBoxLayout;
class ZMCore;
class ZMCoreProgramFBD_Element_FBD;
class ZMCoreBaseElement;
class ZMCoreProgramFBDElement;
class ZMDiagramWidget;
// --- Local simulation.
class QTimer;
class ZMDiagramDebugThread;
class ZMProgramFBDEditorDebugSettings;
class ZMDiagramDebugBreakpointView;
enum CZMTaskThreadStage : int;
enum CZMTaskThreadMessageType : int;

// One of the program editor's two variable panels (inputs, outputs).
class IZMProgramFBDEditorVariablesWidgetInterface
{
public:
    virtual ~IZMProgramFBDEditorVariablesWidgetInterface() = default;
    virtual QStringList GetVariablesNames(CZMDirection direction) = 0;
    virtual CZMDataDimension GetVariableDimension(const QString& name) = 0;
    virtual QString GetVariableInitialValue(const QString& name) = 0;
};

class ZMDiagramMainWidget : public IZMDiagramHost
{
    Q_OBJECT

public:
    explicit ZMDiagramMainWidget(QWidget* parent = nullptr);
    ~ZMDiagramMainWidget() override;

    void SetCore(ZMCore* core);
    void SetElement(ZMCoreProgramFBDElement* program);
    void ReleaseAll();
    void SetVariablesInterface(IZMProgramFBDEditorVariablesWidgetInterface* panel,
                               CZMDirection direction);
    void SetZMScaleSlider(ZMScaleSlider* slider) { m_pScaleSlider = slider; }
    void SetCurrentScale(int step, double factor, bool atPoint, QPoint point);
    ZMDiagramWidget* GetDiagramWidget() const { return m_pDiagramWidget; }
    ZMCoreProgramFBDElement* GetElement() const { return m_pElement; }
    void DoRecalcDiagram();
    void DoRepaintDiagram();
    // Asks the engineer for the recalculation position (0-based, of count) of the block at
    // index: false when cancelled. The program editor installs its dialog; without one a
    // click that would ask does nothing.
    using RecalcPositionAsker = std::function<bool(long index, long count, long& chosen)>;
    void SetRecalcPositionAsker(RecalcPositionAsker asker)
    {
        m_AskRecalcPosition = std::move(asker);
    }
    QList<int> GetAvailableBookmarkNumbers();
    QList<int> GetUsingBookmarkNumbers();

    // --- IZMDiagram.
    bool IsModified(bool) override { return false; }
    void SetModified() override;
    bool ResetModified() override { return false; }

    // --- IZMDiagramHost.
    QString GetDiagramGUID() const override;
    bool IsOff() override { return false; }
    CZMHeadersList* GetHeadersList() override { return m_pHeaders; }
    CZMBookmarksList* GetBookmarksList() override { return m_pBookmarks; }
    CZMBreakpointsList* GetBreakpointsList() override { return m_pBreakpoints; }
    CZMCommentsList* GetCommentsList() override { return m_pComments; }
    CZMFBDsList* GetFBDsList() override { return m_pFBDs; }
    CZMRegistersList* GetRegistersList() override { return m_pRegisters; }
    CZMLinksList* GetLinksList() override { return m_pLinks; }
    CZMRegister* GetRegister(int index) override;
    bool InitLinks(bool) override;
    bool RestoreLinks() override;
    void UpdateLinks() override;
    QColor GetDiagramColor() override;
    QColor GetDiagramBorderColor() override;
    QColor GetDiagramGridColor() override;
    bool ShowDiagramGrid() override;
    int GetGridBorderWidth() override;
    bool IsInvertMouseWheel() override;
    int GetMouseKeysScheme() override;
    void SetMouseKeysScheme(int scheme) override;
    bool IsRecalcIndexesF() override { return m_DiagramMode == zmfdmRecalcIndexes; }
    bool IsRecalcIndexesR() override { return m_DiagramMode == zmfdmRecalcIndexes; }
    QString GetLastProjectFileName() override;
    int GetCurrentDataCoding() override;
    bool ShowShortArray() override;
    int GetFBDFontHeight() override;
    QString GetFBDDataFontFamily() override;
    int GetHeaderFontHeight() override;
    QString GetHeaderDataFontFamily() override;
    ZMScaleSlider* GetZMScaleSlider() override { return m_pScaleSlider; }
    void SaveDiagramParams() override;
    ZMFBDDiagramMode GetDiagramMode() override { return m_DiagramMode; }
    void SetDiagramMode(ZMFBDDiagramMode mode) override { m_DiagramMode = mode; }
    long GetElementID() override;
    void AddElement(IZMDiagramElement* list, IZMDiagramElement* object) override;
    void RemoveElement(IZMDiagramElement* list, IZMDiagramElement* object) override;
    void MoveElement(IZMDiagramElement* list, long from, long to) override;
    void GetDiagramSettings(Zm::CZMDiagramSettings& out) override { out = m_DiagramSettings; }
    void ReleaseAll(const QString& view) override;
    QStringList GetVariablesNames(CZMDirection direction) override;
    CZMDataDimension GetVariableDimension(CZMDirection direction, const QString& name) override;
    QString GetVariableInitialValue(CZMDirection direction, const QString& name) override;
    void RebuildTreeElements() override;

signals:
    void onSetModified();
    void onAddElement(IZMDiagramElement* list, IZMDiagramElement* object);
    void onRemoveElement(IZMDiagramElement* list, IZMDiagramElement* object);

public slots:
    void OnRecalcBoxClick(ZMDiagramWidget* widget, QGraphicsItem* item);
    void OnResetRecalcIndexes();

private:
    // --- Loading (zm_diagram_main_widget.cpp).
    void loadChild(ZMCoreBaseElement* child);
    void loadBlock(ZMCoreProgramFBD_Element_FBD* tree);
    void warn(const QString& text);
    // The undo history's saved state: the stack's clean index marks the diagram as the project
    // last saved held it, so that undoing back to it leaves nothing to save when no one else
    // changed the project meanwhile.
    void keepSavedState();
    void markChanged();
    void clearModifiedWhenSaved(bool clean);
    // Links one pin from its record; false for damaged link data.
    bool linkInput(CZMEntry* pin, bool onlyUnlinked);
    bool linkOutput(CZMEntry* pin, bool onlyUnlinked);

    // --- The project tree (zm_diagram_main_widget_updates.cpp).
    void insertTreeElement(ZMCoreBaseElement* tree, std::initializer_list<int> after);
    ZMCoreBaseElement* findTreeElement(IZMDiagramElement* list, IZMDiagramElement* object);
    void writeBack(ZMCoreBaseElement* child);

    ZMCore* m_pZMCore = nullptr;
    // The project's count of modified marks right after this diagram's latest one: while it
    // stands, no one else changed the project since.
    Zm::uint64_t m_uMarkedAt = 0;
    ZMCoreProgramFBDElement* m_pElement = nullptr;
    ZMDiagramWidget* m_pDiagramWidget = nullptr;
    CZMHeadersList* m_pHeaders = nullptr;
    CZMBookmarksList* m_pBookmarks = nullptr;
    CZMBreakpointsList* m_pBreakpoints = nullptr;
    CZMCommentsList* m_pComments = nullptr;
    CZMFBDsList* m_pFBDs = nullptr;
    CZMRegistersList* m_pRegisters = nullptr;
    CZMLinksList* m_pLinks = nullptr;
    ZMScaleSlider* m_pScaleSlider = nullptr;
    Zm::CZMDiagramSettings m_DiagramSettings;
    IZMProgramFBDEditorVariablesWidgetInterface* m_pInputs = nullptr;
    IZMProgramFBDEditorVariablesWidgetInterface* m_pOutputs = nullptr;
    ZMFBDDiagramMode m_DiagramMode = zmfdmEdit;
    long m_NextExecIndex = -1;
    RecalcPositionAsker m_AskRecalcPosition;
    // Moves the block from one recalculation position to another (OnRecalcBoxClick).
    bool moveBlock(long from, long to);
    bool m_bReleased = false;
    bool m_bLoading = false;
    QVBoxLayout* m_pInnerLayout = nullptr;

    // --- Local simulation (zm_diagram_main_widget_debug.cpp): the program runs step by step in
    // a thread of its own, which is asked to stop and waited for, never terminated.
public:
    void DoStartDebug(ZMProgramFBDEditorDebugSettings* settings, int speed);
    void DoResetDebug();
    bool IsDebug() const { return m_pDebugThread != nullptr; }
    void SetDebugSpeed(int speed);
signals:
    void onMessageFromDebugThread(QString text, CZMTaskThreadMessageType type);
    // A run that failed has ended (its failure was the last message): nothing runs any more.
    void onDebugAborted();
public slots:
    void doExecuteDebugThread(CZMTaskThreadStage stage, ZMDiagramDebugThread* thread);
    void doUpdateDebugThread(ZMDiagramDebugThread* thread);
    void doStopDebug();
    void doAbortDebugThread(QString text);
    void doMessageFromDebugThread(QString text, int type);

private:
    void runDebugStage(CZMTaskThreadStage stage, ZMDiagramDebugThread* thread);
    void runDebugStep(ZMDiagramDebugThread* thread);
    // Names in the messages each switched-on block of a class that computes nothing.
    void reportIdleBlocks();
    // Releases a held step and shows its breakpoint as no longer triggered.
    void releaseHeldStep(bool abandon);
    // Waits for the simulation thread to end and forgets it.
    void finishDebugThread();
    // Whether a queued signal comes from a thread other than the running one.
    bool isStaleDebugSender() const;

    ZMDiagramDebugThread* m_pDebugThread = nullptr;
    ZMProgramFBDEditorDebugSettings* m_pDebugSettings = nullptr;
    ZMDiagramDebugBreakpointView* m_pDebugBreakpointView = nullptr;
    QTimer* m_pDebugEndTimer = nullptr;
    bool m_bDebugOnCall = false;

    // --- The editor's clipboard and undo commands, passed to the diagram widget
    // (zm_diagram_main_widget_edit.cpp).
public slots:
    void OnEditorCopy();
    void OnEditorCut();
    bool OnEditorPaste();
    void OnEditorUndo();
    void OnEditorRedo();

public:
    bool IsPaste() const;
    bool CanEditorUndo() const;
    bool CanEditorRedo() const;
};
