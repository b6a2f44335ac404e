/*
 * Turns a cell index into a role (source, result or none) and lets the role, the shape and the
 * data dimensions decide how the cell is painted and edited. An edit runs from createEditor, which
 * picks the control, through setEditorData, which fills it with the shown text, to setModelData,
 * which writes the content back or refuses it with a message and leaves the model alone. The
 * dimensions come from the shared parameter tuple and are read again when editing starts. The same
 * class serves the default row, whose one editable cell is a result.
 */
#include "zm_ide/converters/zm_converters_table_delegate.h"

#include "zm_ide/converters/zm_converters_base_dialog.h"
#include "zm_ide/converters/zm_converters_text_forms.h"
#include "zm_ide/editor_base/zm_value_validators.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <limits>

using namespace zm_converters;

namespace {

const QColor kGreen(4, 185, 127);

// The range test relies on the enumerators from dtSINT to dtULINT being in order. BOOL, REAL and
// LREAL get controls of their own.
bool isLineDimension(CZMDataDimension dimension)
{
    return dimension == dtBIT || (dimension >= dtSINT && dimension <= dtULINT);
}

void paintHighlight(QPainter* painter, const QStyleOptionViewItem& option)
{
    if (!(option.state & (QStyle::State_Selected | QStyle::State_MouseOver)))
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    // Selection wins over hovering when a cell is in both states.
    painter->setBrush(option.state & QStyle::State_Selected
                          ? option.palette.color(QPalette::Highlight)
                          : QColor(QStringLiteral("#808000")));
    painter->drawRect(option.rect);
    painter->restore();
}

// The editor's request to be committed and closed, answered directly; the connection ends with
// the editor. An editor still open when its delegate goes (the view taken apart after it) asks
// on its way out: nobody is left to answer.
template <class Editor, class Signal>
Editor* withCommit(const ZMConvertersTableDelegate* delegate, Editor* editor, Signal signal)
{
    // The const_cast is needed because the editor factories are const while emitting a signal is
    // not. The editor, not the delegate, is the connection's context, hence the guarded pointer.
    const QPointer<ZMConvertersTableDelegate> self(
        const_cast<ZMConvertersTableDelegate*>(delegate));
    QObject::connect(
        editor, signal, editor,
        [self, editor] {
            if (!self)
                return;
            // Commit comes before close, because closing gives the editor up. The close follows
            // even when setModelData refuses the value, so the cell then shows its old content
            // again.
            emit self->commitData(editor);
            emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
        },
        Qt::DirectConnection);
    return editor;
}

} // namespace

ZMConvertersTableDelegate::ZMConvertersTableDelegate(const Shape& shape, paramsTuple_t& tuple,
                                                     QObject* parent)
    : ZMConvertersCodingDelegate(parent), m_Shape(shape), m_bDefaultRow(false), m_Tuple(tuple),
      m_Output(std::get<0>(tuple)), m_Input(std::get<1>(tuple))
{
}

// Only the result kind of this shape counts: CellOf answers for the default row before it looks at
// the layout. The flag is set in the body because a delegating constructor cannot initialise
// members itself.
ZMConvertersTableDelegate::ZMConvertersTableDelegate(Result result, paramsTuple_t& tuple,
                                                     QObject* parent)
    : ZMConvertersTableDelegate(
          Shape{Layout::Values, result, ZMProcessing::Values, "QObject", true, false, false}, tuple,
          parent)
{
    m_bDefaultRow = true;
}

ZMConvertersTableDelegate::Cell ZMConvertersTableDelegate::CellOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return Cell::None;
    const int row = index.row();
    const int column = index.column();
    if (m_bDefaultRow)
        return row == 0 && column == 0 ? Cell::Result : Cell::None;
    switch (m_Shape.layout) {
    case Layout::Single:
        // A single condition uses column 1 of rows 0 to 2: the compared value first, then the two
        // results. Its other cells have no role and cannot be edited.
        if (column != 1 || row > 2)
            return Cell::None;
        return row == 0 ? Cell::Source : Cell::Result;
    case Layout::Ranges:
        return column < 2 ? Cell::Source : column == 2 ? Cell::Result : Cell::None;
    case Layout::Values:
    case Layout::Masks:
        break;
    }
    return column == 0 ? Cell::Source : column == 1 ? Cell::Result : Cell::None;
}

