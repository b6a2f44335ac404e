#pragma once

// The dialog in which the user decides which columns of a table editor are shown: "Invisible
// columns" on the left, "Visible columns" on the right, names moved one at a time (">", "<") or
// all at once (">>", "<<"); the list that receives names is put back into the table's own column
// order (the reference order of setElement), and a name outside that order drops out. Apply
// returns the names of the hidden columns, top to bottom. The rectangle is kept under "ZMLTECD".
//
// Calling: setElement(visible, hidden, all), exec(), and on Accepted GetValue().
// Ownership: a child of its parent. Thread: GUI thread only.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class ZMSelectVisibleColumsEditorControlDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    // The two texts are not used.
    ZMSelectVisibleColumsEditorControlDialog(const QString& title, const QString& text,
                                             QWidget* parent = nullptr,
                                             QWidget* captionWidget = nullptr);

    QStringList GetValue() const { return m_lResult; }
    void SortRight();
    void SortLeft();

public slots:
    void setElement(QStringList visible, QStringList hidden, QStringList all);
    void on_pBOneRight_clicked();
    void on_pBOneLeft_clicked();
    void on_pBAllRight_clicked();
    void on_pBAllLeft_clicked();
    void on_pBApply_4_clicked();
    void on_pBCancel_4_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void sortList(QListWidget* list);
    void move(QListWidget* from, QListWidget* to, bool all);

    QListWidget* m_pHidden = nullptr;
    QListWidget* m_pVisible = nullptr;
    QStringList m_lAll;
    QStringList m_lResult;
};
