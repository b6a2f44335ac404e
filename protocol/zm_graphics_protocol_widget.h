#pragma once

// ZMGraphicsProtocolWidget: the event-log widget of a runtime screen. A table of the event log's
// records (the model over a snapshot, zm_graphics_protocol_widget_model.h) above a bar with the
// record counter and six tool buttons: save as CSV, print, autoscroll, to the first row, to the
// last row, filter. New records move the view only with Autoscroll on (as it starts) and the last
// row in view: then the view follows the newest; otherwise the same record stays in the top row.
// While the pointer is over the rows, or a row is selected, new records leave the rows where they
// are (a right press acknowledges the record the operator aimed at) and the bar says that
// Autoscroll is held and why; the selected row stays selected. The newest is followed again once
// the pointer has left the rows with no row selected, or at "Go to Down", which lets the
// selection go. Each start of the project follows the newest again, wherever the operator read
// before (unless the pointer or a selection holds the rows, or Autoscroll is off).
// The columns share the table's width by what their texts need (the messages take what is left)
// until the operator widens one by dragging its header border; a text cut by its column ends in
// "…". While Autoscroll is off its button looks released (pressed while on), and the bar says
// that new records do not move the rows and that the button follows the newest again. A right click
// on a row acknowledges its record with the time and the operator's name, in the log and in its
// file, when the operator on duty has the right to (the source refuses and tells otherwise,
// ZMProtocolLogSource::MayAcknowledge).
//
// The look comes from the holder element's ZMProtocolSettings (a default object without one).
// The style sheets are built and applied only when the settings object changes or init() is
// called (the embedding item calls it after every edit), never in a paint: applying a style
// sheet schedules a repaint, so doing it while painting would repaint for ever.
//
// The cells are painted in their message categories' colours (ZMProtocolColorDelegate) under
// the gradient header (GradientHeaderView), zm_protocol_table_painting.h. While the runtime
// runs, the settings' tooltip shows over the table and a button's text over the button.
//
// Ownership: Qt parent-child; the model, the filter model and the filter dialog are children.
// Thread: the GUI thread. Errors: acknowledgement, filter and save need a running runtime and
// do nothing otherwise; a CSV file that cannot be written answers false, and the save button
// then tells the operator why through the source (ZMProtocolLogSource::TellFailure). The save
// button writes the rows one by one under the window "Saving..." (object name "savingWindow"),
// whose "Cancel" stops the save and leaves no file; a save that worked keeps the window, its
// button then "Ok", until the operator closes it.

#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget_model.h"
#include "protocol/zm_graphics_protocol_widget_settings.h"

#include <QDateTime>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <memory>

class GradientHeaderView;
class QFrame;
class QLabel;
class QPrinter;
class QToolButton;
class ZMProtocolFilter;
class ZMScreenBaseGraphicsItemElement;

// The table: a right press reports the row under it and changes no selection. It knows whether
// the pointer is over its rows.
class ZMProtocolTableView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;
    // The width the texts of a column's rows need (looking at the header's precision of rows).
    int ContentWidth(int column) const { return sizeHintForColumn(column); }
    bool PointerInside() const { return m_bPointerInside; }

signals:
    void rightClick(const QModelIndex& index);
    void pointerLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool m_bPointerInside = false;
};

class ZMGraphicsProtocolWidget : public QWidget, public IZMGraphicsWidget
{
    Q_OBJECT

public:
    // parentWidget is the parent of the dialogs the widget opens.
    explicit ZMGraphicsProtocolWidget(QWidget* parentWidget, QWidget* parent = nullptr);
    ~ZMGraphicsProtocolWidget() override;

    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override;
    // Applies the look of the holder's settings as they are now.
    void init() override;