// Cell::None would also yield the output dimension, so callers rule it out first.
CZMDataDimension ZMConvertersTableDelegate::dimensionOf(Cell cell) const
{
    return cell == Cell::Source ? m_Input : m_Output;
}

QWidget* ZMConvertersTableDelegate::createNumberEditor(QWidget* parent, CZMDataDimension dimension,
                                                       bool fromZero) const
{
    if (isLineDimension(dimension)) {
        auto* line = new ZMLineEdit(parent);
        // A decimal number gets no validator: one of 32 bits would leave a UDINT, LINT or ULINT
        // key beyond its range uncommitted without a word (the dialog has no status bar). The
        // commit judges the text against the cell's type and refuses it with the reason.
        if (m_Coding == zmdcHex)
            line->setValidator(new ZMHexValidator(line));
        else if (m_Coding == zmdcBin)
            line->setValidator(new ZMBinValidator(line));
        // No withCommit is needed here: the view installs the delegate as the editor's event
        // filter, and the standard delegate commits a line edit on Enter, Tab or loss of focus.
        return line;
    }
    if (dimension == dtBOOL)
        return withCommit(this, new ZMBoolEditorControl(parent),
                          &ZMBoolEditorControl::onCommitAndClose);
    ZMFloatingEditorBase* editor = nullptr;
    if (dimension == dtREAL && fromZero)
        editor = new ZMRealEditorControl(0.0F, std::numeric_limits<float>::max(), 4, parent);
    else if (dimension == dtREAL)
        editor = new ZMRealEditorControl(parent);
    else if (dimension == dtLREAL && fromZero)
        editor = new ZMLrealEditorControl(0.0, std::numeric_limits<double>::max(), 4, parent);
    else if (dimension == dtLREAL)
        editor = new ZMLrealEditorControl(parent);
    // A dimension that no branch handles yields null, and the view then opens no editor.
    if (editor)
        withCommit(this, editor, &ZMFloatingEditorBase::onCommitAndClose);
    return editor;
}

QWidget* ZMConvertersTableDelegate::createEditor(QWidget* parent,
                                                 const QStyleOptionViewItem& /*option*/,
                                                 const QModelIndex& index) const
{
    const Cell cell = CellOf(index);
    if (cell == Cell::None)
        return nullptr;
    // The tuple may have changed since construction, and dimensionOf reads these members below.
    // The default row refreshes them in setEditorData.
    if (!m_bDefaultRow) {
        m_Output = std::get<0>(m_Tuple);
        m_Input = std::get<1>(m_Tuple);
    }
    // The result kind is tested before the dimension: colours and texts have their own controls,
    // and only plain values go on to the number editors.
    if (cell == Cell::Result && m_Shape.result == Result::Color) {
        return withCommit(this, new ZMColorEditorControl(parent),
                          &ZMColorEditorControl::onCommitAndClose);
    }
    if (cell == Cell::Result && m_Shape.result == Result::Text) {
        return withCommit(this, new ZMLongTextEditorControl(parent),
                          &ZMLongTextEditorControl::onCommitAndClose);
    }
    // The limit to zero and above concerns the keys of a mask table whose shape asks for it; a
    // result in the same table is edited without it.
    const bool fromZero =
        cell == Cell::Source && m_Shape.layout == Layout::Masks && m_Shape.maskRealsFromZero;
    return createNumberEditor(parent, dimensionOf(cell), fromZero);
}

void ZMConvertersTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const Cell cell = CellOf(index);
    if (cell == Cell::None || !editor)
        return;
    if (m_bDefaultRow) {
        m_Output = std::get<0>(m_Tuple);
        m_Input = std::get<1>(m_Tuple);
    }
    // The editor starts from the text as shown, in the page's coding. storedNumber later compares
    // with this same text to recognise an untouched cell.
    const QString text = index.model()->data(index, Qt::DisplayRole).toString();
    if (auto* colour = qobject_cast<ZMColorEditorControl*>(editor))
        colour->SetValue(text, true);
    else if (auto* longText = qobject_cast<ZMLongTextEditorControl*>(editor))
        longText->SetValue(Unescape(text));
    else if (auto* flag = qobject_cast<ZMBoolEditorControl*>(editor))
        flag->SetNativeValue(text);
    else if (auto* real = qobject_cast<ZMRealEditorControl*>(editor))
        real->SetValue(text);
    else if (auto* lreal = qobject_cast<ZMLrealEditorControl*>(editor))
        lreal->SetValue(text);
    else if (auto* line = qobject_cast<ZMLineEdit*>(editor))
        line->SetText(text);
}

void ZMConvertersTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                             const QModelIndex& index) const
{
    const Cell cell = CellOf(index);
    if (cell == Cell::None || !editor || !model)
        return;
    // Each branch below either fills this text or returns, so a refusal leaves the model as it
    // was.
    QString text;
    if (auto* colour = qobject_cast<ZMColorEditorControl*>(editor)) {
        text = colour->GetValue();
    } else if (auto* longText = qobject_cast<ZMLongTextEditorControl*>(editor)) {
        // The table text has no escape for "=": such an output could not be read back.
        if (longText->GetValue().contains(QLatin1Char('='))) {
            ZMConvertersBaseDialog::TellRefusal(
                QObject::tr("The text \"%1\" holds \"=\", which a converter table cannot keep; "
                            "the cell keeps its text.")
                    .arg(longText->GetValue()));
            return;
        }
        text = Escape(longText->GetValue());
    } else if (auto* flag = qobject_cast<ZMBoolEditorControl*>(editor)) {
        text = flag->GetNativeValue();
    } else if (auto* floating = qobject_cast<ZMFloatingEditorBase*>(editor)) {
        // A number the box could not hold (more decimals than it takes, out of its range) left
        // the box at its last value: that is not what was typed.
        if (const QString why = floating->Refusal(); !why.isEmpty()) {
            ZMConvertersBaseDialog::TellRefusal(
                QObject::tr("%1; the cell keeps its value.").arg(why));
            return;
        }
        text = floating->GetValue();
    } else if (auto* line = qobject_cast<ZMLineEdit*>(editor)) {
        if (!storedNumber(line, cell, index, &text))
            return;
    } else {
        return;
    }
    model->setData(index, QVariant(text), Qt::EditRole);
}

bool ZMConvertersTableDelegate::storedNumber(const QLineEdit* line, Cell cell,
                                             const QModelIndex& index, QString* stored) const
{
    const QString typed = line->text();
    const CZMDataDimension dimension = dimensionOf(cell);
    // Conversion is tried first, so an untouched cell whose text converts is simply written again.
    // Of the texts that fail, an unchanged one is dropped silently and others are refused with a
    // message.
    if (TypedToStored(typed, dimension, m_Coding, stored))
        return true;
    // A cell left as it was shown is no edit, even when it showed nothing.
    if (typed == index.data(Qt::DisplayRole).toString())
        return false;
    // Clearing a cell that showed 5 leads here; leaving an empty cell empty was settled by the
    // comparison above.
    if (typed.isEmpty()) {
        ZMConvertersBaseDialog::TellRefusal(
            QObject::tr("An empty text is no number; the cell keeps its value."));
    } else if (const QString why = zm_value_validators::NotANumber(typed, line->validator());
               !why.isEmpty()) {
        ZMConvertersBaseDialog::TellRefusal(why);
    } else {
        // The text has the form of a number but lies outside the type, such as decimal 300 in a
        // SINT cell, which holds -128 to 127.
        ZMConvertersBaseDialog::TellRefusal(
            QObject::tr("The value \"%1\" does not fit the data type %2.")
                .arg(typed, ZMConvertersBaseDialog::DimensionName(dimension)));
    }
    return false;
}

