/*
 * Turns a snapshot of event-log records into what the widget shows, exports and prints, and builds
 * its style sheets from the settings. Update() and SetRecords() replace the whole snapshot under a
 * model reset; data() then serves it cell by cell, and setData() changes one field once the
 * installed source has agreed. The filter proxy reads the records straight from the model, not
 * through data(). CSV and page output accept a QAbstractItemModel, so they work on the model or on
 * the proxy above it, and both take their texts through cellText(). The style sheet functions keep
 * no state and touch no model.
 */
#include "protocol/zm_graphics_protocol_widget_model.h"

#include "core/base/zm_core_categories_container.h"
#include "protocol/zm_graphics_protocol_widget_settings.h"

#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QTextOption>

#include <utility>

namespace {

// Looks up the display text of a category id. The model itself keeps and returns the bare id,
// which is also what the filter compares.
QString categoryText(const QString& id)
{
    return ZMCoreCategoriesContainer::instance()->GetTranslate(id);
}

} // namespace

// --- The table model.

ZMGraphicsProtocolWidgetModel::ZMGraphicsProtocolWidgetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int ZMGraphicsProtocolWidgetModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent gets 0; otherwise code that walks the
    // model as a tree would find the whole table again under each cell.
    return parent.isValid() ? 0 : m_Records.records.size();
}

int ZMGraphicsProtocolWidgetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

// Serves display texts only; other roles get an empty QVariant, so fonts, colours and alignment
// must come from elsewhere. The row check turns away an index kept from a longer snapshot.
QVariant ZMGraphicsProtocolWidgetModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_Records.records.size())
        return QVariant();
    const ZMProtocolMessageItem& record = m_Records.records.at(index.row());
    // The case order must match the titles in headerData() and the column constants of the class,
    // since the filter, the export and setData() rely on the same numbering.
    switch (index.column()) {
    case 0:
        return ZMProtocolMessageItem::TimeText(record.getTime());
    case 1:
        return record.getSender();
    case 2:
        return record.getMessage();
    case 3:
        return record.getUser();
    // Returned as the untranslated id; cellText() translates it for export and print.
    case kCategoryColumn:
        return record.getCategory();
    case kConfirmationColumn:
        return record.getConfirmationTime();
    default:
        return QVariant();
    }
}

QVariant ZMGraphicsProtocolWidgetModel::headerData(int section, Qt::Orientation orientation,
                                                   int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // QT_TR_NOOP only marks the texts for translation. The array is static and filled once, so
    // tr() has to run at each call below for a change of language to show.
    static const char* const titles[kColumns] = {
        QT_TR_NOOP("Time"), QT_TR_NOOP("Sender"),   QT_TR_NOOP("Message"),
        QT_TR_NOOP("User"), QT_TR_NOOP("Category"), QT_TR_NOOP("Confirmation time")};
    if (section < 0 || section >= kColumns)
        return QVariant();
    return tr(titles[section]);
}

Qt::ItemFlags ZMGraphicsProtocolWidgetModel::flags(const QModelIndex& index) const
{
    // Qt::ItemIsEditable is left out, so views open no editor on a cell; an acknowledgement
    // reaches setData() only when code calls it directly.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Checks first, then asks the source, then changes the snapshot. With that order a refusal leaves
// the shown row as it was, so the table does not claim an acknowledgement the log did not take.
bool ZMGraphicsProtocolWidgetModel::setData(const QModelIndex& index, const QVariant& value,
                                            int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != kConfirmationColumn ||
        index.row() >= m_Records.records.size())
        return false;
    ZMProtocolMessageItem& record = m_Records.records[index.row()];
    const QString text = value.toString();
    // An empty confirmation time is what marks a record as unacknowledged, so an empty text could
    // not count as an acknowledgement and is turned away along with a second one.
    if (!record.getConfirmationTime().isEmpty() || text.isEmpty())
        return false;
    ZMProtocolLogSource* source = ZMProtocolLogSource::Installed();
    if (source == nullptr || !source->Acknowledge(SerialOf(index.row()), text))
        return false;
    record.setConfirmationTime(text);
    // Reports the whole table, not just the changed cell, so views redraw all columns of the row
    // and a proxy on top checks its rows against the filter again.
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, kColumns - 1));
    return true;
}

