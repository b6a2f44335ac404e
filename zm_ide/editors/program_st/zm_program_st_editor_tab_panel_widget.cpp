/*
 * Shows the compiler's result text and turns a double click on one of its lines into a jump
 * request. The message view watches its own viewport, takes the text line under the mouse and has
 * doGoTo read a line and column from it. If both are found, onGoTo is emitted and the panel passes
 * it on under the same name. The panel also switches between the build log page and two debugging
 * pages, which it addresses by the fixed indexes 0, 1 and 2.
 */
#include "zm_ide/editors/program_st/zm_program_st_editor_tab_panel_widget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The number between the end of word and the first stop after it; false without word or stop.
bool numberAfter(const QString& text, const QString& word, QChar stop, int& number)
{
    const int at = text.indexOf(word);
    if (at < 0)
        return false;
    const int start = at + word.size();
    const int end = text.indexOf(stop, start);
    if (end < 0)
        return false;
    number = text.mid(start, end - start).trimmed().toInt();
    return true;
}

} // namespace

ZMMessagePanelWidget::ZMMessagePanelWidget(QWidget* parent) : QTextEdit(parent)
{
    // A text edit's mouse events arrive at its viewport, so the filter has to sit there to see the
    // double click.
    viewport()->installEventFilter(this);
}

ZMMessagePanelWidget::ZMMessagePanelWidget(const QString& text, QWidget* parent)
    : QTextEdit(text, parent)
{
    viewport()->installEventFilter(this);
}

void ZMMessagePanelWidget::doGoTo(const QString& text)
{
    int line = 0;
    int column = 0;
    // Both searches start at the beginning of the text, and the first match of each word counts. A
    // missing column suppresses the signal even when the line was read.
    if (text.isEmpty() || !numberAfter(text, QStringLiteral("Line"), QLatin1Char(','), line) ||
        !numberAfter(text, QStringLiteral("Column"), QLatin1Char(':'), column))
        return;
    emit onGoTo(line, column);
}

bool ZMMessagePanelWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QRect area(mapToGlobal(rect().topLeft()), mapToGlobal(rect().bottomRight()));
        if (area.contains(mouse->globalPos())) {
            const QTextCursor cursor =
                cursorForPosition(viewport()->mapFromGlobal(mouse->globalPos()));
            // A block is a whole line of the log, even when the view wraps it over several rows,
            // so a click on any of those rows finds the position.
            doGoTo(cursor.block().text());
            // The event ends here, so the text view does not also select the word under the mouse.
            return true;
        }
    }
    return QTextEdit::eventFilter(watched, event);
}

ZMProgramSTEditorTabPanelWidget::ZMProgramSTEditorTabPanelWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMProgramSTEditorTabPanelWidget"));
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(m_pTabs);
    auto* buildLog = new QWidget;
    buildLog->setObjectName(QStringLiteral("build_log_tab"));
    auto* logLayout = new QVBoxLayout(buildLog);
    logLayout->setSpacing(0);
    logLayout->setContentsMargins(0, 0, 0, 0);
    m_pMessages = new ZMMessagePanelWidget(buildLog);
    m_pMessages->setObjectName(QStringLiteral("teMessagesPanel"));
    m_pMessages->setMinimumHeight(100);
    m_pMessages->setReadOnly(true);
    logLayout->addWidget(m_pMessages);
    m_pTabs->addTab(buildLog, QString());
    m_pTabs->addTab(new QWidget, QString());
    m_pTabs->addTab(new QWidget, QString());
    m_pTabs->widget(1)->setObjectName(QStringLiteral("debugging_window_tab"));
    m_pTabs->widget(2)->setObjectName(QStringLiteral("debugging_log_tab"));
    // Captions are set by index, so this has to come after all three pages were added.
    retranslate();
    SetDebugMode(false);
    connect(m_pMessages, &ZMMessagePanelWidget::onGoTo, this,
            &ZMProgramSTEditorTabPanelWidget::onGoTo);
}

void ZMProgramSTEditorTabPanelWidget::ClearBuildLog()
{
    m_pMessages->clear();
}

void ZMProgramSTEditorTabPanelWidget::SetBuildLogText(const QString& text)
{
    m_pMessages->setPlainText(text);
}

void ZMProgramSTEditorTabPanelWidget::BuildLogScrollToEnd()
{
    QScrollBar* bar = m_pMessages->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void ZMProgramSTEditorTabPanelWidget::SetDebugMode(bool on)
{
    m_pTabs->setTabVisible(0, !on);
    m_pTabs->setTabVisible(1, on);
    m_pTabs->setTabVisible(2, on);
    m_pTabs->setCurrentIndex(on ? 1 : 0);
}

void ZMProgramSTEditorTabPanelWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ZMProgramSTEditorTabPanelWidget::retranslate()
{
    m_pTabs->setTabText(0, tr("Build log"));
    m_pTabs->setTabText(1, tr("Debugging window"));
    m_pTabs->setTabText(2, tr("Debugging log"));
}
