/*
 * Paints the cells of a driver group table and opens, fills and commits their editors, guided by
 * one column description per table column. An edit runs through makeEditor, prepareEditor,
 * setEditorData and setModelData, and the column's editor kind decides the widget, so the widget
 * made for a kind must be the one the later steps cast to. Spin boxes carry their opening value in
 * a property, which lets a commit without a change pass unwritten. Dictionary names come from a
 * cache shared by painting, size hints and tooltips that lasts one turn of the event loop.
 */
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_delegate.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

using Column = ZMDriverDelegateColumn;

namespace {

constexpr char kLoaded[] = "zm_loaded";

int codingBase(CZMDataCoding coding)
{
    return coding == zmdcHex ? 16 : coding == zmdcBin ? 2 : 10;
}

QList<ZMElementType> elementTypes(const QList<int>& types)
{
    QList<ZMElementType> out;
    for (int type : types)
        out.append(static_cast<ZMElementType>(type));
    return out;
}

// The dictionaries of the project that holds the cell's row, found from the row itself: the
// editing context follows whatever the property sheet shows (a top-level folder leaves it
// empty), and the table is drawn and edited whatever that is.
QList<ZMCoreBaseElement*> dictionaries(const QModelIndex& cell, const QList<int>& types)
{
    // The index has to come straight from the table model: behind a proxy model the cast gives
    // null and no row element is found.
    const auto* model = qobject_cast<const ZMDriverTableGroupModel*>(cell.model());
    ZMCoreBaseElement* row = model ? model->RowElement(cell.row()) : nullptr;
    ZMCoreBaseElement* objects =
        ZMCoreConfigContainer::instance()->ProjectFolder(row, ZMElementType::Objects);
    return objects ? ZMCoreConfigContainer::GetNeededElements(objects, elementTypes(types))
                   : QList<ZMCoreBaseElement*>();
}

// Wider than the list a single column may offer, so that a stored number outside the offer still
// gets its name when painted.
const QList<int> kAllDictionaries = {24, 25, 26, 27, 28};

} // namespace

namespace zm_driver_delegates {

// The position of a name is the code stored in the cell: entry 0 is what the Modbus rules test as
// an input. Reordering the list would change the meaning of stored values.
QStringList DirectionNames()
{
    return {QStringLiteral("Input"), QStringLiteral("Output"), QStringLiteral("Input/Output")};
}

// Position is the stored code here too: code 2, "Analog", is what the borders rules of the
// delegates look for.
QStringList FormatNames()
{
    return {QStringLiteral("Discrete (16)"), QStringLiteral("Discrete (32)"),
            QStringLiteral("Analog")};
}

QStringList ExecuteNames()
{
    return {QStringLiteral("On change"), QStringLiteral("Always")};
}

// Reads the shown value of another cell in the same row; an index without a model gives an invalid
// QVariant, which converts to 0 or an empty text in the callers' tests.
QVariant Cell(const QModelIndex& index, int column)
{
    return index.model() ? index.model()->data(index.siblingAtColumn(column), Qt::DisplayRole)
                         : QVariant();
}

ZMDriverDelegateColumn RowRanged(ZMDriverDelegateColumn::Editor editor,
                                 const zm_settings::FieldRow* row)
{
    // A lookup by key may find no row, so the row and its range are asserted before the
    // dereference.
    ZM_ASSERT(row != nullptr && row->HasRange());
    return {editor, ZMDriverDelegateColumn::Paint::Text, {}, row->Lowest(), row->Highest()};
}

} // namespace zm_driver_delegates

ZMDriverTableGroupDelegate::ZMDriverTableGroupDelegate(std::vector<Column> columns, QObject* parent)
    : QStyledItemDelegate(parent), m_Columns(std::move(columns))
{
}

