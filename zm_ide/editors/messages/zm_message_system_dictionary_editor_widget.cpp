/*
 * Shows the messages of the system dictionary file in a read-only table and keeps the table's
 * column layout between sessions. Each show event runs ReadMessages(), which empties the table,
 * appends a row per message and then restores the saved header state. Hiding the tab or releasing
 * the editor saves that state. Once released, the editor saves nothing more, so ReleaseAll() must
 * save before it sets m_bReleased.
 */
#include "zm_ide/editors/messages/zm_message_system_dictionary_editor_widget.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_template_file.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QXmlStreamAttributes>

namespace {

// Also the translation context of "Once" and "Continuously"; renaming it would lose their
// translations.
constexpr char kContext[] = "ZMMessageSystemDictionaryEditorWidget";
// Saving and restoring share this settings key; with another key, layouts saved earlier are no
// longer found.
constexpr char kSaveName[] = "MessageSystemDictionaryModel_1";
// The runtime's catalogue context of the messages' texts, so both programs show the same words.
constexpr char kTextContext[] = "ZMSystemDictionary";

// QSettings cannot be copied, so the object is built directly in the caller's place by the return
// statement.
QSettings Store()
{
    const auto* settings = zm_ide::Settings::instance();
    return QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication());
}

ZMCoreMessageSystemDictionaryElement* Dictionary(ZMCoreBaseElement* element)
{
    // Null for any other kind of element, which the assertion catches before the constructor body
    // uses the pointer.
    auto* m_pElement = dynamic_cast<ZMCoreMessageSystemDictionaryElement*>(element);
    ZM_ASSERT(m_pElement);
    return m_pElement;
}

} // namespace

ZMMessageSystemDictionaryEditorWidget::ZMMessageSystemDictionaryEditorWidget(
    ZMCoreBaseElement* element, QWidget* parent)
    : ZMMessageBaseEditorWidget(element, kContext, parent), m_pElement(Dictionary(element))
{
    setObjectName(QStringLiteral("ZMMessageSystemDictionaryEditorWidget"));
    setWindowTitle(QStringLiteral("Form"));
    QFont italic(QStringLiteral("Arimo"));
    italic.setItalic(true);
    setFont(italic);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    outer->addWidget(central);
    auto* column = new QVBoxLayout(central);
    GeneralGroup()->setParent(central);
    column->addWidget(GeneralGroup());

    m_pTable = new QTableWidget(central);
    m_pTable->setObjectName(QStringLiteral("tableWidget"));
    // Double clicks and key presses open no cell editor, which keeps the table read-only.
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = m_pTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(33);
    header->setHighlightSections(false);
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->setFixedWidth(25);
    m_pTable->setWordWrap(false);
    m_pTable->setTextElideMode(Qt::ElideNone);
    m_pTable->setFrameShape(QFrame::StyledPanel);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pTable->setColumnCount(5);
    m_pTable->setHorizontalHeaderLabels({QCoreApplication::translate("QObject", "Value"),
                                         QCoreApplication::translate("QObject", "Category"),
                                         QCoreApplication::translate("QObject", "Text"),
                                         QCoreApplication::translate("QObject", "Sound file"),
                                         QCoreApplication::translate("QObject", "Playback")});
    column->addWidget(m_pTable, 1);
}

ZMCoreBaseElement* ZMMessageSystemDictionaryEditorWidget::GetEditorElement() const
{
    return m_pElement;
}

// The row has to exist before its cells are set, since a table widget takes no item outside its
// present size. Cells fill the columns from the left, so their order must follow the header
// labels.
void ZMMessageSystemDictionaryEditorWidget::appendRow(const QStringList& cells)
{
    const int row = m_pTable->rowCount();
    m_pTable->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        m_pTable->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    // Without an item of its own, the vertical header would show the row number; the empty text
    // keeps it blank.
    m_pTable->setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
}

bool ZMMessageSystemDictionaryEditorWidget::ReadMessages()
{
    // The tab reads the file at every show, so the old rows go first or each message would appear
    // again.
    m_pTable->setRowCount(0);
    QHeaderView* header = m_pTable->horizontalHeader();
    // Replaces the constructor's fit-to-contents mode, so that the user can drag the columns. This
    // call covers all sections and must therefore precede the one that fixes the last column.
    header->setSectionResizeMode(QHeaderView::Interactive);
    if (m_pTable->columnCount() > 0) {
        header->setMinimumSectionSize(10);
        header->setSectionResizeMode(m_pTable->columnCount() - 1, QHeaderView::Fixed);
    }
    auto* categories = ZMCoreCategoriesContainer::instance();
    QString damage;
    const bool opened = zm_core_detail::ReadTemplateFile(
        QString::fromLatin1(zm_program_files::kSystemDictionaryFileName), QStringLiteral("message"),
        [this, categories](const QXmlStreamAttributes& attributes) {
            using zm_core_detail::TemplateAttribute;
            QString sound = TemplateAttribute(attributes, "sound");
            // "none" in any letter case is shown translated; other sound names appear as the file
            // has them.
            if (sound.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
                sound = QCoreApplication::translate("QObject", "none");
            // Any non-zero number means continuous playback: "1" gives "Continuously", while "0",
            // an empty text or one that is not a number gives "Once".
            bool ok = false;
            const int playback = TemplateAttribute(attributes, "playback").toInt(&ok);
            appendRow({TemplateAttribute(attributes, "value"),
                       categories->GetTranslate(TemplateAttribute(attributes, "category")),
                       zm_core_detail::TranslateTemplateText(kTextContext,
                                                             TemplateAttribute(attributes, "text")),
                       sound,
                       QCoreApplication::translate(kContext,
                                                   ok && playback != 0 ? "Continuously" : "Once")});
        },
        &damage);
    // A file that breaks off shows what it held before the damage, and the user is told that the
    // list is incomplete.
    if (!damage.isEmpty())
        ZMCoreProgramFiles::ReportError(damage);
    m_pTable->viewport()->update();
    // Comes after the resize modes and minimum size are set, so the saved layout is applied on top
    // of them.
    RestoreTreeViewHeaders();
    // A damaged file gives false even though the rows read before the damage stay in the table.
    return opened && damage.isEmpty();
}

void ZMMessageSystemDictionaryEditorWidget::showEvent(QShowEvent* event)
{
    ZMAbstractEditor::showEvent(event);
    ReadMessages();
}

void ZMMessageSystemDictionaryEditorWidget::hideEvent(QHideEvent* event)
{
    SaveTreeViewHeaders();
    ZMAbstractEditor::hideEvent(event);
}

void ZMMessageSystemDictionaryEditorWidget::ReleaseAll()
{
    SaveTreeViewHeaders();
    // Set after the save above, which would otherwise return without storing, and before the base
    // release, so a hide that follows does not save again.
    m_bReleased = true;
    ZMAbstractEditor::ReleaseAll();
    BlockSignals(true);
}

void ZMMessageSystemDictionaryEditorWidget::SaveTreeViewHeaders()
{
    if (m_bReleased)
        return;
    QSettings store = Store();
    store.setValue(QLatin1String(kSaveName), m_pTable->horizontalHeader()->saveState());
    zm_settings_store::Written(store);
}

void ZMMessageSystemDictionaryEditorWidget::RestoreTreeViewHeaders()
{
    const QByteArray state = Store().value(QLatin1String(kSaveName), QByteArray()).toByteArray();
    // Nothing is stored until the first save; the columns then keep the sizes they have.
    if (!state.isEmpty())
        m_pTable->horizontalHeader()->restoreState(state);
}
