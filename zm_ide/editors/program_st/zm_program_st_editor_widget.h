#pragma once

// The editor tab of an ST program: the source editor between the input and the output variables
// panels, the bottom panel with the build log, and the tool bar (clipboard, undo, compile, go to,
// search, replace, zoom, bookmarks).
//
// While the engineer types, the text and its read-only lines go into the program's settings and
// the compiled code is dropped. Compile runs the program's own qzmstcmp (zm_program_st_compile.h)
// in a private work folder, shows the compiler's result file in the build log, stores the code or
// marks the line the compiler names. The variables panels' requests change the read-only
// declaration lines first and are then handed back to the requesting panel, which changes the
// project tree (zm_program_st_editor_widget_variables.cpp). Go to, search and replace are asked of
// the main window ("program_st_go", "program_st_search", "program_st_replace"), whose dialogs
// reach this editor back through the program element.
//
// Ownership: the main tab view owns the editor; the form's widgets, the actions and the timer
// are its Qt children; element and project are borrowed.
// Thread: GUI thread only; compiling blocks it until the compiler ends (at most twice 30 s).
// Errors: critical message boxes with the program title.

#include "core/elements/izm_program_st_editor.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QAction;
class QSplitter;
class QToolButton;
class ZMCoreProgramSTElement;
class ZMProgramSTEditorTabPanelWidget;
class ZMProgramSTEditorVariablesWidget;
class ZMProgramSTVariableSettings;
class ZMScreenDelimeterControlWidget;
class ZMSTEditorWidget;
class WaitCursor;
namespace zm_st_compile {
struct TextDeclaration;
}
template <class Settings> class ZMCoreProgramVariableElement;
using ZMCoreProgramSTElement_Variable = ZMCoreProgramVariableElement<ZMProgramSTVariableSettings>;

class ZMProgramSTEditorWidget : public ZMAbstractEditor, public IZMProgramSTEditor
{
    Q_OBJECT

public:
    enum EFindWhat
    {
        Find = 0,
        Replace = 1
    };

    ZMProgramSTEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
    ~ZMProgramSTEditorWidget() override;

    void SetCore(ZMCore* core) override;
    ZMCoreBaseElement* GetEditorElement() const override;
    void ReleaseAll() override;
    void UpdateProperties() override;
    void Init(const QVariant& arg) override;
    void Update(const QVariant& arg) override;

    // --- The program element's commands (IZMProgramSTEditor).
    void DoGoTo(int line, int column, unsigned short flags) override;
    QString DoGetSelectedText() override;
    void DoSearch(const QString& text, unsigned short flags) override;
    void DoSearchAndBookmark(const QString& text, unsigned short flags) override;
    void DoReplace(const QString& text, const QString& replacement, unsigned short flags) override;
    void DoReplaceAll(const QString& text, const QString& replacement,
                      unsigned short flags) override;
    void DoReplaceAndFindNext(const QString& text, const QString& replacement,
                              unsigned short flags) override;
    void DoReplaceReadOnly(const QString& text, const QString& replacement,
                           unsigned short flags) override;
    void DoChangeProgramName(const QString& name) override;

    // The status text for a search or replace result (see ShowFindResult).
    static QString FindResultText(int result, EFindWhat what);

