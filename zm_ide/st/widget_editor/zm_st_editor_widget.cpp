/*
 * Builds the editor control with its scroll bars and status bar, and relays calls and signals
 * between the host and the control. Schema text runs from SetEditorCurrentSchema through
 * SetEditorStyle, which cuts it into lines, to the two setItemEditorStyle overloads, which split a
 * line and convert its value by attribute. Settings live in one shared parameters object, from
 * which the status bar reads its look again after a schema is applied. Changes to the look are
 * framed by BeginUpdate and EndUpdate, followed by Repaint.
 */
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cctype>

namespace {

const char kEditor[] = "editor";

// One instance serves every editor widget of the process, so a setting written through one widget
// is also what the others read.
editorst::Parameters& Params()
{
    return editorst::Parameters::instance();
}

// On false, colour is left untouched, so the caller must not use it.
bool ParseColour(const QString& value, QColor& colour)
{
    // The spelling is part of the schema format and has to match as it stands. The result is white
    // with alpha 0, and updateEditorStatusBar goes by that alpha.
    if (value == QLatin1String("transporent")) {
        colour = QColor(255, 255, 255, 0);
        return true;
    }
    if (value.size() != 7 || !value.startsWith(QLatin1Char('#')))
        return false;
    // Six hexadecimal digits: a sign or a blank, which a number conversion would let pass, is
    // no digit of a colour.
    for (int i = 1; i < 7; ++i) {
        const ushort c = value.at(i).unicode();
        // The range test must come first: std::isxdigit is undefined for values beyond unsigned
        // char, and a QChar can hold up to 0xFFFF.
        if (c > 0x7F || !std::isxdigit(c))
            return false;
    }
    int rgb[3];
    // The pairs start at 1, 3 and 5: "#1E90FF" gives 30, 144 and 255. The digits are checked
    // above, so the conversion needs no ok flag.
    for (int i = 0; i < 3; ++i)
        rgb[i] = value.mid(1 + 2 * i, 2).toInt(nullptr, 16);
    colour = QColor(rgb[0], rgb[1], rgb[2]);
    return true;
}

} // namespace