void ZMConvertersTableDelegate::updateEditorGeometry(QWidget* editor,
                                                     const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
    auto* longText = qobject_cast<ZMLongTextEditorControl*>(editor);
    if (longText && m_Shape.layout == Layout::Single && !m_bDefaultRow) {
        // The true and false texts of a single condition may run over several lines: the
        // editor grows below the cell to show them, five lines at least.
        longText->SetVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        const int line = option.fontMetrics.lineSpacing();
        const QString text = longText->GetValue();
        // Two spare lines are added to the text's own. With a line spacing of 16, a text of five
        // lines has four breaks and gets (4 + 1 + 2) * 16 = 112 pixels; one of two lines would get
        // 64 and is raised to the minimum of 80.
        const int wanted =
            text.isEmpty() ? option.rect.height() : (text.count(QLatin1Char('\n')) + 1 + 2) * line;
        QRect r = option.rect;
        r.setHeight(std::max(wanted, 5 * line));
        editor->setGeometry(r);
        return;
    }
    // Elsewhere the text editor keeps to its cell, where scroll bars would cover much of the
    // little room there is.
    if (longText) {
        longText->SetVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        longText->SetHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

void ZMConvertersTableDelegate::paintFlag(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QString& text) const
{
    painter->save();
    paintHighlight(painter, option);
    // A text other than "true", an empty one included, is drawn as No.
    const bool on = text == QLatin1String("true");
    // The value-list text page keeps its historical black box for "No"; every other page fills
    // it with the theme's colour.
    const bool blackNo = m_Shape.result == Result::Text && m_Shape.layout == Layout::Values;
    const QColor fill =
        on ? kGreen
           : (blackNo ? QColor(Qt::black) : ZMResourcesCurrentTheme::GetCheckBoxFillColor());
    const QRect& r = option.rect;
    // The width is derived from the height to make the box square. QRect's bottom is inclusive: a
    // cell at 0,0 that is 24 high has bottom 23, so the box runs from 4 to 19 both ways, and the
    // label starts at 24.
    const QRect box(QPoint(r.left() + 4, r.top() + 4),
                    QPoint(r.left() + (r.bottom() - r.top()) - 4, r.bottom() - 4));
    painter->setPen(kGreen);
    painter->setBrush(QBrush(fill));
    painter->drawRect(box);
    QRect label = r;
    label.setLeft(r.left() + r.height());
    painter->setPen(ZMResourcesCurrentTheme::GetCheckBoxTextColor());
    painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      on ? QObject::tr("Yes") : QObject::tr("No"));
    painter->restore();
}

void ZMConvertersTableDelegate::paintText(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QString& text) const
{
    paintHighlight(painter, option);
    painter->save();
    painter->setPen(ZMResourcesCurrentTheme::GetCheckBoxTextColor());
    QRect r = option.rect.adjusted(4, 0, 0, 0);
    // Unescaping comes before eliding, so the width is measured on the text as shown and the cut
    // cannot split an escape.
    const QString shown =
        option.fontMetrics.elidedText(Unescape(text), option.textElideMode, r.width());
    // NoRole makes the style draw with the pen set above; a palette role would replace it.
    QApplication::style()->drawItemText(painter, r, static_cast<int>(option.displayAlignment),
                                        option.palette, true, shown, QPalette::NoRole);
    painter->restore();
}

void ZMConvertersTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    Cell cell = CellOf(index);
    // Painting accepts more than CellOf: column 0 of the default row is drawn as a result in any
    // row, though only row 0 can be edited.
    if (m_bDefaultRow && index.isValid() && index.column() == 0)
        cell = Cell::Result;
    const QString text = cell == Cell::None ? QString() : index.data(Qt::DisplayRole).toString();
    if (cell == Cell::Result && m_Shape.result == Result::Color) {
        paintHighlight(painter, option);
        QColor colour;
        colour.setNamedColor(text);
        painter->save();
        painter->setPen(Qt::NoPen);
        // A text that names no colour, an empty one included, gives a black swatch. The inset of 4
        // pixels leaves the highlight visible as a frame around it.
        painter->setBrush(colour.isValid() ? colour : QColor(Qt::black));
        painter->drawRect(option.rect.adjusted(4, 4, -4, -4));
        painter->restore();
        return;
    }
    if (cell == Cell::Result && m_Shape.result == Result::Text) {
        paintText(painter, option, text);
        return;
    }
    // Colour and text results are already handled, so this draws BOOL sources and the BOOL results
    // of value tables.
    if (cell != Cell::None && dimensionOf(cell) == dtBOOL) {
        paintFlag(painter, option, text);
        return;
    }
    // Numbers and cells without a role, such as column 0 of a single condition, keep the standard
    // painting.
    QStyledItemDelegate::paint(painter, option, index);
}
