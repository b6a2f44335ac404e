#pragma once

// Small widgets of the start page and the editor tabs:
// - ZMRecentFileWidget: the clickable tile of one project file in the start page's lists (recent
//   projects and example projects); an example's tile also carries where it is copied to.
// - ZMOpenFileWidget: the larger tile of the open project at the top of the recent list.
// - ZMTabToolButton: the close button of an editor tab, carrying the tab's element.
//
// Ownership: children of their parents; they own only their child widgets.
// Thread: GUI thread only.
// Errors: none.

#include "zm_common/values/zm_types.h"

#include <QToolButton>
#include <QVariant>
#include <QWidget>

class QLabel;

// The labels a tile shows: number, picture, title and path.
struct ZMFileTileLabels
{
    QLabel* number = nullptr;
    QLabel* icon = nullptr;
    QLabel* title = nullptr;
    QLabel* path = nullptr;
};

class ZMRecentFileWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMRecentFileWidget(QWidget* parent = nullptr);

    // The number is shown unless it is negative; the title becomes the file's name.
    void setFile(const QString& file, int number);
    void setTitle(const QString& title);
    void setCopyFile(const QString& copyFile) { m_sCopyFile = copyFile; }

    QString File() const { return m_sFile; }
    QString CopyFile() const { return m_sCopyFile; }
    const ZMFileTileLabels& Labels() const { return m_Labels; }

    void SetStyleSheet();
    void OnEnabledChange();

signals:
    void DoClicked(const QString& file);
    void DoCopyClicked(const QString& file, const QString& copyFile);

public slots:
    void OnLinkPress(const QString&);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ZMFileTileLabels m_Labels;
    QString m_sFile;
    QString m_sTitle;
    QString m_sDisabledTitle;
    QString m_sCopyFile;
};

class ZMOpenFileWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMOpenFileWidget(QWidget* parent = nullptr);

    void setFile(const QString& file);
    QString File() const { return m_sFile; }
    const ZMFileTileLabels& Labels() const { return m_Labels; }

    void SetStyleSheet();
    void OnEnabledChange();

signals:
    void DoClicked(const QString& file);

public slots:
    void OnLinkPress(const QString&);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ZMFileTileLabels m_Labels;
    QString m_sFile;
    QString m_sTitle;
    QString m_sDisabledTitle;
};

class ZMTabToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ZMTabToolButton(QWidget* parent = nullptr);

    // The element of the tab (ZMCoreBaseElement*), set and read by the tab view.
    QVariant m_Data;
};
