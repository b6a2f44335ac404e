/*
 * Hands ZMDriverTableGroupDelegate a list of column descriptions and replaces its editor in the
 * value column where a spin box cannot hold the number. The small predicates read other cells of
 * the same row through Cell, so whether a cell opens follows what the model shows at that moment.
 * For the value column, valueKind picks the editor in createEditor; setEditorData and setModelData
 * then recognise a line edit by its class and leave the spin boxes to the base class. The refusal
 * functions return an empty text for accepted input and fill stored with what the model receives.
 */
#include "zm_ide/editors/driver_groups/zm_driver_modbus_group_editor_delegate.h"

#include "core/settings/zm_driver_modbus_register_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStandardItemModel>

#include <cfloat>
#include <cmath>

using Column = ZMDriverDelegateColumn;
using Editor = ZMDriverDelegateColumn::Editor;
using Paint = ZMDriverDelegateColumn::Paint;
using zm_driver_delegates::Cell;

namespace {

bool isInputType(const QString& type)
{
    return type == QLatin1String("INPUT REGISTERS") || type == QLatin1String("DISCRETE INPUTS");
}

bool directionEditable(const QModelIndex& index)
{
    return !isInputType(Cell(index, 1).toString());
}

bool formatEditable(const QModelIndex& index)
{
    const QString type = Cell(index, 1).toString();
    return type != QLatin1String("COILS") && type != QLatin1String("DISCRETE INPUTS");
}

// Direction code 0 is the first entry of DirectionNames, "Input". A cell that does not convert to
// a number also gives 0 and so counts as an input.
bool notInput(const QModelIndex& index)
{
    return Cell(index, 3).toInt() != 0;
}

// Column 4 is the format, where 2 is the position of "Analog" in FormatNames, and column 8 is the
// processing flag, which arrives as the text "true". Moving a column in the table means changing
// these numbers too.
bool bordersEditable(const QModelIndex& index)
{
    return Cell(index, 4).toInt() == 2 && Cell(index, 8).toString() == QLatin1String("true");
}

bool borderDictionaryEditable(const QModelIndex& index)
{
    return bordersEditable(index) && Cell(index, 9).toString() == QLatin1String("true");
}

constexpr int kValueColumn = 11;
constexpr char kLoadedText[] = "zm_loaded_text";

// What a register's start value is, as the runtime starts it (ZMTagStartValue): a coil or a
// discrete input a bit; a register of the first format a 16-bit word, of the second a 32-bit one,
// of any other format a real.
enum class ValueKind
{
    Word16,
    Word32,
    Real,
    Bit
};

ValueKind valueKind(const QModelIndex& index)
{
    const QString type = Cell(index, 1).toString();
    // The type is tested before the format because a bit register may still carry a format code: a
    // coil with format 2 is a Bit, a holding register with format 2 a Real.
    if (type == QLatin1String("COILS") || type == QLatin1String("DISCRETE INPUTS"))
        return ValueKind::Bit;
    const int format = Cell(index, 4).toInt();
    return format == 0 ? ValueKind::Word16 : format == 1 ? ValueKind::Word32 : ValueKind::Real;
}

int codingBase(CZMDataCoding coding)
{
    return coding == zmdcHex ? 16 : coding == zmdcBin ? 2 : 10;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMDriverModbusGroupDelegate", text);
}

// Why text is no start value of a float register; empty when it is one, stored as typed.
QString realRefusal(const QString& text, QString* stored)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return tr("%1 is no number; write one such as 2.5, -12 or 1e3, with a point before the "
                  "fraction")
            .arg(text);
    if (std::fabs(number) > double(FLT_MAX))
        return tr("%1 is outside the range %2 to %3 of a float register")
            .arg(text, QString::number(-double(FLT_MAX), 'g', 9),
                 QString::number(double(FLT_MAX), 'g', 9));
    *stored = text;
    return QString();
}