ZMSTEditorWidget::ZMSTEditorWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMSTEditorWidget"));
    resize(534, 391);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    // The parent given here owns the control; the layouts only place it.
    m_pEditor = new QProgramSTEditorCtrl(this);
    m_pEditor->setObjectName(QStringLiteral("editorStCtrl"));
    m_pEditor->setFrameShape(QFrame::StyledPanel);
    m_pEditor->setFrameShadow(QFrame::Raised);
    m_pVScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pVScrollBar->setObjectName(QStringLiteral("verticalScrollBar"));
    m_pHScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_pHScrollBar->setObjectName(QStringLiteral("horizontalScrollBar"));
    grid->addWidget(m_pEditor, 0, 0);
    grid->addWidget(m_pVScrollBar, 0, 1);
    grid->addWidget(m_pHScrollBar, 1, 0);
    // The stretch of 1 gives spare height to the editor grid rather than to the status bar.
    layout->addLayout(grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_5"));
    bottom->setContentsMargins(0, -1, 0, -1);
    m_pStatusBar = new QFrame(this);
    m_pStatusBar->setObjectName(QStringLiteral("statusBar"));
    m_pStatusBar->setFrameShape(QFrame::StyledPanel);
    m_pStatusBar->setFrameShadow(QFrame::Raised);
    auto* status = new QHBoxLayout(m_pStatusBar);
    status->setObjectName(QStringLiteral("horizontalLayout_6"));
    status->setSpacing(3);
    status->setContentsMargins(0, 0, 0, 0);
    // An empty widget at each end keeps the texts at least 10 pixels off the edges of the bar.
    auto* left = new QWidget(m_pStatusBar);
    left->setObjectName(QStringLiteral("leftwidget"));
    left->setMinimumWidth(10);
    m_plbStatusMessage = new QLabel(m_pStatusBar);
    m_plbStatusMessage->setObjectName(QStringLiteral("lbStatusMessage"));
    m_plbCaretPos = new QLabel(m_pStatusBar);
    m_plbCaretPos->setObjectName(QStringLiteral("lbCaretPos"));
    m_plbCaretPos->setMinimumWidth(20);
    auto* right = new QWidget(m_pStatusBar);
    right->setObjectName(QStringLiteral("rightwidget"));
    right->setMinimumWidth(10);
    status->addWidget(left);
    status->addWidget(m_plbStatusMessage);
    // Takes up the free width, which keeps the caret position at the right end however short the
    // message is.
    status->addStretch();
    status->addWidget(m_plbCaretPos);
    status->addWidget(right);
    bottom->addWidget(m_pStatusBar);
    layout->addLayout(bottom);

    // The control gets both bars before the schema is applied and before any mouse input; its
    // SelectWord selects nothing while either pointer is null.
    m_pEditor->m_pHScrollBar = m_pHScrollBar;
    m_pEditor->m_pVScrollBar = m_pVScrollBar;
    m_pHScrollBar->hide();
    m_pVScrollBar->hide();
    // The schema name is shared too, so a widget made later finds one set and does not force
    // "Dark" over the user's choice.
    if (Params().getCurrentSchema().isEmpty())
        SetEditorCurrentSchema(QStringLiteral("Dark"));
    connect(m_pEditor, &QProgramSTEditorCtrl::caretPosChanged, this,
            &ZMSTEditorWidget::onCaretPosChanged);
    // Queued, unlike the other two connections, which run inside the control's emit on the same
    // thread. A listener can therefore read or change the text without re-entering the edit that
    // caused the signal.
    connect(m_pEditor, &QProgramSTEditorCtrl::textChanged, this,
            &ZMSTEditorWidget::onEditorTextChanged, Qt::QueuedConnection);
    // Joins signal to signal, so the mark and the direction reach the host with no slot between.
    connect(m_pEditor, &QProgramSTEditorCtrl::ownerStepReplayed, this,
            &ZMSTEditorWidget::OnEditorOwnerStepReplayed);
}

ZMSTEditorWidget::~ZMSTEditorWidget() = default;

// The text and its read-only lines are replaced within one update, and the repaint is asked for
// once it is closed.
void ZMSTEditorWidget::SetEditorText(const QString& text, QList<int> readOnly)
{
    m_pEditor->BeginUpdate();
    m_pEditor->SetText(text, readOnly);
    m_pEditor->EndUpdate();
    m_pEditor->Repaint();
}