const Column* ZMDriverTableGroupDelegate::column(const QModelIndex& index) const
{
    // Null stands for an unknown cell, and the callers test for it: paint falls back to the base
    // class and makeEditor opens nothing. It also covers a model with more columns than were
    // described.
    if (index.row() < 0 || index.column() < 0 || !index.model() ||
        index.column() >= static_cast<int>(m_Columns.size()))
        return nullptr;
    return &m_Columns[static_cast<std::size_t>(index.column())];
}

bool ZMDriverTableGroupDelegate::isEditable(const Column& c, const QModelIndex& index) const
{
    // A column without a predicate can be edited in every row.
    return !c.editable || c.editable(index);
}

QString ZMDriverTableGroupDelegate::codeName(const Column& c, int code) const
{
    // An unknown code gives an empty text, and shownText then prints the number itself, so a
    // stored 7 in a three-name list appears as "7".
    if (code < 0 || code >= c.names.size())
        return QString();
    // metaObject() is virtual, so the translation context is the derived class's name, not that of
    // this base.
    return QCoreApplication::translate(metaObject()->className(),
                                       c.names[code].toUtf8().constData());
}

const QHash<qint32, QString>&
ZMDriverTableGroupDelegate::dictionaryPaths(const QModelIndex& cell) const
{
    // The cache is not keyed by cell: whichever cell asks first decides the project, so the rows
    // of one table must lie in one project.
    if (m_bPathsValid)
        return m_hPaths;
    m_hPaths.clear();
    for (ZMCoreBaseElement* dictionary : dictionaries(cell, kAllDictionaries)) {
        const QString path = dictionary->GetPath(ZMElementType::Message_Dictionaries);
        m_hPaths.insert(
            static_cast<qint32>(dictionary->GetID()),
            QCoreApplication::translate(metaObject()->className(), path.toUtf8().constData()));
    }
    // One lookup serves the paint pass (or tooltip) of this turn of the event loop.
    m_bPathsValid = true;
    // Having the delegate as context object cancels the pending call if the delegate is destroyed
    // first.
    QTimer::singleShot(0, this, [this]() { m_bPathsValid = false; });
    return m_hPaths;
}

QString ZMDriverTableGroupDelegate::DictionaryName(const QModelIndex& cell, qint64 id) const
{
    // The identifier is cut to 32 bits as in the cache's keys, and -1 and 0 both mean that no
    // dictionary is chosen.
    const auto key = static_cast<qint32>(id);
    if (key == -1 || key == 0)
        return tr("None");
    return dictionaryPaths(cell).value(key);
}

namespace {

QString checkWord(bool set)
{
    return set ? QObject::tr("Yes") : QObject::tr("No");
}

// A flag: a box of side height - 8 at 4 pixels inside the cell, filled when set, and "Yes" or
// "No" from the cell's left edge plus its height; greyed cells drawn over in grey.
void paintCheck(QPainter* painter, const QStyleOptionViewItem& opt, bool set, bool grey)
{
    // With a row 24 pixels high the box is 16 by 16 at offset 4 and the word starts 24 pixels in;
    // sizeHint counts on that same start.
    const int h = opt.rect.height();
    const QString label = checkWord(set);
    const QColor outline(4, 185, 127);
    const QRect box(opt.rect.left() + 4, opt.rect.top() + 4, h - 8, h - 8);
    const QRect text(opt.rect.left() + h, opt.rect.top(), opt.rect.width() - h, h);
    painter->save();
    painter->setPen(outline);
    painter->setBrush(QBrush(set ? outline : ZMResourcesCurrentTheme::GetCheckBoxFillColor()));
    painter->drawRect(box);
    painter->setPen(ZMResourcesCurrentTheme::GetCheckBoxTextColor());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, label);
    painter->restore();
    if (!grey)
        return;
    painter->setPen(Qt::gray);
    painter->setBrush(QBrush(Qt::gray));
    painter->drawRect(box);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, label);
}

} // namespace

// --- Painting

void ZMDriverTableGroupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected || (opt.state & QStyle::State_MouseOver)) {
        painter->save();
        painter->setPen(Qt::NoPen);
        const QBrush fill =
            selected ? QBrush(opt.palette.brush(QPalette::Current, QPalette::Highlight).color())
                     : QBrush(QColor(QStringLiteral("#808000")));
        painter->fillRect(opt.rect, fill);
        painter->restore();
        // The highlight is already drawn, so the flags are cleared to keep the base class from
        // painting its own selection over it.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    }
    opt.state &= ~QStyle::State_HasFocus;

    const Column* c = column(index);
    if (!c || c->paint == Column::Paint::Text) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    // Grey marks a cell whose rule forbids editing, unless the column opted out through greyed.
    const bool grey = c->greyed && !isEditable(*c, index);
    if (c->paint == Column::Paint::Check) {
        paintCheck(painter, opt, index.data(Qt::DisplayRole).toString() == QLatin1String("true"),
                   grey);
        return;
    }
    painter->save();
    painter->setPen(grey ? QColor(Qt::gray) : ZMResourcesCurrentTheme::GetTextColor());
    // A column narrower than its text (the engineer's width) shows where the text goes on.
    const QRect text = opt.rect.adjusted(kTextIndent, 0, 0, 0);
    painter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(opt.font).elidedText(shownText(*c, index), Qt::ElideRight, text.width()));
    painter->restore();
}

QString ZMDriverTableGroupDelegate::shownText(const Column& c, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (c.paint == Column::Paint::Check)
        return checkWord(value.toString() == QLatin1String("true"));
    QString text;
    if (c.paint == Column::Paint::List) {
        const int code = value.toInt();
        text = codeName(c, code);
        if (text.isEmpty())
            text = QString::number(code);
    } else if (c.paint == Column::Paint::Dictionary) {
        const qint64 id = value.toLongLong();
        text = DictionaryName(index, id);
        if (text.isEmpty())
            text = QString::number(static_cast<qint32>(id));
    } else {
        text = value.toString();
    }
    return text;
}

// The cells drawn here are as wide as what they show (a name, a path, a box and its word), so
// that a column sized to its contents shows them whole: the base class would measure the code.
QSize ZMDriverTableGroupDelegate::sizeHint(const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const Column* c = column(index);
    if (!c || c->paint == Column::Paint::Text)
        return size;
    const QFontMetrics metrics(option.font);
    int lead = kTextIndent;
    if (c->paint == Column::Paint::Check) {
        // The box is as high as the row, and its word starts a row's height in.
        const auto* view = qobject_cast<const QTableView*>(option.widget);
        // Without a table view in the option, the base class's height stands in for the row
        // height.
        lead = view ? view->rowHeight(index.row()) : size.height();
    }
    // The base width stays as a floor. For a flag in a row 24 pixels high whose word is 20 wide,
    // the result is at least 44 plus kTextIndent.
    size.setWidth(std::max(size.width(),
                           lead + metrics.horizontalAdvance(shownText(*c, index)) + kTextIndent));
    return size;
}

// --- Editors

void ZMDriverTableGroupDelegate::fillDictionaries(ZMComboBox* box, const QModelIndex& cell,
                                                  const QList<int>& types) const
{
    const QSignalBlocker block(box);
    box->clear();
    // "None" carries -1, the value committed when it is chosen, and being first it is also the
    // fallback entry of setEditorData.
    box->addItem(tr("None"), QVariant(qlonglong(-1)));
    for (ZMCoreBaseElement* dictionary : dictionaries(cell, types))
        box->addItem(dictionary->GetPath(ZMElementType::Message_Dictionaries),
                     QVariant(qlonglong(dictionary->GetID())));
}

