/*
 * Builds the stack of project tree views for the open project and keeps the views in step with
 * each other. SetCore() with a project makes a new splitter, fills it through DoWantSplit() and
 * restores the stored heights; SetCore(nullptr) takes the views off the project, stores the
 * heights and deletes them all. m_pSplitter is null while no project is open, and TreeWidgets()
 * then returns an empty list, so loops over the views simply do nothing. A change made in one view
 * reaches the others through slots that leave out the view it came from.
 */
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/base/zm_core_base_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/settings_program/zm_ide_settings_counts.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"
#include "zm_ide/widgets/zm_tree_deletion_history.h"

#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int kDefaultViewCount = 2;
// More views than fit on any screen come only from a damaged settings file (each is at least
// 200 pixels high).
constexpr int kMaxStoredViewCount = 16;

// Stored numbers are 32-bit integers in the machine's byte order; a value of 1 to 4 bytes
// replaces the low bytes of the default, anything else leaves it.
qint32 readNumber(const QSettings& store, const QString& key, qint32 fallback)
{
    // Only the bytes present are copied: with a fallback of 300 (0x12C) a single stored byte 5
    // gives 0x105, or 261, on a little-endian machine.
    const QByteArray bytes = store.value(key).toByteArray();
    qint32 result = fallback;
    if (!bytes.isEmpty() && bytes.size() <= int(sizeof result))
        std::memcpy(&result, bytes.constData(), std::size_t(bytes.size()));
    return result;
}

void writeNumber(QSettings& store, const QString& key, qint32 value)
{
    store.setValue(key, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
}

// The caller owns the returned store; SetCore() holds it in a scoped pointer.
QSettings* openStore()
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    return new QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication());
}

} // namespace

ZMProjectsTreeSplitWidget::ZMProjectsTreeSplitWidget(QWidget* parent)
    : QWidget(parent), m_pDeletions(std::make_shared<ZMTreeDeletionHistory>())
{
    setObjectName(QStringLiteral("ZMProjectsTreeSplitWidget"));
    resize(400, 519);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("scrollArea"));
    // Lets the contents grow with the panel; when the views' minimum heights of 200 pixels no
    // longer fit, three of them needing at least 600, the area scrolls.
    m_pScrollArea->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_pScrollArea->setWidget(contents);
    layout->addWidget(m_pScrollArea);
    m_pContentLayout = new QVBoxLayout(contents);
    m_pContentLayout->setSpacing(0);
    m_pContentLayout->setContentsMargins(0, 0, 0, 0);
}

// The group follows the last project file name at the moment of the call, so that name must still
// be the closing project's when SetCore(nullptr) stores the heights.
QString ZMProjectsTreeSplitWidget::settingsGroup()
{
    return zm_ide::Settings::instance()->GetLastProjectFileName() +
           QStringLiteral("/ProjectNavigator");
}

QList<ZMProjectsTreeWidget*> ZMProjectsTreeSplitWidget::TreeWidgets() const
{
    QList<ZMProjectsTreeWidget*> result;
    if (!m_pSplitter)
        return result;
    for (int i = 0; i < m_pSplitter->count(); ++i) {
        auto* widget = qobject_cast<ZMProjectsTreeWidget*>(m_pSplitter->widget(i));
        ZM_ASSERT(widget && "ZMProjectsTreeSplitWidget: foreign widget in the splitter");
        result.append(widget);
    }
    return result;
}

// With a sender that is no tree view the cast gives null, nothing is removed and every view is
// returned.
QList<ZMProjectsTreeWidget*> ZMProjectsTreeSplitWidget::othersThan(QObject* sender) const
{
    QList<ZMProjectsTreeWidget*> result = TreeWidgets();
    result.removeAll(qobject_cast<ZMProjectsTreeWidget*>(sender));
    return result;
}

// QSplitter keeps this setting per child, so it has to be applied again after views are added.
void ZMProjectsTreeSplitWidget::makeSectionsFixed()
{
    for (int i = 0; i < m_pSplitter->count(); ++i)
        m_pSplitter->setCollapsible(i, false);
}

