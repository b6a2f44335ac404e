/*
 * Moves cell values between the dictionary model and the editors in its cells, and draws the
 * cells. For an edit the view calls createEditor, setEditorData and setModelData in turn; each
 * switches on the column, so the editor class made for a column must be the one the other two cast
 * to, or the value is silently not transferred. List editors start the last step themselves
 * through commitAndClose. Drawing takes its own path through paint and PaintedText, while
 * editorEvent remembers the last cell under the mouse to place tooltips.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_base_delegate.h"

#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"
#include "zm_ide/property_editors/zm_layer_category_editor_controls.h"
#include "zm_ide/property_editors/zm_select_file_editor_control.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using namespace zm_message_dictionary;

namespace {

QString TrQ(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// A default-constructed index has row and column -1 and no model, so it fails here before its data
// is read or written.
bool Usable(const QModelIndex& index)
{
    return index.row() >= 0 && index.column() >= 0 && index.model();
}

// Floating-point values get four significant digits: 12.3456 gives "12.35" and 123456.0 gives
// "1.235e+05". Types not listed give an empty text, which editorEvent treats as nothing to show.
QString TipText(const QVariant& value)
{
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 4);
    case QMetaType::QString:
        return value.toString();
    default:
        return QString();
    }
}

// A typed value that is no number in the table's coding keeps the old value: say so, and why.
// So does a value emptied, which is no number either.
void RefuseUnreadableValue(const QAbstractItemModel* model, const QModelIndex& index,
                           const QString& text)
{
    // The text is parsed again only to learn why the value was not stored. If it does read as a
    // number, the model had another reason, and no message about number format appears. The parsed
    // result itself is not used.
    const auto* table = qobject_cast<const ZMMessageDictionaryBaseModel*>(model);
    int unused = 0;
    if (!table || (!text.isEmpty() &&
                   ZMMessageDictionaryBaseModel::ParseValue(text, table->DataCoding(), &unused)))
        return;
    const char* coding = table->DataCoding() == zmdcHex   ? "hexadecimal"
                         : table->DataCoding() == zmdcBin ? "binary"
                                                          : "decimal";
    // The cell still holds its old value at this point, as setData was either refused or not
    // called.
    const QString kept = index.data(Qt::DisplayRole).toString();
    // The three-argument arg() fills all places in one pass. With chained calls, a typed "%3"
    // would itself be taken for a place marker and replaced by the kept value.
    QMessageBox::critical(
        nullptr, zm_ide::Settings::instance()->GetProgramTitle(),
        text.isEmpty()
            ? QCoreApplication::translate("ZMMessageDictionaryBaseDelegate",
                                          "An empty value is no number, so the value stays %1.")
                  .arg(kept)
            : QCoreApplication::translate("ZMMessageDictionaryBaseDelegate",
                                          "\"%1\" is not a %2 whole number of 32 bits, so the "
                                          "value stays %3.")
                  .arg(text, QCoreApplication::translate("ZMMessageDictionaryBaseDelegate", coding),
                       kept),
        QMessageBox::Ok);
}

// The control names its first entry "None", as the property sheet stores it; a dictionary row
// keeps the entry's own "none", the word new rows get and the runtime plays no sound for.
QString soundOf(const ZMSelectFileEditorControl& control)
{
    const QString value = control.GetValue();
    // Both tests are needed: a file further down the list whose name equals the translated "None"
    // keeps its own name, because its index is not 0.
    if (control.GetComboBox()->currentIndex() == 0 && value == QObject::tr("None"))
        return control.GetComboBox()->itemText(0);
    return value;
}

} // namespace

ZMMessageDictionaryBaseDelegate::ZMMessageDictionaryBaseDelegate(bool valueEditable,
                                                                 const char* context,
                                                                 QObject* parent)
    : QStyledItemDelegate(parent), m_bValueEditable(valueEditable), m_pContext(context)
{
}

// Each mode other than 0 reads as "Continuously", so a stored 7 is painted that way although
// setEditorData selects no entry for it.
QString ZMMessageDictionaryBaseDelegate::playbackText(int mode) const
{
    return QCoreApplication::translate(m_pContext, mode == 0 ? "Once" : "Continuously");
}

QString ZMMessageDictionaryBaseDelegate::PaintedText(const QModelIndex& index) const
{
    const QVariant shown = index.data(Qt::DisplayRole);
    switch (index.column()) {
    case kPlaybackColumn:
        return playbackText(shown.toInt());
    // Only the exact lower-case "true" counts as disabled; an empty cell or another spelling is
    // drawn as "No".
    case kDisabledColumn:
        return TrQ(shown.toString() == QLatin1String("true") ? "Yes" : "No");
    default:
        return shown.toString();
    }
}

void ZMMessageDictionaryBaseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    // Selection wins over hovering when a cell is both. The palette group follows the window: a
    // selected cell in an enabled but inactive window takes the Inactive highlight colour.
    const bool selected = option.state & QStyle::State_Selected;
    if (selected || (option.state & QStyle::State_MouseOver)) {
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Enabled
                ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
                : QPalette::Disabled;
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? option.palette.color(group, QPalette::Highlight)
                                   : QColor(QStringLiteral("#808000")));
        painter->drawRect(option.rect);
        painter->restore();
        // The background is already filled, so the flags are cleared to keep the base class from
        // painting its own over it. The base class then also draws the text of a selected cell in
        // the normal text colour.
        copy.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    }
    // This stands outside the block above because a cell can have the focus without being selected
    // or hovered.
    copy.state &= ~QStyle::State_HasFocus;
    const int column = index.column();
    // These columns return before the base class paints, so font, colour or alignment roles of the
    // model have no effect on them.
    if (column == kCategoryColumn || column == kPlaybackColumn || column == kDisabledColumn) {
        painter->drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          PaintedText(index));
        return;
    }
    QStyledItemDelegate::paint(painter, copy, index);
}

// The commit must come first: closing lets the view dispose of the editor, whose value
// setModelData still has to read. The const_cast is needed because the signals are not const,
// while createEditor, which connects to this method, is. NoHint keeps the view from opening a
// neighbouring cell.
void ZMMessageDictionaryBaseDelegate::commitAndClose(QWidget* editor) const
{
    auto* self = const_cast<ZMMessageDictionaryBaseDelegate*>(this);
    emit self->commitData(editor);
    emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// A null result means the cell cannot be edited. The group edit in the dictionary editor also
// calls this with a default option, just to see which kind of editor a cell gets, so making an
// editor must not change the model.
QWidget* ZMMessageDictionaryBaseDelegate::createEditor(QWidget* parent,
                                                       const QStyleOptionViewItem& option,
                                                       const QModelIndex& index) const
{
    switch (index.column()) {
    case kValueColumn:
        return m_bValueEditable ? new ZMLineEdit(parent) : nullptr;
    case kMessageColumn:
        return new ZMLineEdit(parent);
    case kCategoryColumn: {
        auto* editor = new ZMCategoryEditorControl(parent);
        // The captured editor pointer stays valid in the lambda, since the connection ends when
        // its sender, that same editor, is destroyed.
        connect(editor, &ZMCategoryEditorControl::onCommitAndClose, this,
                [this, editor]() { commitAndClose(editor); });
        return editor;
    }
    case kSoundColumn: {
        auto* editor = new ZMSelectFileEditorControl(parent);
        editor->setFilters({QStringLiteral("*.wav")});
        editor->setSearchDir(zm_ide::Settings::instance()->GetSoundsDirPath());
        connect(editor, &ZMSelectFileEditorControl::onCommitAndClose, this,
                [this, editor]() { commitAndClose(editor); });
        return editor;
    }
    case kPlaybackColumn:
    case kDisabledColumn: {
        auto* editor = new ZMComboBox(parent);
        // For playback the entry's index is the stored mode, so "Once" must stay entry 0 and
        // "Continuously" entry 1. The other list is matched by its text, so its order is free.
        if (index.column() == kPlaybackColumn)
            editor->addItems({playbackText(0), playbackText(1)});
        else
            editor->addItems({TrQ("Yes"), TrQ("No")});
        connect(editor, &ZMComboBox::onCommitAndClose, this,
                [this, editor]() { commitAndClose(editor); });
        return editor;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void ZMMessageDictionaryBaseDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (!Usable(index))
        return;
    const QVariant shown = index.data(Qt::DisplayRole);
    switch (index.column()) {
    case kValueColumn:
        if (auto* line = qobject_cast<ZMLineEdit*>(editor)) {
            line->setText(shown.toString());
            line->setFocus(Qt::OtherFocusReason);
        }
        return;
    case kMessageColumn:
        if (auto* line = qobject_cast<ZMLineEdit*>(editor))
            line->setText(shown.toString());
        return;
    case kCategoryColumn:
        // The row's stored id, not the text shown for it: an id the categories file lacks
        // shows as the normal category but stays the row's own.
        if (auto* control = qobject_cast<ZMCategoryEditorControl*>(editor))
            control->SetValue(index.data(Qt::EditRole).toString());
        return;
    case kSoundColumn:
        if (auto* control = qobject_cast<ZMSelectFileEditorControl*>(editor))
            control->SetValue(shown.toString());
        return;
    case kPlaybackColumn:
        // Index -1 leaves the box without a choice, which setModelData recognises and does not
        // store.
        if (auto* box = qobject_cast<ZMComboBox*>(editor))
            box->setCurrentIndex(shown.toInt() == 0 || shown.toInt() == 1 ? shown.toInt() : -1);
        return;
    case kDisabledColumn:
        if (auto* box = qobject_cast<ZMComboBox*>(editor))
            box->setCurrentText(TrQ(shown.toString() == QLatin1String("true") ? "Yes" : "No"));
        return;
    default:
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void ZMMessageDictionaryBaseDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                   const QModelIndex& index) const
{
    if (!Usable(index))
        return;
    switch (index.column()) {
    case kValueColumn:
        // The setData call in the condition below is what stores the value; its false result leads
        // to the message. Text of blanks alone counts as emptied and is reported with an empty
        // string, which selects the other wording.
        if (auto* line = qobject_cast<ZMLineEdit*>(editor)) {
            // An emptied value keeps the value it had, and says so.
            if (line->text().trimmed().isEmpty())
                RefuseUnreadableValue(model, index, QString());
            else if (!model->setData(index, line->text(), Qt::EditRole))
                RefuseUnreadableValue(model, index, line->text());
        }
        return;
    case kMessageColumn:
        if (auto* line = qobject_cast<ZMLineEdit*>(editor))
            model->setData(index, line->text(), Qt::EditRole);
        return;
    case kCategoryColumn:
        if (auto* control = qobject_cast<ZMCategoryEditorControl*>(editor))
            model->setData(index, control->GetValue(), Qt::EditRole);
        return;
    case kSoundColumn:
        if (auto* control = qobject_cast<ZMSelectFileEditorControl*>(editor))
            model->setData(index, soundOf(*control), Qt::EditRole);
        return;
    case kPlaybackColumn:
        // A stored mode that no entry stands for opens with nothing chosen; leaving the editor
        // then keeps that mode rather than storing a mode nobody picked.
        if (auto* box = qobject_cast<ZMComboBox*>(editor); box && box->currentIndex() >= 0)
            model->setData(index, QVariant(box->currentIndex()), Qt::EditRole);
        return;
    case kDisabledColumn:
        // The stored word is "true" or "false" in any language. The choice is recognised by its
        // shown text, so the entry and this comparison must both come from TrQ; a text other than
        // "Yes" stores "false".
        if (auto* box = qobject_cast<ZMComboBox*>(editor))
            model->setData(
                index,
                QStringLiteral("%1").arg(box->currentText() == TrQ("Yes") ? "true" : "false"),
                Qt::EditRole);
        return;
    default:
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void ZMMessageDictionaryBaseDelegate::updateEditorGeometry(QWidget* editor,
                                                           const QStyleOptionViewItem& option,
                                                           const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

// Shows the full text of a cell too narrow for it: 120 pixels of text in a 100 pixel cell get a
// tooltip, 80 pixels hide it. Without a pressed button, moves arrive only if the view tracks the
// mouse. The base class gets the event in either case.
bool ZMMessageDictionaryBaseDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                  const QStyleOptionViewItem& option,
                                                  const QModelIndex& index)
{
    if (event->type() == QEvent::MouseMove && Usable(index) && model) {
        const QString text = TipText(index.data(Qt::DisplayRole));
        const bool sameCell = index.column() == m_iTipColumn && index.row() == m_iTipRow;
        if (QFontMetrics(option.font).horizontalAdvance(text) > option.rect.width()) {
            // QToolTip does not move a tip whose text stays the same. Hiding it on entering
            // another cell lets the tip follow between two cells with equal long texts.
            if (!sameCell)
                QToolTip::showText(QPoint(), QString());
            const QPointF at = static_cast<QMouseEvent*>(event)->screenPos();
            QToolTip::showText(at.toPoint(), text);
        } else {
            QToolTip::showText(QPoint(), QString());
        }
        // Recorded even when no tip was shown; both start at -1, so the first cell entered counts
        // as a new one.
        m_iTipColumn = index.column();
        m_iTipRow = index.row();
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
