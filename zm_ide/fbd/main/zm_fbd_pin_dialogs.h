#pragma once

// The two small pop-ups the FBD diagram opens beside a block's pin: the pin constant dialog
// (ZMEntryConstantDialog: the constant's value, data dimension and number coding, set on or
// deleted from the pin) and the pin variable dialog (ZMEntryVariableDialog: the program variable
// the pin is bound to). Both are child widgets of the diagram widget drawn as a speech bubble
// whose tail points at the pin from one of the four corners, and both hide themselves as soon as
// the pin's graphics item is no longer selected (a 50 ms watch timer).
//
// Ownership: the diagram widget owns an open dialog and deletes it later on destroy(); the pin,
// the block and the item are not owned. Thread: GUI thread. Errors: none; a refused text is
// converted as far as it can be.

#include "core/settings/qzm_fs_settings.h"

#include <QStringList>
#include <QWidget>

class CZMEntry;
class CZMFBD;
class QComboBox;
class QGraphicsItem;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QValidator;
class ZMLineEdit;

// The tail corner: 0 bottom right, 1 bottom left, 2 top right, 3 top left.
enum EntryConstantDialogPos : int
{
    ecdpBottomRight = 0,
    ecdpBottomLeft = 1,
    ecdpTopRight = 2,
    ecdpTopLeft = 3
};
using EntryVariableDialogPos = EntryConstantDialogPos;

// The bubble both pop-ups share: its frame, its tail, its fonts and the watch of the item.
class ZMFBDPinPopup : public QWidget
{
    Q_OBJECT

public:
    ZMFBDPinPopup(QGraphicsItem* sender, QWidget* parent);
    ~ZMFBDPinPopup() override;

    void setDialogPos(EntryConstantDialogPos pos);
    EntryConstantDialogPos dialogPos() const { return m_Pos; }

signals:
    void wantRecalcDiagram();
    void destroy();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void SetTimer();
    void KillTimer();
    // Hides the dialog once the item is deselected; the variable dialog also updates its button.
    virtual void OnUpdateTimer();
    // The application's point size held to 8 to 10, on the dialog and the given controls.
    void UpdateFont(std::initializer_list<QWidget*> controls);
    // The two style sheets of the frame and the close button.
    void applyStyleSheets(QToolButton* close);
    // The end of Set, Delete and Close: hidden, the diagram asked to redraw (recalc), the
    // dialog handed back for deletion.
    void finish(bool recalc);
    // The speech bubble's frame and the row of the label and the close button.
    QWidget* buildFrame(QLabel*& label, QToolButton*& close, const QString& labelText);

    QGraphicsItem* m_sender;

private:
    QTimer* m_pTimer = nullptr;
    EntryConstantDialogPos m_Pos = ecdpBottomRight;
};

// The controls of the constant dialog, by the object names its slots are connected by.
struct Ui_ZMEntryConstantDialog
{
    QStackedWidget* stackedWidget = nullptr;
    QLabel* lbValue = nullptr;
    QToolButton* tbClose = nullptr;
    QLineEdit* leArrayLength = nullptr;
    QToolButton* tbArrayEdit = nullptr;
    ZMLineEdit* leValue = nullptr;
    QComboBox* cbValueTrueFalse = nullptr;
    QComboBox* cbDimension = nullptr;
    QComboBox* cbEncoding = nullptr;
    QPushButton* pbSet = nullptr;
    QPushButton* pbDelete = nullptr;
};

class ZMEntryConstantDialog : public ZMFBDPinPopup
{
    Q_OBJECT

public:
    ZMEntryConstantDialog(QGraphicsItem* sender, CZMEntry* entry, QWidget* parent);
    ~ZMEntryConstantDialog() override;

    // The rectangle the dialog needs at its present left, top and width.
    QRect Geometry() const;
    const Ui_ZMEntryConstantDialog& form() const { return *ui; }
    const CZMData& data() const { return m_Data; }

signals:
    // Just before Set or Delete writes the pin: an undo step can take the pin as it was.
    void entryAboutToChange(CZMEntry* entry, bool deleting);
    void entrySet(CZMEntry* entry, CZMData newValue, CZMData oldValue);
    void deleteEntryConstant(CZMEntry* entry, Zm::CZMEntrySettings newRecord,
                             Zm::CZMEntrySettings oldRecord);

private slots:
    void on_pbSet_clicked();
    void on_pbDelete_clicked();
    void on_tbClose_clicked();
    void on_cbDimension_currentIndexChanged(int);
    void on_cbEncoding_currentIndexChanged(int);
    void on_leValue_textChanged(const QString&);

private:
    void setupUi();
    void InitValue(bool init);
    void initScalar();
    void updateScalar();
    void initArray();
    void initDimension(bool init);
    void initText(bool init);
    void UpdateValidators();
    void fillDimensions(CZMDataDimension selected);
    void fillEncodings(CZMDataCoding selected);
    CZMDataDimension selectedDimension() const;
    CZMDataCoding selectedCoding() const;
    // Shows the scalar's text in the control of its dimension, signals blocked.
    void showScalarText(const CZMData& value, CZMDataCoding coding);
    void applyFlags(bool valueMode);

    Ui_ZMEntryConstantDialog* ui;
    CZMEntry* m_pEntry;
    CZMDataDimension m_PrevDimension = dtBOOL;
    CZMDataCoding m_PrevCoding = zmdcDec;
    CZMData m_Data;
    Zm::uint32_t m_Flags = 0;
    QValidator* m_pValidator = nullptr;
};

struct Ui_ZMEntryVariableDialog
{
    QStackedWidget* stackedWidget = nullptr;
    QLabel* lbVariableName = nullptr;
    QToolButton* tbClose = nullptr;
    QComboBox* cbVariablesList = nullptr;
    QPushButton* pbSet = nullptr;
    QPushButton* pbDelete = nullptr;
};

class ZMEntryVariableDialog : public ZMFBDPinPopup
{
    Q_OBJECT

public:
    ZMEntryVariableDialog(QGraphicsItem* sender, CZMFBD* block, CZMEntry* entry,
                          CZMDirection direction, QStringList& names, int current, QWidget* parent);
    ~ZMEntryVariableDialog() override;

    QRect Geometry() const;
    const Ui_ZMEntryVariableDialog& form() const { return *ui; }

signals:
    void entrySet(CZMFBD* block, CZMEntry* entry, CZMDirection direction, QString name);
    void deleteSet(CZMFBD* block, CZMEntry* entry, CZMDirection direction);

private slots:
    void on_pbSet_clicked();
    void on_pbDelete_clicked();
    void on_tbClose_clicked();

protected:
    void OnUpdateTimer() override;

private:
    void setupUi();

    Ui_ZMEntryVariableDialog* ui;
    CZMFBD* m_pFBD;
    CZMEntry* m_pEntry;
    CZMDirection m_Direction;
};
