/*
 * Draws and edits the value cells of two tabs through one shared class. Painting and editing start
 * by turning the index into a Cell through cellOf, which each tab's delegate answers from its own
 * model; the tab flag settles the few remaining differences. An edit runs from createEditor
 * through setEditorData and updateEditorGeometry to setModelData, and the editor factory is given
 * the row's kind at each step that handles the value. The text passes through the model both ways,
 * so the model decides how it is stored.
 */
#include "zm_ide/widgets/zm_element_properties_rows_delegate.h"

#include "core/base/zm_core_categories_container.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/property_editors/zm_enumerated_editor_controls.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_editor_factory.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_items_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>

namespace {

bool lightTheme()
{
    return zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
}

// Text that is no whole number gives 0, so an empty or malformed coded value is shown as code 0,
// for instance "Not selected" for a layer.
int number(const std::string& value)
{
    return QString::fromStdString(value).toInt();
}

// Leaves a border one pixel wide unpainted on each side: a cell of 100 by 20 is filled over 98 by
// 18.
QRect shrunk(const QRect& r)
{
    return r.adjusted(1, 1, -1, -1);
}

Qt::PenStyle lineStyle(int n)
{
    switch (n) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    // Code 0 and codes outside 1 to 4 draw a solid line.
    default:
        return Qt::SolidLine;
    }
}

struct Fonts
{
    QFont main;
    QFont small;
};

Fonts fontsOf(const QStyleOptionViewItem& option)
{
    Fonts fonts{option.font, option.font};
    // Reduces the view's weight to two steps: 63 becomes 75, while 57 and below become 50.
    fonts.main.setWeight(option.font.weight() > 57 ? 75 : 50);
    fonts.main.setItalic(option.font.style() != QFont::StyleNormal);
    fonts.small.setPointSize(option.font.pointSize() - 2);
    fonts.small.setWeight(50);
    fonts.small.setItalic(true);
    return fonts;
}

} // namespace

ZMElementRowsDelegate::ZMElementRowsDelegate(bool itemsTab, QObject* parent)
    : QStyledItemDelegate(parent), m_bItemsTab(itemsTab)
{
}

QString ZMElementRowsDelegate::own(const char* text) const
{
    // The class name is that of the object at run time, so the same word is looked up under the
    // events or the items delegate's own translation context, not under the shared class as tr()
    // would do.
    return QCoreApplication::translate(metaObject()->className(), text);
}

QString ZMElementRowsDelegate::DisplayText(const std::string& kind, const std::string& value) const
{
    const int n = number(value);
    if (kind == "pass_type")
        return ZMPassTypeEditorControl::GetText(n);
    if (kind == "layer")
        return n != 0 ? QObject::tr("Layer %1").arg(n) : QObject::tr("Not selected");
    if (kind == "layer_action")
        return n == 0 ? own("Hide") : n == 1 ? own("Show") : own("Switch");
    if (kind == "category") {
        const ZMCoreCategoriesContainer* categories = ZMCoreCategoriesContainer::instance();
        // The stored text goes through GetValidId first, and its result is what gets translated.
        return categories->GetTranslate(categories->GetValidId(QString::fromStdString(value)));
    }
    // Codes other than 0 and 1 are shown as an error here, whereas layer_action above takes them
    // as "Switch".
    if (kind == "sound_loop")
        return n == 0 ? own("Once") : n == 1 ? own("Continuously") : own("Error");
    if (kind == "sound_file")
        return value == "none" ? QObject::tr("No") : QString::fromStdString(value);
    // In the events tab this kind falls through to the last line and shows its stored text.
    if (m_bItemsTab && kind == "chart_curve_type")
        return n == 1 ? QObject::tr("Spline") : QObject::tr("Line");
    return QString::fromStdString(value);
}

void ZMElementRowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const Cell cell = cellOf(index);
    const bool light = lightTheme();
    const QRect r = option.rect;
    painter->fillRect(shrunk(r),
                      light ? QApplication::palette().base().color() : QColor(30, 29, 35));
    // Title-like rows end here with the background alone. The return comes before painter->save(),
    // so that save and restore stay paired.
    if (!cell.valueRow)
        return;
    const Fonts fonts = fontsOf(option);
    const QColor textColour = light ? Qt::black : Qt::white;
    const int d = QFontMetrics(fonts.main).descent();
    const QPalette::ColorRole textRole = light ? QPalette::Text : QPalette::Light;
    const QColor inner = light ? QColor(250, 250, 250) : QColor(Qt::black);
    QStyle* style = QApplication::style();
    const bool enabled = option.state & QStyle::State_ReadOnly;
    // The painter is shared with the view's other cells; the pens, brushes, fonts and hints set
    // below must not leak into them.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(shrunk(r), inner);
    painter->setRenderHint(QPainter::Antialiasing, false);
    const auto drawText = [&](const QRect& box, const QFont& font, const QString& text,
                              QPalette::ColorRole role) {
        painter->setFont(font);
        // The text is shortened with the metrics of the font it is drawn in, so the small
        // placeholder and the main font each get the right cut for the box width.
        const QString elided =
            QFontMetrics(font).elidedText(text, option.textElideMode, box.width());
        style->drawItemText(painter, box, int(option.displayAlignment), option.palette, enabled,
                            elided, role);
    };
    // Must be tested before the general branch at the end, which would draw an empty text as a
    // blank cell. Text that is not empty goes to that branch.
    if (cell.kind == "text" && cell.value.empty()) {
        painter->setPen(QColor(Qt::gray));
        drawText(r.adjusted(2, 0, -2, 0), fonts.small,
                 cell.linkable ? tr("<enter message>") : tr("<enter text>"), QPalette::Mid);
    } else if (m_bItemsTab && cell.kind == "color") {
        painter->fillRect(shrunk(r), QColor(QString::fromStdString(cell.value)));
    } else if (m_bItemsTab && cell.kind == "border_style") {
        QPen pen(light ? Qt::black : Qt::white, 3, lineStyle(number(cell.value)), Qt::SquareCap,
                 Qt::BevelJoin);
        painter->setPen(pen);
        // The middle of the cell: with top 10 and bottom 29 the height is 20 and the line lies at
        // 20.
        const int ym = r.top() + (r.bottom() - r.top() + 1) / 2;
        painter->drawLine(r.left() + 5, ym, r.right() - 5, ym);
    } else if (cell.kind == "bool") {
        const bool on = cell.value == "true";
        // A square as high as the cell less the font's descent on each side. For a cell at 0,0
        // with bottom 19 and a descent of 3 it runs from 3,3 to 16,16, and the word after it
        // starts at x 20.
        const QRect box(QPoint(r.left() + d, r.top() + d),
                        QPoint(r.left() + (r.bottom() - r.top()) - d, r.bottom() - d));
        painter->setPen(QColor(4, 185, 127));
        painter->setBrush(on ? QBrush(QColor(4, 185, 127)) : QBrush(inner));
        painter->drawRect(box);
        painter->setPen(textColour);
        drawText(QRect(QPoint(box.right() + 4, r.top() + d), QPoint(r.right() - d, r.bottom() - d)),
                 fonts.main, on ? QObject::tr("Yes") : QObject::tr("No"), textRole);
    } else {
        // Also takes the colour and border style kinds in the events tab, where they appear as
        // their stored text.
        painter->setPen(textColour);
        drawText(r.adjusted(2, 0, -2, 0), fonts.main, DisplayText(cell.kind, cell.value), textRole);
    }
    painter->restore();
}