// From here down to BeginUpdate the methods hand arguments and results through unchanged. Flags,
// line numbers and return values mean what the control makes of them, and nothing is checked on
// the way.
QString ZMSTEditorWidget::GetEditorText()
{
    return m_pEditor->GetText();
}
QList<int> ZMSTEditorWidget::GetReadOnlyIndexes()
{
    return m_pEditor->GetReadOnlyIndexes();
}
QList<QString> ZMSTEditorWidget::GetReadOnlyStrings()
{
    return m_pEditor->GetReadOnlyStrings();
}
QList<QString> ZMSTEditorWidget::GetReadOnlyVarNames()
{
    return m_pEditor->GetReadOnlyVarNames();
}
int ZMSTEditorWidget::GetReadOnlyStringIndex(const QString& text, Qt::CaseSensitivity cs)
{
    return m_pEditor->GetReadOnlyStringIndex(text, cs);
}
bool ZMSTEditorWidget::IsEditorTextLoaded() const
{
    return m_pEditor->IsLoaded();
}
bool ZMSTEditorWidget::IsEditorTextModified() const
{
    return m_pEditor->IsChanged();
}
bool ZMSTEditorWidget::DoGoTo(int line, int column, unsigned short flags)
{
    return m_pEditor->GoTo(line, column, flags);
}
int ZMSTEditorWidget::DoFind(const QString& text, unsigned short flags)
{
    return m_pEditor->Find(text, flags);
}
int ZMSTEditorWidget::DoFindAndBookmark(const QString& text, unsigned short flags)
{
    return m_pEditor->FindAndBookmark(text, flags);
}
int ZMSTEditorWidget::DoReplace(const QString& text, const QString& replacement,
                                unsigned short flags)
{
    return m_pEditor->Replace(text, replacement, flags);
}
int ZMSTEditorWidget::DoReplaceAll(const QString& text, const QString& replacement,
                                   unsigned short flags, bool clearHistory)
{
    return m_pEditor->ReplaceAll(text, replacement, flags, clearHistory);
}
int ZMSTEditorWidget::DoReplaceAndFindNext(const QString& text, const QString& replacement,
                                           unsigned short flags, bool clearHistory)
{
    return m_pEditor->ReplaceAndFindNext(text, replacement, flags, clearHistory);
}
int ZMSTEditorWidget::DoReplaceReadOnly(const QString& text, const QString& replacement,
                                        unsigned short flags, bool clearHistory)
{
    return m_pEditor->ReplaceReadOnly(text, replacement, flags, clearHistory);
}
bool ZMSTEditorWidget::ReplaceReadOnlyLine(const QString& text, const QString& replacement)
{
    return m_pEditor->ReplaceReadOnlyLine(text, replacement);
}
bool ZMSTEditorWidget::ReleaseReadOnlyLine(int line)
{
    return m_pEditor->ReleaseReadOnlyLine(line);
}
void ZMSTEditorWidget::DoChangeProgramName(const QString& name)
{
    m_pEditor->ChangeProgramName(name);
}
void ZMSTEditorWidget::DoCollapseAll()
{
    m_pEditor->CollapseAll();
}
void ZMSTEditorWidget::DoExpandAll()
{
    m_pEditor->ExpandAll();
}
bool ZMSTEditorWidget::IsBookmarks() const
{
    return m_pEditor->IsBookmarks();
}
void ZMSTEditorWidget::DoAddRemoveBookmark()
{
    m_pEditor->AddRemoveBookmark();
}
void ZMSTEditorWidget::DoGoToPrevBookmark()
{
    m_pEditor->GoToPrevBookmark();
}
void ZMSTEditorWidget::DoGoToNextBookmark()
{
    m_pEditor->GoToNextBookmark();
}
void ZMSTEditorWidget::DoDeleteAllBookmarks()
{
    m_pEditor->DeleteAllBookmarks();
}
void ZMSTEditorWidget::ReleaseAll()
{
    m_pEditor->ReleaseAll();
}
QString ZMSTEditorWidget::GetSelectedText()
{
    return m_pEditor->GetSelectedText();
}
QString ZMSTEditorWidget::GetWordUnderCaretOrSelected()
{
    return m_pEditor->GetWordUnderCaretOrSelected();
}
bool ZMSTEditorWidget::CanEditorUndo() const
{
    return m_pEditor->CanUndo();
}
bool ZMSTEditorWidget::CanEditorRedo() const
{
    return m_pEditor->CanRedo();
}
bool ZMSTEditorWidget::CanEditorCopy() const
{
    return m_pEditor->CanCopy();
}
bool ZMSTEditorWidget::CanEditorCut() const
{
    return m_pEditor->CanCut();
}
bool ZMSTEditorWidget::CanEditorPaste() const
{
    return m_pEditor->CanPaste();
}
bool ZMSTEditorWidget::CanEditorDeleteSelected() const
{
    return m_pEditor->CanDeleteSelected();
}
void ZMSTEditorWidget::InsertString(int line, const QString& text, bool readOnly)
{
    m_pEditor->InsertString(line, text, readOnly);
}
void ZMSTEditorWidget::DeleteString(int line, bool force)
{
    m_pEditor->DeleteString(line, force);
}
void ZMSTEditorWidget::BeginOwnerStep(int mark)
{
    m_pEditor->BeginOwnerStep(mark);
}
void ZMSTEditorWidget::EndOwnerStep()
{
    m_pEditor->EndOwnerStep();
}
// The control takes over the callable, so whatever it captures must live as long as the control
// may still call it.
void ZMSTEditorWidget::SetOwnerUndoCheck(std::function<QString(int mark)> check)
{
    m_pEditor->SetOwnerUndoCheck(std::move(check));
}
void ZMSTEditorWidget::BeginUpdate()
{
    m_pEditor->BeginUpdate();
}
// Repaints as well, so a host that groups its edits between BeginUpdate and this call need not ask
// for it.
void ZMSTEditorWidget::EndUpdate()
{
    m_pEditor->EndUpdate();
    m_pEditor->Repaint();
}
// The non-const reference means the caller must pass a named font; a temporary does not compile.
void ZMSTEditorWidget::SetEditorFont(QFont& font)
{
    m_pEditor->BeginUpdate();
    m_pEditor->SetFont(font);
    m_pEditor->EndUpdate();
    m_pEditor->Repaint();
}
// The folder must end with a slash: "C:/zm/" gives "C:/zm/Templates/", while "C:/zm" would give
// "C:/zmTemplates/".
void ZMSTEditorWidget::SetEditorRootPath(const QString& folder)
{
    m_pEditor->SetRootPath(folder + QLatin1String("Templates/"));
}

