#pragma once

// The start page, the first tab of the main tab view: on the left New, Open and the recent
// projects (the open project on top), on the right the example projects that the file
// "DEMO/description.xml" of the program directory lists. Choosing an example copies it into the
// user's documents folder once (an existing copy keeps the user's work) and opens the copy; a
// copy that cannot be made is reported. The page only emits requests; the main window carries
// them out.
//
// Ownership: a child of the tab view; it owns its tiles and keeps the project as a plain pointer.
// Thread: GUI thread only.
// Errors: a missing or unreadable description leaves the example list empty.

#include "zm_common/values/zm_types.h"

#include <QList>
#include <QWidget>

class QSpacerItem;
class QSplitter;
class QVBoxLayout;
class QPushButton;
class QLabel;
class ZMCore;
class ZMCoreBaseElement;

class ZMStartWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMStartWidget(QWidget* parent = nullptr);
    ~ZMStartWidget() override;

    void SetCore(ZMCore* core);
    void doShow();
    void Load();
    void Save();
    void Load_DEMO();
    void clearRecentRecords();

    // For the program's tests: the recent list's and the example list's widgets, in order.
    const QList<QWidget*>& RecentEntries() const { return m_lRecent; }
    QVBoxLayout* DemoLayout() const { return m_pDemoLayout; }
    QSplitter* Splitter() const { return m_pSplitter; }

    // The form's own minimum width where the screen leaves room beside it for the window's side
    // panels at their least; less on a smaller screen, where the form scrolls.
    QSize minimumSizeHint() const override;

signals:
    void onNewFileClicked();
    void onOpenFileClicked();
    void onRecentFileClicked(const QString& file);
    void onWantShowScreenPanels(Zm::bool_t show, ZMCoreBaseElement* owner);
    void onWantShowProgramFBDPanels(Zm::bool_t show, ZMCoreBaseElement* owner);

public slots:
    void OnUpdateRecentRecords();
    void OnNewFileClicked();
    void OnOpenFileClicked();
    void OnRecentFileClicked(const QString& file);
    // Opens an example: copies file to copyFile unless the copy exists, then asks to open it.
    void OnRecentFileClicked1(const QString& file, const QString& copyFile);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void buildRecentPane();
    void buildExamplesPane();
    void fitExamplesPane();
    void retranslate();
    QLabel* heading(const QString& text);
    void reportCopyFailure(const QString& text);

    ZMCore* m_pCore = nullptr;
    QWidget* m_pForm = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QLabel* m_pProjectLabel = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pOpen = nullptr;
    QVBoxLayout* m_pRecentLayout = nullptr;
    QVBoxLayout* m_pDemoLayout = nullptr;
    QList<QWidget*> m_lRecent;
    QSpacerItem* m_pEndSpacer = nullptr;
};