QWidget* ZMElementRowsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex& index) const
{
    // A row with an empty kind gets no editor, so the view opens nothing for it.
    const Cell cell = cellOf(index);
    if (cell.kind.empty())
        return nullptr;
    return ZMElementPropertiesEditorFactory::GetEditor(parent, cell.kind, this, true, {});
}

void ZMElementRowsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The editor is filled with the model's display text, not the stored value: a flag arrives as
    // the translated "Yes" or "No", the words setData of the model compares against.
    ZMElementPropertiesEditorFactory::SetEditorText(cellOf(index).kind, editor,
                                                    index.data(Qt::DisplayRole).toString());
}

void ZMElementRowsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const
{
    const std::string kind = cellOf(index).kind;
    // Either of these two tests ends the commit with the model unchanged. The refusal test comes
    // first, so it also runs for an editor that LeftUntouched would pass over.
    if (ZMElementPropertiesEditorFactory::TellsRefusal(kind, editor, index))
        return;
    if (ZMElementPropertiesEditorFactory::LeftUntouched(editor))
        return;
    const QString text = ZMElementPropertiesEditorFactory::GetEditorText(kind, editor);
    // The model compares, converts and reports the edit; this call's result is not needed, as an
    // unchanged text is simply turned down there.
    model->setData(index, QVariant(text), Qt::EditRole);
}

void ZMElementRowsDelegate::updateEditorGeometry(QWidget* editor,
                                                 const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
    const Cell cell = cellOf(index);
    const int line = QFontMetrics(option.font).lineSpacing();
    QRect r = option.rect;
    // With a line spacing of 16, the value "a\nb" counts as two lines and gets a height of 64. An
    // empty text keeps the cell's height unless that is below two lines, here 32.
    if (cell.kind == "text") {
        // A multi-line text opens over the rows below, with room for two more lines.
        const int lines = QString::fromStdString(cell.value).split(QLatin1Char('\n')).size();
        if (!cell.value.empty())
            r.setHeight(line * (lines + 2));
        else if (r.height() < 2 * line)
            r.setHeight(2 * line);
    } else if (!m_bItemsTab) {
        r.setHeight(line);
    }
    // Other kinds get one line's height in the events tab and the cell's own rectangle in the
    // items tab.
    editor->setGeometry(r);
}

ZMElementEventsDelegate::ZMElementEventsDelegate(QObject* parent)
    : ZMElementRowsDelegate(false, parent)
{
}

ZMElementRowsDelegate::Cell ZMElementEventsDelegate::cellOf(const QModelIndex& index) const
{
    // The index must come straight from the tab's model: one from a proxy model fails the cast and
    // ends in the assertion.
    const auto* model = qobject_cast<const ZMElementEventsModel*>(index.model());
    const ZMElementEventsModelItem* row = model ? model->GetRow(index) : nullptr;
    ZM_ASSERT(row);
    const ZMEventNodeType type = row->GetEventCategory();
    // The Cell holds its own strings, so it does not depend on the row's value staying as it is.
    return {row->GetEditor(), row->GetValue(), row->IsLinkable(),
            type == ZMEventNodeType::Parameter || type == ZMEventNodeType::Event_Parameter};
}

ZMElementItemsDelegate::ZMElementItemsDelegate(QObject* parent)
    : ZMElementRowsDelegate(true, parent)
{
}

ZMElementRowsDelegate::Cell ZMElementItemsDelegate::cellOf(const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ZMElementItemsModel*>(index.model());
    const ZMElementItemsModelItem* row = model ? model->GetRow(index) : nullptr;
    ZM_ASSERT(row);
    // A property row whose editor kind is "none" counts as no value row, so its cell shows the
    // background alone.
    return {row->GetEditor(), row->GetValue(), row->IsLinkable(),
            row->GetItemNodeType() == ZMItemNodeType::Item_Property && row->GetEditor() != "none"};
}