QWidget* ZMDriverTableGroupDelegate::createEditor(QWidget* parent,
                                                  const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const
{
    // Subclasses adjust the finished widget through prepareEditor, which runs before setEditorData
    // loads the value.
    QWidget* editor = makeEditor(parent, option, index);
    if (editor)
        prepareEditor(editor, index);
    return editor;
}

QWidget* ZMDriverTableGroupDelegate::makeEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const
{
    const Column* c = column(index);
    if (!c || c->editor == Column::Editor::None || !isEditable(*c, index))
        return nullptr;
    // Lets one choice finish the edit. The type of the signal source is deduced from the argument,
    // so the combo box and the flag control need no common base that declares onCommitAndClose.
    auto commitOnChoice = [this](QWidget* editor, auto* signalSource) {
        connect(
            signalSource, &std::remove_pointer_t<decltype(signalSource)>::onCommitAndClose, this,
            [this, editor]() {
                // createEditor is const while the signals are not, hence the cast. The commit must
                // come before the close, since closing hands the editor over for deletion.
                auto* self = const_cast<ZMDriverTableGroupDelegate*>(this);
                emit self->commitData(editor);
                emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            },
            Qt::DirectConnection);
    };
    switch (c->editor) {
    case Column::Editor::Name:
    case Column::Editor::Text:
        return new ZMLineEdit(parent);
    case Column::Editor::Choice:
    case Column::Editor::Words: {
        auto* box = new ZMComboBox(parent);
        // Choice entries are translated because only their position is stored; Words entries stay
        // as they are because setModelData stores the text itself.
        for (const QString& name : c->names)
            box->addItem(c->editor == Column::Editor::Choice
                             ? QCoreApplication::translate(metaObject()->className(),
                                                           name.toUtf8().constData())
                             : name);
        commitOnChoice(box, box);
        return box;
    }
    case Column::Editor::Coded:
    case Column::Editor::Whole: {
        auto* spin = new ZMSpinBox(parent);
        // Refusals are told at the commit (refused).
        spin->KeepTypedNumbers();
        // Limits are converted to int, so a Coded or Whole column has to declare a range that int
        // can hold.
        spin->setRange(static_cast<int>(c->minimum), static_cast<int>(c->maximum));
        if (c->editor == Column::Editor::Coded)
            spin->setDisplayIntegerBase(codingBase(m_Coding));
        return spin;
    }
    case Column::Editor::Real: {
        auto* spin = new ZMDoubleSpinBox(parent);
        spin->KeepTypedNumbers();
        spin->setDecimals(c->decimals);
        spin->setRange(c->minimum, c->maximum);
        return spin;
    }
    case Column::Editor::Dictionary: {
        auto* box = new ZMComboBox(parent);
        fillDictionaries(box, index, c->dictionaryTypes);
        commitOnChoice(box, box);
        return box;
    }
    case Column::Editor::Flag: {
        auto* flag = new ZMBoolEditorControl(parent);
        commitOnChoice(flag, flag);
        return flag;
    }
    case Column::Editor::None:
        break;
    }
    return nullptr;
}

void ZMDriverTableGroupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const Column* c = column(index);
    if (!c)
        return;
    const QVariant value = index.data(Qt::DisplayRole);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
    } else if (auto* flag = qobject_cast<ZMBoolEditorControl*>(editor)) {
        flag->SetNativeValue(value.toString());
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (c->editor == Column::Editor::Dictionary) {
            // The search uses the 32-bit form; 0, or a number missing from this column's list, is
            // not found and opens on entry 0, "None".
            const int found =
                box->findData(QVariant(qlonglong(static_cast<qint32>(value.toLongLong()))));
            box->setCurrentIndex(found >= 0 ? found : 0);
        } else if (c->editor == Column::Editor::Words) {
            box->setCurrentText(value.toString());
        } else {
            box->setCurrentIndex(value.toInt());
        }
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        const auto* model = qobject_cast<const ZMDriverTableGroupModel*>(index.model());
        const ZMDriverGroupColumn* modelColumn =
            model ? &model->Columns()[static_cast<std::size_t>(index.column())] : nullptr;
        ZMCoreBaseElement* element = model ? model->RowElement(index.row()) : nullptr;
        qint64 number = 0;
        if (modelColumn && modelColumn->number && element) {
            // The stored number, whatever base the table shows it in.
            number = static_cast<qint64>(modelColumn->number(element));
        } else {
            bool ok = false;
            // With no number function, the shown text is read back in the table's base and wrapped
            // to 32 bits: "FFFFFFFF" in hexadecimal becomes -1. Text that cannot be read gives 0.
            number = value.toString().toLongLong(&ok, codingBase(m_Coding));
            number = ok ? static_cast<qint32>(number) : 0;
        }
        // A stored number past the cell's offer that a box can hold is shown as stored (the
        // box widens to it, as a page's does), never as the end of the offer.
        if (c->widensToStored && number >= std::numeric_limits<int>::min() &&
            number < spin->minimum())
            spin->setMinimum(static_cast<int>(number));
        // A stored address of 70000 in a column offering up to 65535 raises the maximum to 70000;
        // a number beyond int fails the first test and is clamped below.
        if (c->widensToStored && number <= std::numeric_limits<int>::max() &&
            number > spin->maximum())
            spin->setMaximum(static_cast<int>(number));
        spin->setValue(static_cast<int>(qBound<qint64>(spin->minimum(), number, spin->maximum())));
        // The box's value after clamping is kept, not the stored number. Where a column does not
        // widen, a stored 70000 opens as 65535, and comparing with 65535 at the commit leaves
        // 70000 in place when nothing was changed.
        spin->setProperty(kLoaded, spin->value());
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(editor)) {
        const auto* model = qobject_cast<const ZMDriverTableGroupModel*>(index.model());
        ZMCoreBaseElement* element = model ? model->RowElement(index.row()) : nullptr;
        const ZMDriverGroupColumn* modelColumn =
            model ? &model->Columns()[static_cast<std::size_t>(index.column())] : nullptr;
        double number = value.toString().toDouble();
        if (modelColumn && modelColumn->number && element)
            number = modelColumn->number(element);
        real->setValue(number);
        // The value is read back because the box rounds to its decimals: with four of them
        // 0.123456 loads as 0.1235, and an untouched editor then leaves the finer stored number
        // alone.
        real->setProperty(kLoaded, real->value());
    }
}