// Why text, read in base, is no 32-bit word; empty when it is one, stored in decimal digits.
QString wordRefusal(int base, const QString& text, QString* stored)
{
    const qulonglong highest = 4294967295ULL;
    const QString range =
        tr("%1 is outside the range 0 to %2").arg(text, QString::number(highest, base).toUpper());
    const QString notRead = tr("%1 is not a number this field reads: it takes %2")
                                .arg(text, base == 16  ? tr("hexadecimal digits")
                                           : base == 2 ? tr("binary digits")
                                                       : tr("decimal digits"));
    // Zero typed with a minus sign is the zero it is.
    QString digits = text;
    bool ok = false;
    // "-0" becomes "0" and is accepted below; "-5" keeps its sign, since its digits are not zero,
    // and is refused as out of range.
    if (digits.startsWith(QLatin1Char('-')) && digits.mid(1).toULongLong(&ok, base) == 0 && ok)
        digits.remove(0, 1);
    if (digits.startsWith(QLatin1Char('+')))
        return notRead;
    const qulonglong number = digits.toULongLong(&ok, base);
    // The comma expression stores the decimal text and returns the empty refusal. In base 16, "FF"
    // reads as 255 and is stored as "255", while "1FFFFFFFF" reads as 8589934591, exceeds the
    // highest word and gets the range message.
    if (ok)
        return number > highest ? range : (*stored = QString::number(number), QString());
    bool negative = false;
    // Text that failed as unsigned but reads as signed can only be a negative number, so "-5" is
    // told about the range instead of being called unreadable.
    digits.toLongLong(&negative, base);
    if (negative)
        return range;
    bool real = false;
    digits.toDouble(&real);
    // Picks the more helpful message: in base 10 "2.5" is called not a whole number, while "1e3"
    // falls through to the message about digits, as does "2.5" in base 16.
    if (real && base == 10 && !digits.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return tr("%1 is not a whole number").arg(text);
    return notRead;
}

// Why typed is no start value of the kind, read in base; empty when it is one, with its stored
// text in stored. A bit and a 16-bit word have spin boxes of their own.
QString valueRefusal(ValueKind kind, int base, const QString& typed, QString* stored)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return zm_spin_text::EmptiedRefusal();
    return kind == ValueKind::Real ? realRefusal(text, stored) : wordRefusal(base, text, stored);
}

std::vector<Column> columns()
{
    using namespace zm_driver_delegates;
    const QStringList types = {QStringLiteral("COILS"), QStringLiteral("DISCRETE INPUTS"),
                               QStringLiteral("INPUT REGISTERS"),
                               QStringLiteral("HOLDING REGISTERS")};
    Column direction{Editor::Choice, Paint::List, DirectionNames()};
    direction.editable = directionEditable;
    direction.greyed = false;
    direction.namedTooltip = true;
    Column format{Editor::Choice, Paint::List, FormatNames()};
    format.editable = formatEditable;
    format.namedTooltip = true;
    Column dictionary{Editor::Dictionary, Paint::Dictionary};
    dictionary.dictionaryTypes = {24, 25, 26, 27};
    dictionary.namedTooltip = true;
    Column workAtStart{Editor::Flag, Paint::Check};
    workAtStart.editable = notInput;
    Column borders{Editor::Flag, Paint::Check};
    borders.editable = bordersEditable;
    Column borderDictionary{Editor::Dictionary, Paint::Dictionary};
    borderDictionary.dictionaryTypes = {28};
    borderDictionary.editable = borderDictionaryEditable;
    // The table offers the protocol's 16-bit addresses; one past them, which the register's page
    // takes, opens as stored.
    Column address =
        RowRanged(Editor::Coded, ZMDriverModbusRegisterSettings::Fields().Find("address"));
    address.maximum = 65535;
    address.widensToStored = true;
    // The range is that of a 16-bit word; createEditor narrows it to 0 and 1 for a bit register
    // and swaps the spin box for a line in the wider kinds.
    Column value{Editor::Coded, Paint::Value, {}, 0, 65535};
    value.editable = notInput;
    Column execute{Editor::Choice, Paint::List, ExecuteNames()};
    execute.editable = notInput;
    execute.namedTooltip = true;
    return {
        {Editor::Name, Paint::Text},
        {Editor::Words, Paint::Text, types},
        address,
        direction,
        format,
        dictionary,
        {Editor::Flag, Paint::Check},
        workAtStart,
        {Editor::Flag, Paint::Check},
        borders,
        borderDictionary,
        value,
        execute,
    };
}

} // namespace