// The inverse of SerialOf(). Useful after a reset, when a remembered row number may stand for
// another record while the serial still names the same one.
int ZMGraphicsProtocolWidgetModel::RowOfSerial(qint64 serial) const
{
    // A filled serials list means the numbers are looked up one by one, in a linear search; an
    // empty list means they run on without gaps from firstSerial.
    if (!m_Records.serials.isEmpty())
        return m_Records.serials.indexOf(serial);
    // With firstSerial 100 and 3 records, serial 102 gives row 2, while 103 gives 3 and 99 gives
    // -1, both outside the rows. The difference stays 64 bits wide until the range check has
    // passed, so narrowing to int cannot turn a far-off serial into a valid row.
    const qint64 row = serial - m_Records.firstSerial;
    return row >= 0 && row < m_Records.records.size() ? int(row) : -1;
}

void ZMGraphicsProtocolWidgetModel::Update()
{
    ZMProtocolLogSource* source = ZMProtocolLogSource::Installed();
    SetRecords(source != nullptr ? source->Snapshot() : ZMProtocolRecords());
}

void ZMGraphicsProtocolWidgetModel::SetRecords(ZMProtocolRecords records)
{
    // The swap must lie between the two reset calls: views and proxies drop their indexes and
    // mappings, and would otherwise go on using rows that no longer exist.
    beginResetModel();
    m_Records = std::move(records);
    endResetModel();
}

// --- The filter.

ZMFilterProxyModel::ZMFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void ZMFilterProxyModel::SetRules(const ZMProtocolFilterRules& rules)
{
    // The rules are stored before invalidateFilter(), because that call makes the proxy run
    // filterAcceptsRow() again, which reads m_Rules.
    m_Rules = rules;
    invalidateFilter();
}

// The rules are joined by "and": the first one that fails rejects the record, and with all three
// switched off everything passes. Being static, it can judge a record without a proxy.
bool ZMFilterProxyModel::Accepts(const ZMProtocolFilterRules& rules,
                                 const ZMProtocolMessageItem& record)
{
    // The category whole: "alarm" must not pass "alarm1", the category of limit alarms.
    if (rules.categoryConsidered && !rules.category.isEmpty() &&
        record.getCategory().compare(rules.category, Qt::CaseInsensitive) != 0)
        return false;
    if (rules.timeConsidered) {
        // An invalid bound leaves that end open. With from at 10:00 and no valid to, a record of
        // 09:59 is rejected, while 10:00 and anything later passes.
        const QDateTime time = record.getTime();
        if ((rules.from.isValid() && time < rules.from) || (rules.to.isValid() && time > rules.to))
            return false;
    }
    // The two booleans are opposites for a match, so equality rejects. Wanting acknowledged
    // records (true) and meeting an empty confirmation (true) gives true == true, and the record
    // is dropped.
    if (rules.acknowledgementConsidered &&
        record.getConfirmationTime().isEmpty() == rules.wantAcknowledged)
        return false;
    return true;
}

bool ZMFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // Without a source, or with one of another class, the cast gives null and no row passes. A
    // further proxy placed between the two would therefore empty the table.
    const auto* records = qobject_cast<const ZMGraphicsProtocolWidgetModel*>(sourceModel());
    if (records == nullptr || sourceRow >= records->rowCount())
        return false;
    return Accepts(m_Rules, records->Record(sourceRow));
}

// --- Export and printing.