void ZMProjectsTreeSplitWidget::SetCore(ZMCore* core)
{
    if (core == m_pCore)
        return;
    // The deleted elements of the old project go before it does.
    m_pDeletions->SetCore(core);
    if (!core) {
        m_pCore = nullptr;
        for (ZMProjectsTreeWidget* widget : TreeWidgets())
            widget->SetCore(nullptr);
        if (m_pSplitter) {
            // The heights must be read before ClearAll() deletes the splitter.
            const QList<int> sizes = m_pSplitter->sizes();
            QScopedPointer<QSettings> store(openStore());
            store->beginGroup(settingsGroup());
            writeNumber(*store, QStringLiteral("SplitterCount"), sizes.size());
            for (int i = 0; i < sizes.size(); ++i)
                writeNumber(*store, QStringLiteral("Splitter%1").arg(i), sizes.at(i));
            store->endGroup();
            zm_settings_store::Written(*store);
        }
        ClearAll();
        return;
    }
    m_pCore = core;
    ClearAll();
    // DoWantSplit() adds to this splitter and hands m_pCore to each view, so both are set before
    // the first call.
    m_pSplitter = new QSplitter(Qt::Vertical, this);
    m_pContentLayout->addWidget(m_pSplitter);
    QScopedPointer<QSettings> store(openStore());
    store->beginGroup(settingsGroup());
    int count = zm_ide::BoundedSettingsCount(
        readNumber(*store, QStringLiteral("Count"), kDefaultViewCount), kDefaultViewCount,
        kMaxStoredViewCount, settingsGroup() + QStringLiteral("/Count"));
    if (count < 1)
        count = kDefaultViewCount;
    for (int i = 0; i < count; ++i)
        DoWantSplit();
    QList<int> sizes = m_pSplitter->sizes();
    // A missing number reads as -1, which matches no count. If three heights are stored and two
    // views were made, the splitter's own heights stay.
    if (readNumber(*store, QStringLiteral("SplitterCount"), -1) == sizes.size()) {
        for (int i = 0; i < sizes.size(); ++i)
            sizes[i] = readNumber(*store, QStringLiteral("Splitter%1").arg(i), sizes.at(i));
        m_pSplitter->setSizes(sizes);
    }
    store->endGroup();
    makeSectionsFixed();
}

void ZMProjectsTreeSplitWidget::ReleaseAll()
{
    for (ZMProjectsTreeWidget* widget : TreeWidgets())
        widget->ReleaseAll();
}

void ZMProjectsTreeSplitWidget::DoubleClickOnFirstScreen()
{
    const QList<ZMProjectsTreeWidget*> widgets = TreeWidgets();
    if (!widgets.isEmpty())
        widgets.first()->DoubleClickOnFirstScreen();
}

// Expects an open project and a splitter; OnWantSplit() checks for the splitter before calling.
// Signals connected to an "on" name go straight out as the panel's own, those connected to an "On"
// slot are handled here first.
void ZMProjectsTreeSplitWidget::DoWantSplit()
{
    auto* widget = new ZMProjectsTreeWidget;
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    widget->setMinimumHeight(200);
    using W = ZMProjectsTreeWidget;
    using P = ZMProjectsTreeSplitWidget;
    connect(widget, &W::onNewElements, this, &P::onNewElements);
    connect(widget, &W::onElementNameChanged, this, &P::OnElementNameChanged);
    connect(widget, &W::onBeforeDeleteElements, this, &P::onBeforeDeleteElements);
    connect(widget, &W::onAfterDeleteElements, this, &P::onAfterDeleteElements);
    connect(widget, &W::onDeleteLink, this, &P::onDeleteLink);
    connect(widget, &W::onWantEditElement, this, &P::onWantEditElement);
    connect(widget, &W::onWantDropElement, this, &P::onWantDropElement);
    connect(widget, &W::onResize, this, &P::onResize);
    connect(widget, &W::onSaveStateAll, this, &P::OnSaveStateAll);
    connect(widget, &W::onUpdateAll, this, &P::OnUpdateAll);
    connect(widget, &W::onUpdate, this, &P::OnUpdate);
    connect(widget, &W::onWantSplit, this, &P::OnWantSplit);
    // Queued: the view is deleted only after its button's click has been handled.
    connect(widget, &W::onWantClose, this, &P::OnWantClose, Qt::QueuedConnection);
    m_pSplitter->addWidget(widget);
    widget->SetCore(m_pCore);
    widget->SetDeletionHistory(m_pDeletions);
    UpdateIndexces();
}