ZMDriverModbusGroupDelegate::ZMDriverModbusGroupDelegate(QObject* parent)
    : ZMDriverTableGroupDelegate(columns(), parent)
{
}

// The base class calls this after committing a Words cell. The type is read back from the model,
// so the reset follows what was really stored: a holding register set to "INPUT REGISTERS" gets
// direction 0, after which notInput closes its start flag, value and execute cells. Choosing
// another type later does not bring the old direction back.
void ZMDriverModbusGroupDelegate::afterWrite(QAbstractItemModel* model,
                                             const QModelIndex& index) const
{
    if (index.column() == 1 && isInputType(model->data(index, Qt::DisplayRole).toString()))
        model->setData(index.siblingAtColumn(3), 0, Qt::EditRole);
}

void ZMDriverModbusGroupDelegate::prepareEditor(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    auto* entries = box ? qobject_cast<QStandardItemModel*>(box->model()) : nullptr;
    if (index.column() != 3 || !entries)
        return;
    for (int i = 1; i < entries->rowCount(); ++i) {
        entries->item(i)->setEnabled(true);
        entries->item(i)->setForeground(ZMResourcesCurrentTheme::GetTextColor());
    }
    box->setEnabled(true);
}

QWidget* ZMDriverModbusGroupDelegate::createEditor(QWidget* parent,
                                                   const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const
{
    QWidget* editor = ZMDriverTableGroupDelegate::createEditor(parent, option, index);
    if (!editor || index.column() != kValueColumn)
        return editor;
    switch (valueKind(index)) {
    case ValueKind::Word16:
        return editor;
    case ValueKind::Bit:
        static_cast<QSpinBox*>(editor)->setRange(0, 1);
        return editor;
    case ValueKind::Word32:
    case ValueKind::Real:
        break;
    }
    // The spin box holds no more than 32 signed bits: a line takes the wider kinds.
    delete editor;
    return new ZMLineEdit(parent);
}

void ZMDriverModbusGroupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (index.column() != kValueColumn || !line) {
        ZMDriverTableGroupDelegate::setEditorData(editor, index);
        return;
    }
    const QString stored = index.data(Qt::DisplayRole).toString();
    QString shown = stored;
    bool ok = false;
    const double number = stored.trimmed().toDouble(&ok);
    // Only a whole number within 32 bits is recoded: a stored "255" opens as "FF" in hexadecimal,
    // whereas "1.5" or "-1" opens as stored, so the user sees the text that is really there.
    if (valueKind(index) == ValueKind::Word32 && ok && number >= 0 && number <= 4294967295.0 &&
        number == std::trunc(number))
        shown = QString::number(qulonglong(number), codingBase(DataCoding())).toUpper();
    line->setText(shown);
    // The shown text is kept, not the stored one, because the commit compares it with the line's
    // text: "FF" against "FF", not against "255".
    line->setProperty(kLoadedText, shown);
}

void ZMDriverModbusGroupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                               const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (index.column() != kValueColumn || !line) {
        ZMDriverTableGroupDelegate::setModelData(editor, model, index);
        return;
    }
    // An editor left as it was opened changes nothing (a stored text it cannot read stays).
    if (line->text() == line->property(kLoadedText).toString())
        return;
    QString stored;
    // A 32-bit word is read in the table's current base and stored in decimal whatever that base
    // is: "1F" in hexadecimal becomes "31".
    const QString why =
        valueRefusal(valueKind(index), codingBase(DataCoding()), line->text(), &stored);
    if (!why.isEmpty()) {
        zm_drops::TellNumberRefusal(
            line, model->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString(),
            why, index.data(Qt::DisplayRole).toString());
        return;
    }
    model->setData(index, stored, Qt::EditRole);
}