    ZMSTEditorWidget* SourceEditor() const { return m_pEditor; }
    ZMProgramSTEditorTabPanelWidget* BottomPanel() const { return m_pPanel; }
    QWidget* MessagesWidget() const { return m_pMessages; }
    ZMProgramSTEditorVariablesWidget* InputPanel() const { return m_pInputPanel; }
    ZMProgramSTEditorVariablesWidget* OutputPanel() const { return m_pOutputPanel; }
    QList<QAction*> ToolBarActions() const { return m_lActions; }

public slots:
    void OnSetVisibleVariablesPanel(Zm::bool_t show, ZMCoreProgramSTElement_Variable* variable);
    void OnSetVisibleInputVariablesPanel(Zm::bool_t show,
                                         ZMCoreProgramSTElement_Variable* variable = nullptr);
    void OnSetVisibleOutputVariablesPanel(Zm::bool_t show,
                                          ZMCoreProgramSTElement_Variable* variable = nullptr);
    void OnEditorTextChanged();
    void OnCompile();
    void OnDebug(bool on);
    void OnDoGoTo(Zm::int32_t line, Zm::int32_t column);
    void on_tbCloseMessageWidget_clicked();
    void OnGo();
    void OnSearch();
    void OnReplace();
    void OnFontPlus();
    void OnFontMinus();
    void OnBookmark();
    void OnBookmarkNext();
    void OnBookmarkPrev();
    void OnBookmarkDel();
    // --- The variables panels' requests (zm_program_st_editor_widget_variables.cpp).
    void OnAddVariable(QString declaration);
    void OnInputAddTemlateVariable(ZMProgramSTVariableSettings& settings);
    void OnOutputAddTemlateVariable(ZMProgramSTVariableSettings& settings);
    void OnEditVariable(ZMCoreProgramSTElement_Variable* variable, QString oldDeclaration,
                        QString newDeclaration);
    void OnDeleteVariables(QList<ZMCoreProgramSTElement_Variable*> variables);
    void OnInputDeleteLink(ZMCoreProgramSTElement_Variable* variable, Zm::int32_t index);
    void OnOutputDeleteLink(ZMCoreProgramSTElement_Variable* variable, Zm::int32_t index);
    // The undo (undone) or redo of an Add that took a declaration over from the text: the
    // variable leaves its panel, or comes back to it, as the text's line did.
    void OnTakeoverReplayed(int mark, bool undone);

protected:
    void changeEvent(QEvent* event) override;
    void OnUpdateTimer() override;

private:
    void buildForm();
    // The source editor above the message panel.
    void buildCenter(QWidget* center);
    void buildToolBar(QWidget* holder);
    void connectPanel(ZMProgramSTEditorVariablesWidget* panel, bool input);
    void UpdateWidgetEditorST();
    void SetDebugMode();
    void ResetDebugMode();
    void ShowFindResult(int result, EFindWhat what);
    void showError(const QString& text);
    void setPanelVisible(bool input, bool show, ZMCoreProgramSTElement_Variable* variable);
    void changeFontSize(int step);
    // The panel that sent the request being served (asserted to be one of the two).
    ZMProgramSTEditorVariablesWidget* requestingPanel() const;
    bool isDeclared(const QString& name) const;
    // The panel's declaration line put in between the header and "end_program".
    void insertDeclaration(const QString& declaration);
    void showDuplicate(const QString& name);
    // Why the text's own declaration of name cannot be taken over by the panel of keyword;
    // empty when it can.
    QString ownDeclarationRefusal(const zm_st_compile::TextDeclaration& own, const QString& keyword,
                                  const QString& name) const;
    void tellOnStatusLine(const QString& text);
    void showRefusal(const QString& text, WaitCursor& cursor);
    // The read-only line (counted from 1, -1 for none) that declares name, letter case aside.
    struct DeclarationLine
    {
        int line = -1;
        QString text;
    };
    DeclarationLine declarationLineOf(const QString& name) const;
    // Takes the variable's line found out of the text, what the engineer wrote on it staying;
    // the number of lines removed (0 or 1). Adds a note of what stayed. A declaration the
    // engineer typed as its own section takes the line's place again; one typed inside a section
    // is added to intoSections, to go back there.
    int removeDeclarationLine(ZMCoreProgramSTElement_Variable* variable,
                              const DeclarationLine& found, QStringList& notes,
                              QList<ZMCoreProgramSTElement_Variable*>& intoSections);
    // The same for a variable that holds the line the engineer typed, which goes back as typed.
    int giveBackTyped(ZMCoreProgramSTElement_Variable* variable, const DeclarationLine& found,
                      QStringList& notes, QList<ZMCoreProgramSTElement_Variable*>& intoSections);
    // Puts the variable's typed line back at the end of the text's first section of its keyword,
    // or, when there is none, in a section of its own where the panel's declarations go.
    void giveBackIntoSection(ZMCoreProgramSTElement_Variable* variable, QStringList& notes);
    QString givenBackNote(const QString& name, const QString& typed) const;
    // Why an Edit of a variable cannot go ahead; empty when it can: the variable's line was
    // changed in the text (or is missing), or the new name is one the engineer's text declares.
    QString editRefusal(const QString& oldName, const QString& oldDeclaration,
                        const QString& newDeclaration) const;
    void deleteLink(ZMCoreProgramSTElement_Variable* variable, Zm::int32_t index);
    // True when the edit took the text back to the project as saved, which is then put back whole.
    bool returnedToSaved();

    // An Add that took a declaration over from the text, a step of the text's undo history
    // under its mark: what the panel added.
    struct Takeover
    {
        bool input = true;
        QString declaration;
        QString name;
        QString typed;
    };
    ZMCoreProgramSTElement_Variable* takenVariable(const Takeover& takeover) const;
    // Why the takeover of that mark cannot be undone now (its variable is linked, and the
    // links would go with it); empty when it can.
    QString takeoverUndoRefusal(int mark) const;

    // What a text edit changes in the program, as the project last saved held it.
    struct SavedProgram
    {
        QString text;
        QString readOnly;
        QString code;
        QString codePlaces;
        QStringList warnings;
        Zm::uint32_t flags = 0;
    };
    ZMCoreProgramSTElement* m_pElement = nullptr;
    ZMSTEditorWidget* m_pEditor = nullptr;
    ZMProgramSTEditorTabPanelWidget* m_pPanel = nullptr;
    QWidget* m_pMessages = nullptr;
    QToolButton* m_ptbCloseMessageWidget = nullptr;
    QSplitter* m_pSplitter = nullptr;
    ZMProgramSTEditorVariablesWidget* m_pInputPanel = nullptr;
    ZMProgramSTEditorVariablesWidget* m_pOutputPanel = nullptr;
    ZMScreenDelimeterControlWidget* m_pInputControl = nullptr;
    ZMScreenDelimeterControlWidget* m_pOutputControl = nullptr;
    QList<QAction*> m_lActions;
    bool m_bMessagesWereVisible = false;
    // Held while this editor's edits are the only changes since the project was saved.
    std::optional<SavedProgram> m_Saved;
    // The project's count of modified marks right after this editor's latest one.
    Zm::uint64_t m_uMarkedAt = 0;
    // By mark; kept while the editor lives, as its history may replay them.
    QHash<int, Takeover> m_Takeovers;
    int m_nLastTakeover = 0;
};
