/*
 * Offers code templates in a popup list beside the caret and inserts the chosen one into the ST
 * text. The list reads its entries from a file, follows typing and the mouse, and reports the
 * outcome through two signals, one with the template's text and one for leaving without a choice.
 * The control connects both directly, so its handlers run inside the popup's own event functions;
 * that is why the popup is closed first and destroyed later.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_templates.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_project_file_reader.h"
#include "zm_common/files/zm_writable_folder.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include <boost/property_tree/ptree.hpp>

namespace {

const char kStyle[] =
    "QListWidget::Item{padding-top:2px; padding-bottom:2px; }"
    "QListWidget::item:selected{background:blue; color:white; }"
    "QListWidget::item:selected:!active{border-width:0px; background:lightgreen; }";

} // namespace

ZMCodeTemlatesFrame::ZMCodeTemlatesFrame(const QString& path, QWidget* parent)
    : QListWidget(parent), m_Path(path)
{
    setStyleSheet(QLatin1String(kStyle));
    // Without tracking, move events come only while a button is held, and the row under the mouse
    // wouldn't be selected.
    setMouseTracking(true);
    QFont bold = font();
    bold.setWeight(75);
    setFont(bold);
    LoadTemplates();
    if (count() > 0)
        setCurrentRow(0);
}

ZMCodeTemlatesFrame::~ZMCodeTemlatesFrame()
{
    // A popup destroyed under the mouse may get no leave event, and the override cursor would then
    // stay set for the whole application.
    if (m_bOverrideCursor)
        QApplication::restoreOverrideCursor();
}

void ZMCodeTemlatesFrame::LoadTemplates()
{
    clear();
    if (m_Path.isEmpty() || !QFile::exists(m_Path))
        return;
    namespace pt = boost::property_tree;
    try {
        // Through the reader's bounds: a file nested too deep, too long, or a pipe or a link at
        // the templates' name shows no templates instead of taking the editor down or hanging it.
        pt::ptree document;
        if (!ZMProjectFileReader::ParseXmlFile(m_Path, document))
            return;
        // A document without a templates node throws here and ends in the handler below.
        for (const auto& child : document.get_child("templates")) {
            if (child.first != "template")
                continue;
            const std::string name = child.second.get<std::string>("<xmlattr>.name", "");
            if (name.empty())
                continue;
            const std::string description =
                child.second.get<std::string>("<xmlattr>.description", "");
            QString text =
                QString::fromStdString(child.second.get<std::string>("<xmlattr>.text", ""));
            // The file writes a line break as ;r; so a;r;b becomes two lines.
            text.replace(QLatin1String(";r;"), QLatin1String("\n"));
            // The label shows name and description, as in FOR   (loop); the text to insert travels
            // in the item's user data.
            auto* item =
                new QListWidgetItem(QString::fromStdString(name + "   (" + description + ")"));
            item->setData(Qt::UserRole, text);
            addItem(item);
        }
    } catch (const std::exception&) {
        // A file that is not a templates document shows what was read before the failure.
    }
    sortItems(Qt::AscendingOrder);
}

// Selects the first row whose label contains the typed text, in any case and at any place, so a
// match in the description counts too. With no match, or an empty filter, the current row stays.
void ZMCodeTemlatesFrame::updateCompleter()
{
    if (m_Filter.isEmpty())
        return;
    for (int row = 0; row < count(); ++row) {
        const QString label = item(row)->text();
        if (label.size() >= m_Filter.size() && label.contains(m_Filter, Qt::CaseInsensitive)) {
            setCurrentRow(row);
            return;
        }
    }
}

void ZMCodeTemlatesFrame::ChooseCurrent()
{
    QListWidgetItem* current = currentItem();
    // With no row to choose, Return has to close the popup all the same.
    if (current)
        emit OnPressReturn(current->data(Qt::UserRole).toString());
    else
        emit OnPressEscape();
}

void ZMCodeTemlatesFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
}

// Printable keys build up the filter. The base class goes first because its own keyboard search
// may move the row; updateCompleter then has the last word when it finds a match. Updates are off
// meanwhile, so the step between isn't painted.
void ZMCodeTemlatesFrame::keyPressEvent(QKeyEvent* event)
{
    setUpdatesEnabled(false);
    switch (event->key()) {
    case Qt::Key_Escape:
        emit OnPressEscape();
        break;
    case Qt::Key_Return:
        ChooseCurrent();
        break;
    case Qt::Key_Backspace:
        QAbstractItemView::keyPressEvent(event);
        if (!m_Filter.isEmpty()) {
            m_Filter.chop(1);
            updateCompleter();
        }
        break;
    default:
        QAbstractItemView::keyPressEvent(event);
        if (!event->text().isEmpty()) {
            m_Filter += event->text();
            updateCompleter();
        }
        break;
    }
    setUpdatesEnabled(true);
    // An ignored key event would go on to the parent, which is the editor control.
    event->accept();
}

void ZMCodeTemlatesFrame::focusOutEvent(QFocusEvent* event)
{
    emit OnPressEscape();
    QListWidget::focusOutEvent(event);
}

void ZMCodeTemlatesFrame::enterEvent(QEvent* event)
{
    QListWidget::enterEvent(event);
    // Override cursors form a stack, so the flag keeps one restore for one set.
    if (!m_bOverrideCursor) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_bOverrideCursor = true;
    }
}

void ZMCodeTemlatesFrame::leaveEvent(QEvent* event)
{
    if (m_bOverrideCursor) {
        QApplication::restoreOverrideCursor();
        m_bOverrideCursor = false;
    }
    QListWidget::leaveEvent(event);
}

void ZMCodeTemlatesFrame::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    if (QListWidgetItem* under = itemAt(event->pos()))
        setCurrentItem(under);
}

void ZMCodeTemlatesFrame::mousePressEvent(QMouseEvent* event)
{
    // The base class makes the pressed row current before ChooseCurrent reads it.
    QListWidget::mousePressEvent(event);
    if (!itemAt(event->pos()))
        emit OnPressEscape();
    else
        ChooseCurrent();
}

// The control's side: the file's place, the popup beside the caret and the insertion.

void QProgramSTEditorCtrl::SetRootPath(const QString& folder)
{
    // The templates as the templates dialog keeps them: the user's own copy once there is one.
    m_CodeTemplatesPath = QFile::decodeName(
        zm_folders::FindEditedFile(QFile::encodeName(folder).toStdString(),
                                   zm_program_files::kTemplatesDirName, "codetemplates.st")
            .read.c_str());
}

// May be entered again while it runs, because closing the popup can take its focus and
// focusOutEvent then emits OnPressEscape. The popup must outlive the signal that led here, hence
// deleteLater, which tolerates a second call.
void QProgramSTEditorCtrl::CloseTemplates(QWidget* popup)
{
    popup->close();
    popup->deleteLater();
    m_bPopupShown = false;
    setFocus(Qt::OtherFocusReason);
}

void QProgramSTEditorCtrl::ShowCodeTemplates()
{
    auto* popup = new ZMCodeTemlatesFrame(m_CodeTemplatesPath, this);
    // QRect takes both corners as inside, so this makes 300 by 150 pixels.
    popup->setGeometry(QRect(QPoint(0, 0), QPoint(299, 149)));
    QPoint p;
    if (!m_pHScrollBar || !m_pVScrollBar || !CaretPosToPoint(m_Selection.caret, p))
        p = QPoint(0, 0);
    const int cell =
        m_pDisplayStrings->IsValidIndex(m_Selection.caret.y())
            ? m_pDisplayStrings->GetCharSize(m_Selection.caret.y(), m_Selection.caret.x()).height
            : m_Geometry.LineHeight();
    p.ry() += cell;
    popup->move(p);
    const QRect t = GetDrawRect(-1, gdrText);
    const QRect area(mapToGlobal(t.topLeft()), t.size());
    QRect box(mapToGlobal(popup->geometry().topLeft()), popup->size());
    // Tried in turn: below the caret, the same moved left by the width, then above the caret line,
    // and last above but back to the right, which is taken unchecked. With a cell of 16 the move
    // up is 150 + 16 = 166, so the popup ends just over the line. The strict contains rejects a
    // shared edge; the shift by one lets the first try touch the top or left edge.
    if (!area.contains(box.translated(1, 1), true)) {
        popup->move(popup->pos() - QPoint(popup->width(), 0));
        box.translate(-popup->width(), 0);
        if (!area.contains(box, true)) {
            popup->move(popup->pos() - QPoint(0, popup->height() + cell));
            box.translate(0, -(popup->height() + cell));
            if (!area.contains(box, true))
                popup->move(popup->pos() + QPoint(popup->width(), 0));
        }
    }
    connect(
        popup, &ZMCodeTemlatesFrame::OnPressEscape, popup, [this, popup] { CloseTemplates(popup); },
        Qt::DirectConnection);
    connect(
        popup, &ZMCodeTemlatesFrame::OnPressReturn, popup,
        [this, popup](const QString& text) {
            // Closed first, so the focus is back in the editor and m_bPopupShown is false when the
            // text goes in.
            CloseTemplates(popup);
            InsertTemplate(text);
        },
        Qt::DirectConnection);
    m_bPopupShown = true;
    popup->show();
    popup->setFocus(Qt::OtherFocusReason);
}

// A bar in the template marks where the caret goes. All bars are removed, but the last one sets
// the place, as the search runs from the end.
void QProgramSTEditorCtrl::InsertTemplate(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t += QLatin1Char('\n');
    int count = 0;
    bool found = false;
    for (int i = t.size() - 1; i >= 0; --i) {
        // Line breaks aren't counted. For "IF | THEN" and "END_IF;" on two lines the count is 7 +
        // 5 + 1 = 13, and leaving out the bar itself moves the caret back by 12.
        if (t.at(i) == QLatin1Char('\n'))
            continue;
        ++count;
        if (t.at(i) == QLatin1Char('|')) {
            found = true;
            break;
        }
    }
    t.remove(QLatin1Char('|'));
    bool inserted = false;
    {
        // The lock covers the edit alone; a std::mutex isn't recursive, so nothing called in this
        // block may take it again.
        std::lock_guard<std::mutex> guard(m_Mutex);
        inserted = m_Editing.Edit(t, 0, false, false);
    }
    // The caret goes back to the bar only when the template went in: on a refused edit it
    // would land inside text that was there before.
    if (inserted && found && count > 0)
        SafeOffsetCaretUp(count - 1);
}