void ZMDriverTableGroupDelegate::writeName(QWidget* editor, QAbstractItemModel* model,
                                           const QModelIndex& index) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text();
    const QVariant current = model->data(index, Qt::DisplayRole);
    // An empty name is not reported as an error: the current one is written back. An unchanged
    // name takes the same way, before the search below could meet this row itself.
    if (text.isEmpty() || QVariant(text) == current) {
        model->setData(index, current, Qt::EditRole);
        return;
    }
    // The model of the Modbus table does not check names, so there this search is what keeps two
    // rows from sharing one.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->data(model->index(row, 0), Qt::DisplayRole).toString() == text) {
            QMessageBox::critical(
                editor, zm_ide::Settings::instance()->GetProgramTitle(),
                tr("Sorry, but item with that name \"%1\" already exists!").arg(text),
                QMessageBox::Ok);
            return;
        }
    }
    model->setData(index, text, Qt::EditRole);
}

void ZMDriverTableGroupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const
{
    const Column* c = column(index);
    if (!c)
        return;
    switch (c->editor) {
    case Column::Editor::Name:
        writeName(editor, model, index);
        return;
    case Column::Editor::Text:
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
        return;
    case Column::Editor::Words:
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
        // Runs after the write so that an override can read the new value from the model.
        afterWrite(model, index);
        return;
    case Column::Editor::Choice:
        model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
        return;
    case Column::Editor::Dictionary: {
        // A box with no current entry has invalid data and commits 0, which DictionaryName shows
        // as "None" just like -1.
        const QVariant id = static_cast<QComboBox*>(editor)->currentData(Qt::UserRole);
        model->setData(index, QVariant(id.isValid() ? id.toLongLong() : 0), Qt::EditRole);
        return;
    }
    case Column::Editor::Flag:
        model->setData(index, static_cast<ZMBoolEditorControl*>(editor)->GetNativeValue(),
                       Qt::EditRole);
        return;
    case Column::Editor::Coded:
    case Column::Editor::Whole: {
        auto* spin = static_cast<ZMSpinBox*>(editor);
        // The refusal is tested first: after rejected typing the box's value need not match its
        // text, so comparing or storing it would be meaningless.
        if (refused(spin, model, index))
            return;
        // An editor left as it was opened changes nothing (a stored text like "1.5" stays).
        if (spin->property(kLoaded).toInt() == spin->value())
            return;
        // A Value column keeps text, so the number goes in as decimal digits whatever base the box
        // shows: FF typed in hexadecimal is stored as "255".
        model->setData(index,
                       c->paint == Column::Paint::Value ? QVariant(QString::number(spin->value()))
                                                        : QVariant(spin->value()),
                       Qt::EditRole);
        return;
    }
    case Column::Editor::Real: {
        auto* spin = static_cast<ZMDoubleSpinBox*>(editor);
        if (refused(spin, model, index))
            return;
        if (spin->property(kLoaded).toDouble() == spin->value())
            return;
        // The text may carry the locale's decimal comma; realNumber in the column helpers accepts
        // both separators.
        model->setData(index, spin->text(), Qt::EditRole);
        return;
    }
    case Column::Editor::None:
        return;
    }
}