// Every view is told the new number, because a single remaining view hides its close button.
void ZMProjectsTreeSplitWidget::UpdateIndexces()
{
    const QList<ZMProjectsTreeWidget*> widgets = TreeWidgets();
    for (ZMProjectsTreeWidget* widget : widgets)
        widget->UpdateIcons(widgets.size());
}

void ZMProjectsTreeSplitWidget::ClearAll()
{
    while (QLayoutItem* item = m_pContentLayout->takeAt(0)) {
        // Deleting the splitter deletes its views with it; m_pSplitter is reset below so that
        // nothing reaches them afterwards.
        delete item->widget();
        delete item;
    }
    m_pSplitter = nullptr;
}

void ZMProjectsTreeSplitWidget::OnWantSplit()
{
    if (!m_pSplitter)
        return;
    DoWantSplit();
    makeSectionsFixed();
}

void ZMProjectsTreeSplitWidget::OnWantClose()
{
    auto* widget = qobject_cast<ZMProjectsTreeWidget*>(sender());
    // The call is queued, so the project may have been closed before it arrives.
    if (!m_pSplitter || m_pSplitter->indexOf(widget) < 0)
        return;
    widget->ReleaseAll();
    delete widget;
    UpdateIndexces();
}

void ZMProjectsTreeSplitWidget::OnElementNameChanged(ZMCoreBaseElement* pElement)
{
    emit onElementNameChanged(pElement);
    if (!qobject_cast<ZMProjectsTreeWidget*>(sender()))
        return;
    // The other views may show the old name until their models are rebuilt; the state is saved
    // first because the rebuild discards the old nodes.
    for (ZMProjectsTreeWidget* widget : othersThan(sender())) {
        widget->OnAboutChanged();
        widget->OnChanged();
    }
}

// First half of what OnUpdateAll() does in one go; OnUpdate() is the other half. A null source
// reaches every view.
void ZMProjectsTreeSplitWidget::OnSaveStateAll(ZMProjectsTreeWidget* source)
{
    for (ZMProjectsTreeWidget* widget : othersThan(source))
        widget->SaveState();
}

void ZMProjectsTreeSplitWidget::OnUpdateAll(ZMProjectsTreeWidget* source)
{
    for (ZMProjectsTreeWidget* widget : othersThan(source)) {
        widget->OnAboutChanged();
        widget->OnChanged();
    }
}

void ZMProjectsTreeSplitWidget::OnUpdate(ZMProjectsTreeWidget* source)
{
    for (ZMProjectsTreeWidget* widget : othersThan(source))
        widget->UpdateModel();
}

// Has to be called before the project's structure changes, with OnChanged() after it: here the
// views save their state, there they rebuild.
void ZMProjectsTreeSplitWidget::OnAboutChanged()
{
    for (ZMProjectsTreeWidget* widget : TreeWidgets())
        widget->OnAboutChanged();
}

void ZMProjectsTreeSplitWidget::OnChanged()
{
    if (!m_pSplitter)
        return;
    setUpdatesEnabled(false);
    for (ZMProjectsTreeWidget* widget : TreeWidgets())
        widget->OnChanged();
    setUpdatesEnabled(true);
}

void ZMProjectsTreeSplitWidget::OnRepaint(QVariant object)
{
    if (!m_pSplitter)
        return;
    setUpdatesEnabled(false);
    for (ZMProjectsTreeWidget* widget : TreeWidgets())
        widget->OnRepaint(object);
    setUpdatesEnabled(true);
}

void ZMProjectsTreeSplitWidget::OnRepaint()
{
    OnRepaint(QVariant());
}

// The header declares this instantiation extern, so this line supplies the one definition other
// files link to.
template class ZMLazySingleton<ZMProjectsTreeWidgetContainer>;
