#pragma once

// The bottom panel of the ST program tab: the build log, a read-only text view into which the
// tab writes the compiler's result text, and the two debugging pages shown instead of it in
// debugging mode. A double click on a build-log line that names a source position ("Line <n>,"
// and "Column <m>:") asks the tab to move the caret there (onGoTo).
//
// Ownership: the pages and the text view are the panel's Qt children.
// Thread: GUI thread only.
// Errors: a line without a complete position emits nothing.

#include "zm_common/values/zm_types.h"

#include <QTextEdit>
#include <QWidget>

class QTabWidget;

class ZMMessagePanelWidget : public QTextEdit
{
    Q_OBJECT

public:
    explicit ZMMessagePanelWidget(QWidget* parent = nullptr);
    ZMMessagePanelWidget(const QString& text, QWidget* parent);

    // Emits onGoTo for a text holding "Line <n>," and "Column <m>:" (numbers that are none read
    // as 0); nothing otherwise.
    void doGoTo(const QString& text);

signals:
    void onGoTo(Zm::int32_t line, Zm::int32_t column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class ZMProgramSTEditorTabPanelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMProgramSTEditorTabPanelWidget(QWidget* parent = nullptr);

    void ClearBuildLog();
    void SetBuildLogText(const QString& text);
    void BuildLogScrollToEnd();
    // Debugging pages instead of the build log (which keeps its text), or back.
    void SetDebugMode(bool on);

    ZMMessagePanelWidget* BuildLog() const { return m_pMessages; }
    QTabWidget* Tabs() const { return m_pTabs; }

signals:
    void onGoTo(Zm::int32_t line, Zm::int32_t column);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QTabWidget* m_pTabs = nullptr;
    ZMMessagePanelWidget* m_pMessages = nullptr;
};