    const ZMProtocolSettings& getSettings() const;
    ZMGraphicsProtocolWidgetModel* getModel() const { return m_pModel; }
    // The model the table shows: the records, or the filter model over them.
    QAbstractItemModel* currentModel() const;
    ZMProtocolTableView* tableView() const { return m_pTable; }
    GradientHeaderView* header() const { return m_pHeader; }
    QToolButton* button(const char* objectName) const;
    QString counterText() const;
    // What the bar says of an Autoscroll held or off; empty while it follows the newest.
    QString heldNote() const;
    double GetOpacityValue() const override { return m_dOpacity; }
    // The cycle changed the holder's linked fields (worker thread): the opacity they give is
    // taken on the GUI thread at once.
    void safeUpdate(std::any) override;
    ZMEventsContainer* GetEventsContainer() override;
    // The settings' tooltip with its escapes for ",", "-" and ";" taken back.
    QString GetToolTip() const;
    // Whether the cursor is over one of the tool buttons, or over another child.
    bool isWidgetButtonUnderMouse() const;
    bool isWidgetUnderMouse() const;

    // --- Filter: the table shows the records that pass rules until ResetFilter.
    void ApplyFilter(const ZMProtocolFilterRules& rules);
    void ResetFilter();

    // --- Export: the rows the table shows.
    // False when the file cannot be written, with the reason in *why. afterRow (WriteProtocolCsv)
    // may stop the save: then no file is left, and the answer is true.
    bool SaveCsv(const QString& fileName, QString* why = nullptr,
                 const std::function<bool(int row, int rows)>& afterRow = {}) const;
    void PrintTo(QPrinter& printer) const;

public slots:
    void OnUpdateModel();
    void OnAcknowledge(const QModelIndex& index);
    void on_tbUp_clicked();
    void on_tbDown_clicked();
    void OnSave();
    void print();
    // The filter dialog (made at the first use while running, then shown again).
    void on_tbFilter_clicked();
    ZMProtocolFilter* filterDialog() const { return m_pFilter; }

protected:
    // While the runtime runs, a paint with the cursor over the table shows the settings'
    // tooltip, and hovering a button (pressing the save button) shows the button's text.
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void buildForm();
    // Without an event log to show: the development environment's preview shows seven sample
    // records (zm_graphics_protocol_widget_ide.cpp), the runtime none.
    void showPreview();
    void applyLook(const ZMProtocolSettings& settings);
    // Draws the widget with the opacity of the holder's Visibility and Transparency.
    void applyOpacity();
    void refreshCounter();
    // The table shows model (the records, or the filter over them).
    void showModel(QAbstractItemModel* model);
    void fitColumns();
    // Whether updates show the newest record: the Autoscroll button is not pressed. The serial
    // of the record in the top row (-1: none); the record of serial (gone: the first) put in the
    // top row.
    bool follows() const;
    qint64 topSerial() const;
    void showAtTop(qint64 serial);
    // The serial of the record of the selected row (-1: none); the row of serial selected, when
    // the records still hold it.
    qint64 selectedSerial() const;
    void select(qint64 serial);
    // The newest is followed again; the bar's note follows the hold.
    void letGo();
    void showHeld();

    QWidget* m_pParentWidget;
    ZMScreenBaseGraphicsItemElement* m_pHolder = nullptr;
    const ZMProtocolSettings* m_pAppliedSettings = nullptr;
    mutable std::unique_ptr<ZMProtocolSettings> m_pDefaults; // without a holder
    ZMGraphicsProtocolWidgetModel* m_pModel = nullptr;
    ZMFilterProxyModel* m_pFilterModel = nullptr;
    ZMProtocolTableView* m_pTable = nullptr;
    GradientHeaderView* m_pHeader = nullptr;
    QList<QToolButton*> m_lButtons; // autoscroll, up, down, filter, print, save
    QFrame* m_pFrame = nullptr;
    QLabel* m_pCounter = nullptr;
    QLabel* m_pHeldNote = nullptr; // says that Autoscroll is held, and why
    QToolButton* m_pAutoScroll = nullptr;
    ZMProtocolFilter* m_pFilter = nullptr;
    double m_dOpacity = 1.0;
    // The operator sized a column: the columns no longer grow to the records.
    bool m_bOperatorSized = false;
    // The newest record is not followed while the pointer is over the rows or a row is
    // selected; it is followed again once neither holds.
    bool m_bFollowHeld = false;
    bool m_bFitting = false; // the widget itself sizes the columns now
};
