#pragma once

// The choice of a new FBD bookmark's number, 1 to 9, from a list of nine entries. The caller
// gives the window title, the caption above the list, the entry to preselect and the key under
// which the dialog keeps its window rectangle; the chosen number is 0 until OK.
//
// Ownership: the optional caption widget becomes the dialog's child. Thread: GUI thread only.
// Errors: none.

#include "kit/zm_dialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class ZMSelectBookmarkNumberDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    ZMSelectBookmarkNumberDialog(const QString& key, int index, const QString& title,
                                 const QString& caption, QWidget* parent, QWidget* captionWidget);
    ~ZMSelectBookmarkNumberDialog() override;

    int GetNumber() const { return m_Number; }
    void Init();

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_Number = 0;
    QLabel* m_pCaption = nullptr;
    QComboBox* m_pNumber = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
};