namespace {

QString cellText(const QAbstractItemModel& model, int row, int column)
{
    const QString text = model.index(row, column).data().toString();
    return column == ZMGraphicsProtocolWidgetModel::kCategoryColumn ? categoryText(text) : text;
}

// Quotes only where needed. For example, the text a "b", c becomes "a ""b"", c" in the file.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added; the other way round the enclosing
    // quotes would be doubled too.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Writes row by row, with no row count fixed in advance, because afterRow may let the model change
// between two rows. Nothing is rolled back on failure: lines already written stay in the device.
bool WriteProtocolCsv(const QAbstractItemModel& model, QIODevice& device,
                      const std::function<bool(int row, int rows)>& afterRow,
                      const std::function<qint64(int row)>& serialOf)
{
    const int columns = model.columnCount();
    bool wrote = false;
    qint64 written = 0; // the serial of the last row written
    for (int row = 0;; ++row) {
        if (serialOf && wrote) {
            // The rows may have moved up (the oldest dropped) or been added since the last one
            // written: go on from the first row past it.
            row = qMin(row, model.rowCount());
            // Steps back after rows were dropped from the top. Say rows 0 to 4 hold serials 10 to
            // 14 and row 2 (serial 12) was just written; if 10 and 11 then go, row 3 is past the
            // end, and the loop walks back to row 1, which holds serial 13.
            while (row > 0 && serialOf(row - 1) > written)
                --row;
            // Steps forward when rows came in above, for example an older record that now passes
            // the filter, so that the current row would repeat one already written.
            while (row < model.rowCount() && serialOf(row) <= written)
                ++row;
        }
        if (row >= model.rowCount())
            return true;
        QStringList fields;
        fields.reserve(columns);
        for (int column = 0; column < columns; ++column)
            fields << csvField(cellText(model, row, column));
        // Joined and converted before writing, so the size compared below is in bytes, not
        // characters, and a partly written line counts as a failure.
        const QByteArray line = fields.join(QLatin1Char(',')).toUtf8() + '\n';
        if (device.write(line) != line.size())
            return false;
        // Noted before afterRow is called, since afterRow may shift the rows and this row number
        // could then name another record.
        if (serialOf)
            written = serialOf(row);
        wrote = true;
        if (afterRow && !afterRow(row, model.rowCount()))
            return true;
    }
}

void PrintProtocolPages(QPainter& painter, QPagedPaintDevice& device,
                        const QAbstractItemModel& model, const QVector<int>& columnWidths,
                        int headerHeight, const QDateTime& printTime)
{
    constexpr int kRowHeight = 40;
    const int pageWidth = device.width();
    const int pageHeight = device.height();
    const int x = pageWidth / 2 - 150;
    painter.drawText(QRect(x, 0, 300, 100), Qt::AlignCenter, QStringLiteral("ZM SCADA"));
    // "Print date: " in Russian, the fixed text of the printed log.
    painter.drawText(
        QRect(x, 100, 300, 60), Qt::AlignCenter,
        QString::fromUtf8("\u0414\u0430\u0442\u0430 \u043f\u0435\u0447\u0430\u0442\u0438: ") +
            printTime.toString(QStringLiteral("dd.MM.yyyy hh:mm")));

    // Shares the page width by proportion: widths 100 and 300 on an 800-pixel page total 400 and
    // become 200 and 600. Fractions are cut off, so the table may end a few pixels short of the
    // right edge.
    long total = 0;
    for (int width : columnWidths)
        total += width;
    const int columns = model.columnCount();
    // When the given widths sum to 0 the columns share the page equally, which also avoids a
    // division by zero below; qMax does the same for a model without columns.
    QVector<int> widths(columns, total > 0 ? 0 : pageWidth / qMax(1, columns));
    for (int c = 0; c < columns && total > 0; ++c)
        widths[c] = static_cast<int>(double(columnWidths.value(c)) * pageWidth / double(total));

    QTextOption centred(Qt::AlignCenter);
    centred.setWrapMode(QTextOption::WordWrap);
    const auto cell = [&](int left, int top, int width, int height, const QString& text) {
        const QRect rect(left, top, width, height);
        painter.drawRect(rect);
        painter.drawText(QRectF(rect), text, centred);
    };
    // The first data row starts at 200, below title and date, and the header cells are drawn
    // upwards from there. Later pages have neither and start at 0.
    int y = 200;
    for (int c = 0, left = 0; c < columns && headerHeight > 0; left += widths[c], ++c)
        cell(left, y - headerHeight, widths[c], headerHeight,
             model.headerData(c, Qt::Horizontal).toString());
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int c = 0, left = 0; c < columns; left += widths[c], ++c)
            cell(left, y, widths[c], kRowHeight, cellText(model, row, c));
        y += kRowHeight;
        // On a page 1000 high, rows start at 200, 240 and so on up to 920; y is then 960, which
        // reaches 1000 - 40, and the page ends after 19 rows. Later pages hold 24.
        if (y >= pageHeight - kRowHeight && row + 1 < model.rowCount()) {
            device.newPage();
            y = 0;
        }
    }
}