void ZMSTEditorWidget::DoEditorPaste()
{
    m_pEditor->Paste();
}
void ZMSTEditorWidget::DoEditorCopy()
{
    m_pEditor->Copy();
}
void ZMSTEditorWidget::DoEditorCut()
{
    m_pEditor->Cut();
}
void ZMSTEditorWidget::DoEditorUndo()
{
    m_pEditor->Undo();
}
void ZMSTEditorWidget::DoEditorRedo()
{
    m_pEditor->Redo();
}
void ZMSTEditorWidget::DoDeleteSelected()
{
    m_pEditor->DeleteSelected();
}

// The value goes to the shared parameters, but only this widget's control is repainted. The key is
// a plain string that must match the one its reader uses, as neither compiler nor code here checks
// it.
void ZMSTEditorWidget::SetShow(const char* key, bool value)
{
    m_pEditor->BeginUpdate();
    Params().set<bool>(kEditor, key, value);
    m_pEditor->EndUpdate();
    m_pEditor->Repaint();
}

// No range is checked, so a zero or negative count from the wheel setters is stored as given.
void ZMSTEditorWidget::SetSize(const char* key, int value)
{
    m_pEditor->BeginUpdate();
    Params().set<int>(kEditor, key, value);
    m_pEditor->EndUpdate();
    m_pEditor->Repaint();
}

void ZMSTEditorWidget::ProgramSTShowCodeFoldingArea(bool show)
{
    SetShow("code-folding-area:show", show);
}
void ZMSTEditorWidget::ProgramSTShowCodeBookmarksArea(bool show)
{
    SetShow("code-bookmark-area:show", show);
}
void ZMSTEditorWidget::ProgramSTShowCodeChangeMarkArea(bool show)
{
    SetShow("code-change-mark-area:show", show);
}
void ZMSTEditorWidget::ProgramSTShowCodeLineNumberArea(bool show)
{
    SetShow("code-line-number-area:show", show);
}
void ZMSTEditorWidget::ProgramSTShowWhitespaceCharacters(bool show)
{
    SetShow("whitespace-characters:show", show);
}
void ZMSTEditorWidget::SetVerticalWheelCount(int count)
{
    SetSize("vertical-wheel:size", count);
}
void ZMSTEditorWidget::SetHorizontalWheelCount(int count)
{
    SetSize("horizontal-wheel:size", count);
}
// Answers from the shared parameters, not from the control, as do the two schema getters below.
QFont ZMSTEditorWidget::GetEditorFont() const
{
    return Params().getFontCopy();
}
QList<QString> ZMSTEditorWidget::GetEditorSchemasList() const
{
    return Params().getSchemasList();
}
QString ZMSTEditorWidget::GetEditorCurrentSchema() const
{
    return Params().getCurrentSchema();
}