// A number the cell's box cannot take (past its range, "1e3", "0x1F" in decimal) is stored
// neither as typed nor as what its keys left on the way: the cell keeps its value and the status
// bar says why.
template <class Box>
bool ZMDriverTableGroupDelegate::refused(Box* box, QAbstractItemModel* model,
                                         const QModelIndex& index) const
{
    // A template serves both the whole-number and the real box without a common base; what it
    // needs is Refusal(), which is empty when the typed text is acceptable.
    const QString why = box->Refusal();
    if (why.isEmpty())
        return false;
    zm_drops::TellNumberRefusal(
        box, model->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString(), why,
        index.data(Qt::DisplayRole).toString());
    return true;
}

void ZMDriverTableGroupDelegate::updateEditorGeometry(QWidget* editor,
                                                      const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

// --- Tooltip

QString ZMDriverTableGroupDelegate::TooltipText(const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    QString text;
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        text = QString::number(static_cast<int>(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // Four significant digits keep the tip short: 1234.56 is shown as 1235.
        text = QString::number(static_cast<double>(value.toFloat()), 'g', 4);
        break;
    case QMetaType::QString:
        text = value.toString();
        break;
    default:
        break;
    }
    const Column* c = column(index);
    // For columns that store a code, the name replaces the number built above; an unknown code
    // leaves the tip empty.
    if (c && c->namedTooltip) {
        if (c->paint == Column::Paint::Dictionary)
            text = DictionaryName(index, value.toInt());
        else
            text = codeName(*c, value.toInt());
    }
    return text;
}

bool ZMDriverTableGroupDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option,
                                             const QModelIndex& index)
{
    if (event->type() == QEvent::MouseMove && index.row() >= 0 && index.column() >= 0 &&
        index.model()) {
        const QString text = TooltipText(index);
        const auto* move = static_cast<QMouseEvent*>(event);
        // A tip appears only when the text is wider than the cell, for example a 120-pixel path in
        // a 100-pixel column.
        if (QFontMetrics(option.font).horizontalAdvance(text) > option.rect.width()) {
            // Showing an empty text hides the present tip, so on entering another cell the next
            // call puts up a fresh one at the cursor.
            if (index.column() != m_iTipColumn || index.row() != m_iTipRow)
                QToolTip::showText(QPoint(), QString(), nullptr);
            QToolTip::showText(move->screenPos().toPoint(), text, nullptr);
        } else {
            QToolTip::showText(QPoint(), QString(), nullptr);
        }
        // Updated even when no tip is shown, so that coming back to a cell counts as a change of
        // cell.
        m_iTipColumn = index.column();
        m_iTipRow = index.row();
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