// --- Style sheets.

namespace {

// The pieces of a font setting, already worded as style sheet values, so they can be inserted as
// they are.
struct FontParts
{
    QString family;
    QString size;
    QString weight;
    QString style;
    QString decoration;
};

// "family,size[,style words]"; a text without a size takes 11 pixels.
FontParts fontParts(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    FontParts font;
    font.family = parts.value(0).trimmed();
    font.size = parts.size() > 1 ? parts.at(1).trimmed() : QStringLiteral("11");
    // Compares with the translated style words, ignoring case, so a setting is understood only in
    // the language whose words it holds. QT_TRANSLATE_NOOP at the calls makes the words known to
    // the translation tools, which cannot see them through the variable.
    const auto has = [&](const char* word) {
        const QString translated = QObject::tr(word);
        for (const QString& part : parts)
            if (part.trimmed().compare(translated, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    font.weight = has(QT_TRANSLATE_NOOP("QObject", "Bold")) ? "bold" : "normal";
    font.style = has(QT_TRANSLATE_NOOP("QObject", "Italic")) ? "italic" : "normal";
    font.decoration = has(QT_TRANSLATE_NOOP("QObject", "Underline")) ? "underline" : "none";
    return font;
}

QString fontBlock(const FontParts& f)
{
    // One arg() call with four texts fills all places in a single pass, so a percent sign in a
    // font name is not taken for a placeholder.
    return QStringLiteral("font-family: %1; font-size: %2px; font-weight: %3; font-style: %4;")
        .arg(f.family, f.size, f.weight, f.style);
}

// Starts by closing a rule: it must directly follow an open declaration, as it does at the end of
// the table sheet, or the braces no longer match.
constexpr char kScrollBars[] =
    " ;}"
    "QScrollBar:vertical { background: transparent; border: none; width: 12px; height: 16px;"
    " margin: 25px 0 20px 0; }"
    "QScrollBar::handle:vertical { background: #e1e1e1; border-radius: 6px; min-height: 20px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { border: none;"
    " background: transparent; height: 16px; subcontrol-origin: margin; }"
    "QScrollBar::add-line:vertical { subcontrol-position: bottom; }"
    "QScrollBar::sub-line:vertical { subcontrol-position: top; }"
    "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical { width: 4px; height: 4px;"
    " background: white; border: none; }"
    "QScrollBar::up-arrow:vertical { margin-top: 5px; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"
    "QScrollBar:horizontal { background: transparent; border: none; height: 12px;"
    " margin: 0 16px 0 16px; }"
    "QScrollBar::handle:horizontal { background: #e1e1e1; border-radius: 6px; min-width: 20px; }"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { border: none;"
    " background: transparent; width: 16px; subcontrol-origin: margin; }"
    "QScrollBar::add-line:horizontal { subcontrol-position: right; }"
    "QScrollBar::sub-line:horizontal { subcontrol-position: left; }"
    "QScrollBar::left-arrow:horizontal, QScrollBar::right-arrow:horizontal { width: 4px;"
    " height: 4px; background: white; border: none; }";

} // namespace

QString ProtocolGradientBackground(int kind, const QColor& first, const QColor& second, int light,
                                   bool header)
{
    // Dividing by 100.0 keeps the fraction: 70 becomes "0.7", with a point in every locale, as
    // style sheets require.
    const QString stop = QString::number(light / 100.0, 'g');
    switch (kind) {
    case 0:
        return first.name();
    case 1:
        // y2:5 puts the gradient's end five box heights down. With a stop of 0.7 the box's lower
        // edge, at 0.2, is only about 29 percent of the way to the second colour.
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:5, stop: 0 %1, stop: %2 %3 )")
            .arg(first.name(), stop, second.name());
    case 2:
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:5, y2:0, stop: 0 %1, stop: %2 %3 )")
            .arg(first.name(), stop, second.name());
    case 3:
        return QStringLiteral("qradialgradient(cx: 0.5, cy: 0.5, fx: 0.5, fy: %1, radius: %2, "
                              "stop: 0 %3, stop: %4 %5)")
            .arg(header ? QStringLiteral("1") : QStringLiteral("0.5"),
                 header ? QStringLiteral("2") : QStringLiteral("1"), first.name(), stop,
                 second.name());
    default:
        return QString();
    }
}

// The pieces depend on each other in shape: the header and table round the top corners and the
// frame the bottom ones. A radius of 12 gives 12 for the frame, 13 for the header and 14 for the
// table.
ProtocolStyleSheets BuildProtocolStyleSheets(const ZMProtocolSettings& s)
{
    const FontParts text = fontParts(s.GetTextFont());
    const FontParts cells = fontParts(s.GetCellsTextFont());
    const QString body = ProtocolGradientBackground(
        s.GetGradient(), s.FillingColor(), s.GradientSecondColor(), s.GetLightPosition1(), false);
    const QString head =
        ProtocolGradientBackground(s.GetHeadGradient(), s.HeaderColor(),
                                   s.HeadGradientSecondColor(), s.GetLightPosition2(), true);
    const QString grid = s.GridColor().name();
    const QString gridWidth = s.Grid() ? QStringLiteral("1") : QStringLiteral("0");
    const QString radius = QString::number(s.BorderRadius());
    const QString textColour = s.GetTextColor().name();
    ProtocolStyleSheets sheets;
    sheets.label = QStringLiteral("QLabel { ") + fontBlock(text) + QStringLiteral("color: ") +
                   textColour + QStringLiteral("; text-decoration: ") + text.decoration +
                   QStringLiteral(";}");
    // The arg() call binds to the literal just before it, not to the whole sum, so the colour text
    // in head is never searched for placeholders.
    sheets.frame = QStringLiteral(".QFrame {background-color: ") + head +
                   QStringLiteral("; border-bottom-left-radius: %1px; border-bottom-right-radius:"
                                  " %1px;border: %2 solid ")
                       .arg(radius, gridWidth) +
                   grid + QStringLiteral(";}");
    sheets.header =
        QStringLiteral("QHeaderView { position: absolute; margin-right: 0px; subcontrol-origin: "
                       "border; background-color: ") +
        head +
        QStringLiteral("; border-top-left-radius: %1; border-top-right-radius: %1;} "
                       "QHeaderView::section { background-color: rgba(0, 0, 0, 0); ")
            .arg(s.BorderRadius() + 1) +
        fontBlock(text) + QStringLiteral("color: ") + textColour +
        QStringLiteral("; text-decoration: ") + text.decoration + QStringLiteral(";}");
    // Item text is made fully transparent, so the cell texts drawn by the style do not show; the
    // cells' text colour setting is not read here. The last rule is left open on purpose of
    // kScrollBars, which closes it.
    sheets.table =
        QStringLiteral("QTableView { gridline-color: ") + grid +
        QStringLiteral("; border: %1 solid ").arg(gridWidth) + grid +
        QStringLiteral("; background-color: ") + body +
        QStringLiteral(";  border-top-left-radius: %1; border-top-right-radius: %1;; ")
            .arg(s.BorderRadius() + 2) +
        fontBlock(cells) + QStringLiteral(" text-decoration: ") + cells.decoration +
        QStringLiteral("; }QTableView::item { color: rgba(0, 0, 0, 0); padding: 0px; border: "
                       "0px;  }QTableView::item:hover {background: rgba(0, 0, 0, 0);}"
                       "QTableView::item:selected {background-color: ") +
        s.SelectedRowColor().name() + QStringLiteral("; opacity: 0.5; border-color: ") + grid +
        QLatin1String(kScrollBars);
    return sheets;
}