// An unknown name, or a schema with no text, changes nothing: the old look and the old current
// name both stay. The name is stored only once a text was found and applied.
void ZMSTEditorWidget::SetEditorCurrentSchema(const QString& name)
{
    const QString text = Params().getSchema(name);
    if (text.isEmpty())
        return;
    SetEditorStyle(text);
    Params().setCurrentSchema(name);
    updateEditorPanels();
}

// Nothing here resets attributes that the text leaves out; each line is applied over the present
// state.
void ZMSTEditorWidget::SetEditorStyle(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    m_pEditor->BeginUpdate();
    // Each accepted line opens its own BeginUpdate pair inside the outer one, so the control's
    // updates must nest. Trimming also removes the carriage return of a text with Windows line
    // ends.
    for (const QString& line : lines)
        setItemEditorStyle(line.trimmed());
    // Comes after the loop, when all the lines of the schema have been applied.
    m_pEditor->UpdateColorSchema();
    m_pEditor->EndUpdate();
    m_pEditor->Repaint();
    updateEditorPanels();
}

// Splits "item::key:attribute value". "editor::statusbar:color #1E1E1E" gives item "editor", key
// "statusbar:color" and value "#1E1E1E". A line of any other shape, a blank one included, is
// dropped without notice.
void ZMSTEditorWidget::setItemEditorStyle(QString line)
{
    // The last colon must be the one before the attribute, so a value may hold none. In
    // "a::b:style color: red" the colon of the value is found instead, the key becomes "b:style
    // color:", and the other overload rejects it for its three parts. Style values write & for
    // this reason.
    const int colon = line.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return;
    // Without a blank after the attribute the value is empty. Only a style accepts that; the other
    // attributes fail their conversion and are skipped.
    const int blank = line.indexOf(QLatin1Char(' '), colon);
    const QString value = blank < 0 ? QString() : line.mid(blank).trimmed();
    const QString rest = blank < 0 ? line : line.left(blank);
    const QStringList parts = rest.split(QLatin1String("::"));
    if (parts.size() != 2)
        return;
    const QString item = parts.at(0).trimmed();
    const QString key = parts.at(1).trimmed();
    if (item.isEmpty() || key.isEmpty())
        return;
    setItemEditorStyle(item, key, value);
}

// The part of the key after its single colon chooses the type of the value, but the control gets
// the whole key. An unknown attribute or an unfit value leaves the item as it was.
void ZMSTEditorWidget::setItemEditorStyle(QString item, QString key, QString value)
{
    const QStringList parts = key.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return;
    const QString attribute = parts.at(1).trimmed();
    // Run only after a value has been accepted, so a rejected one costs no repaint.
    auto framed = [this](auto&& apply) {
        m_pEditor->BeginUpdate();
        apply();
        m_pEditor->EndUpdate();
        m_pEditor->Repaint();
    };
    if (attribute == QLatin1String("style")) {
        QString text = value;
        // The longest run must go first: "QScrollBar&&handle {color&red}&&&" becomes
        // "QScrollBar::handle {color:red}" and a line break. Replacing the single & first would
        // turn "&&&" into three colons and lose the break.
        text.replace(QLatin1String("&&&"), QLatin1String("\n"));
        text.replace(QLatin1String("&&"), QLatin1String("::"));
        text.replace(QLatin1String("&"), QLatin1String(":"));
        framed([&] {
            m_pEditor->SetItemEditorStyle(item, key, text);
            m_pEditor->UpdateScrollStyle();
        });
    } else if (attribute == QLatin1String("color")) {
        QColor colour;
        if (ParseColour(value, colour))
            framed([&] { m_pEditor->SetItemEditorStyle(item, key, colour); });
    } else if (attribute == QLatin1String("show") || attribute == QLatin1String("bold") ||
               attribute == QLatin1String("italic") || attribute == QLatin1String("underline")) {
        // Only these two lower-case words count; "True" or "1" is ignored rather than taken as
        // false.
        if (value == QLatin1String("true") || value == QLatin1String("false")) {
            const bool flag = value == QLatin1String("true");
            framed([&] { m_pEditor->SetItemEditorStyle(item, key, flag); });
        }
    } else if (attribute == QLatin1String("width") || attribute == QLatin1String("height") ||
               attribute == QLatin1String("size")) {
        bool ok = false;
        // The whole value must be a decimal number, so "12px" is refused. Negative numbers pass.
        const int number = value.toInt(&ok, 10);
        if (!ok)
            return;
        // Hidden only after the number is known to be good: the early return above would otherwise
        // leave the caret hidden with no ShowCaret to match.
        m_pEditor->HideCaret();
        framed([&] { m_pEditor->SetItemEditorStyle(item, key, number); });
        m_pEditor->ShowCaret(false);
    }
}

