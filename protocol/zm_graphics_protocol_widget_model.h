#pragma once

// The table classes of the event-log widget.
//
// ZMGraphicsProtocolWidgetModel: the records as six columns ("Time", "Sender", "Message",
// "User", "Category", "Confirmation time"). It shows a snapshot of the event log, taken under the
// log's lock by Update(), never the log's own list, which the makers change from other threads.
// The one edit is an acknowledgement: column 5 with the edit role, once per record, handed to
// the log by the record's serial number so that a record dropped meanwhile cannot shift it.
//
// ZMFilterProxyModel: the rows of one category (its id whole, in any case; an empty one passes
// every row), a time range (both ends included) and acknowledged or unacknowledged records; each
// rule only when it is switched on.
//
// WriteProtocolCsv, PrintProtocolPages: the rows a model shows as comma-separated lines and as
// printed pages; ProtocolStyleSheets: the style sheets of the widget from its settings.
//
// Thread: the GUI thread. Ownership: Qt parent-child. Errors: refused edits answer false.

#include "protocol/zm_protocol_log_source.h"
#include "protocol/zm_protocol_message_item.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

#include <functional>

class QIODevice;
class QPainter;
class QPagedPaintDevice;
class ZMProtocolSettings;

class ZMGraphicsProtocolWidgetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kColumns = 6;
    static constexpr int kConfirmationColumn = 5;
    static constexpr int kCategoryColumn = 4;

    explicit ZMGraphicsProtocolWidgetModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Acknowledges the record of the row with the value's text: the log stores it (and writes
    // its file) first; false when the record has a confirmation already or the log refuses.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Takes a new snapshot from the installed source (none: no rows) and resets the model.
    void Update();
    // Shows the given records (the development environment's preview, tests).
    void SetRecords(ZMProtocolRecords records);

    const ZMProtocolMessageItem& Record(int row) const { return m_Records.records.at(row); }
    qint64 SerialOf(int row) const
    {
        return m_Records.serials.isEmpty() ? m_Records.firstSerial + row
                                           : m_Records.serials.at(row);
    }
    // The row of the record of serial; -1 when it is not among the rows.
    int RowOfSerial(qint64 serial) const;

private:
    ZMProtocolRecords m_Records;
};

// The filter's choices; a rule counts only while it is switched on.
struct ZMProtocolFilterRules
{
    bool categoryConsidered = false;
    QString category;
    bool timeConsidered = false;
    QDateTime from;
    QDateTime to;
    bool acknowledgementConsidered = false;
    bool wantAcknowledged = true;
};

class ZMFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ZMFilterProxyModel(QObject* parent = nullptr);

    // The source must be a ZMGraphicsProtocolWidgetModel.
    void SetRules(const ZMProtocolFilterRules& rules);
    const ZMProtocolFilterRules& Rules() const { return m_Rules; }
    // Whether a record passes the rules.
    static bool Accepts(const ZMProtocolFilterRules& rules, const ZMProtocolMessageItem& record);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ZMProtocolFilterRules m_Rules;
};

// One line per row of model, the columns' texts joined by ","; the category column holds the
// category's display text. A field holding ",", '"' or a line break is quoted, its quotes
// doubled. Lines end with "\n"; UTF-8. False when the device cannot be written.
// afterRow, when given, is called after each row written with that row and the rows the model
// holds then (read afresh before each row, so rows added meanwhile are written too); its false
// stops the writing there, and WriteProtocolCsv then answers true. serialOf, when given, names
// the record of a row (rising with the rows): the next row written is then the first past the
// last one written, so that rows a full log drops from the top while afterRow lets records come
// neither skip a row nor write one twice.
bool WriteProtocolCsv(const QAbstractItemModel& model, QIODevice& device,
                      const std::function<bool(int row, int rows)>& afterRow = {},
                      const std::function<qint64(int row)>& serialOf = {});

// The printed form of model's rows: the title "ZM SCADA" and the print date at the top of the
// first page, then the header row (headerHeight high, none when 0) and 40-pixel rows in cells
// whose widths share the page width in the proportions of columnWidths; a new page when a page is
// full and rows remain, so a print never ends on a blank page.
void PrintProtocolPages(QPainter& painter, QPagedPaintDevice& device,
                        const QAbstractItemModel& model, const QVector<int>& columnWidths,
                        int headerHeight, const QDateTime& printTime);

// The style sheets of the widget's parts, built from its settings.
struct ProtocolStyleSheets
{
    QString label;
    QString frame;
    QString header;
    QString table;
};
ProtocolStyleSheets BuildProtocolStyleSheets(const ZMProtocolSettings& settings);
// A background: kind 0 the colour, 1 and 2 linear gradients, 3 a radial one (its focus lower
// for the header); light is the second stop in percent.
QString ProtocolGradientBackground(int kind, const QColor& first, const QColor& second, int light,
                                   bool header);