void ZMSTEditorWidget::SetTextToStatus(const QString& text)
{
    m_plbStatusMessage->setText(text);
}

QString ZMSTEditorWidget::GetStatusText() const
{
    return m_plbStatusMessage->text();
}

// Empty until the first caret signal, while no text is loaded, and after a language change until
// the caret moves again.
QString ZMSTEditorWidget::GetCaretText() const
{
    return m_plbCaretPos->text();
}

void ZMSTEditorWidget::updateEditorPanels()
{
    updateEditorStatusBar();
}

// Reads everything from the shared parameters, so it can be called again at any time, but it must
// run after the values have been set.
void ZMSTEditorWidget::updateEditorStatusBar()
{
    m_pStatusBar->setVisible(Params().get<bool>(kEditor, "statusbar:show"));
    const QColor back = Params().get<QColor>(kEditor, "statusbar:color");
    const QColor text = Params().get<QColor>(kEditor, "statusbar-text:color");
    // A background with alpha 0 clears both style sheets, and the configured text colour is then
    // not applied either.
    if (back.alpha() != 0) {
        // The QWidget selector also reaches the widgets inside the bar. The colour name has the
        // form #rrggbb without alpha, so any background that is not fully transparent is painted
        // opaque.
        m_pStatusBar->setStyleSheet(
            QStringLiteral("QWidget {background-color: %1; }").arg(back.name()));
        m_plbCaretPos->setStyleSheet(QStringLiteral("QLabel {background-color: %1; color: %2; }")
                                         .arg(back.name(), text.name()));
    } else {
        m_pStatusBar->setStyleSheet(QString());
        m_plbCaretPos->setStyleSheet(QString());
    }
}

void ZMSTEditorWidget::onCaretPosChanged(QPoint caretPos)
{
    const QString text =
        m_pEditor->IsLoaded()
            ? tr("Line: %1, Column: %2").arg(caretPos.y() + 1).arg(caretPos.x() + 1)
            : QString();
    m_plbCaretPos->setText(text);
    // Sent even when no text is loaded, and after the label is set, so a listener that calls
    // GetCaretText gets the new text.
    emit OnEditorCaretPosChanged(caretPos);
}

// Runs once for each signal the control sent, but later, so the text may have changed further by
// then. A listener should read the current text and not expect one state per signal.
void ZMSTEditorWidget::onEditorTextChanged()
{
    emit OnEditorTextChanged();
}

void ZMSTEditorWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Both labels may hold words of the old language. The caret text is built anew, through
        // tr, at the next caret move; the message stays empty until SetTextToStatus is called
        // again.
        m_plbStatusMessage->clear();
        m_plbCaretPos->clear();
    }
}
