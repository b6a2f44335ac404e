/*
 * Lets the user pick a picture from the project's resource libraries and turns it into a key.
 * Setting a control's key passes it to its combo box, which makes a picker each time it opens and
 * hands it the key; the picker lists the libraries, selects the matching picture and signals a
 * take or a cancel. The signals carry no value: on a take the combo box asks the picker for its
 * key before dropping it. The shared picker does the work through four virtual methods, by which
 * the raster and SVG variants differ.
 */
#include "zm_ide/property_editors/zm_library_image_editor_controls.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_resources_elements.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Base64 text has no '#', so the data part of a key can't contain the separator; only a file name
// could.
const QString kKeySeparator = QStringLiteral("#key#");

// An entry without data gives null. The void* must have been made from a ZMCoreBaseElement*, as
// Init and UpdateCategory do, because static_cast can't check or adjust it.
ZMCoreBaseElement* elementOf(const QVariant& data)
{
    return static_cast<ZMCoreBaseElement*>(data.value<void*>());
}

// Null for an element of another type. The variants' fileName, icon and data use the result
// unchecked, so they may only be called on elements that isPicture has accepted.
template <class Element> Element* pictureOf(ZMCoreBaseElement* element)
{
    return dynamic_cast<Element*>(element);
}

// A combo box in a control's form: the layouts every value editor of this kind has.
void placeComboBox(QWidget* control, const char* name, QComboBox* combo)
{
    if (control->objectName().isEmpty())
        control->setObjectName(QLatin1String(name));
    control->setWindowTitle(QStringLiteral("Form"));
    control->resize(269, 33);
    auto* outer = new QVBoxLayout(control);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(inner);
    combo->setObjectName(QStringLiteral("comboBox"));
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    inner->addWidget(combo);
}

} // namespace

// --- The picker.

ZMLibraryEditorControlDialog::ZMLibraryEditorControlDialog(const char* name, ZMElementType group,
                                                           QWidget* parent)
    : QWidget(parent), m_eGroup(group)
{
    // The form comes first, since the connections below need its widgets. Init is left to SetKey:
    // it can reach the pure virtual methods, which have no override yet while this base
    // constructor runs.
    buildForm(name);
    installEventFilter(this);
    connect(m_pCategories, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZMLibraryEditorControlDialog::OnCategoryChanged);
    connect(m_pPictures, &QListWidget::itemDoubleClicked, this,
            &ZMLibraryEditorControlDialog::OnItemDoubleClicked);
    // Connects the two buttons by name: the object name "pushButtonApply" has to match the slot
    // on_pushButtonApply_clicked, so renaming either one alone leaves the button dead.
    QMetaObject::connectSlotsByName(this);
    SetTimer();
}

ZMLibraryEditorControlDialog::~ZMLibraryEditorControlDialog()
{
    KillTimer();
}

void ZMLibraryEditorControlDialog::buildForm(const char* name)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral("Form"));
    resize(200, 400);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_10"));
    outer->setSpacing(3);
    outer->setContentsMargins(2, 3, 1, 6);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(3);
    column->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(column);
    auto* lists = new QVBoxLayout;
    lists->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* categoryRow = new QHBoxLayout;
    categoryRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pCategories = new QComboBox(this);
    m_pCategories->setObjectName(QStringLiteral("cbCategory"));
    categoryRow->addWidget(m_pCategories);
    lists->addLayout(categoryRow);
    m_pPictures = new QListWidget(this);
    m_pPictures->setObjectName(QStringLiteral("lwResourceElements"));
    m_pPictures->setSelectionMode(QAbstractItemView::SingleSelection);
    lists->addWidget(m_pPictures);
    auto* empty = new QHBoxLayout;
    empty->setObjectName(QStringLiteral("horizontalLayout"));
    lists->addLayout(empty);
    // The stretch of 1 gives spare height to the lists, not to the button row.
    column->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setContentsMargins(6, -1, 6, -1);
    m_pApply = new QPushButton(tr("Apply"), this);
    m_pApply->setObjectName(QStringLiteral("pushButtonApply"));
    // Stays off until OnUpdateTimer finds a selected picture.
    m_pApply->setEnabled(false);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    buttons->addWidget(m_pApply);
    buttons->addWidget(m_pCancel);
    column->addLayout(buttons);
    setTabOrder(m_pApply, m_pCancel);
    setTabOrder(m_pCancel, m_pCategories);
}

// The group of this variant's type among the project's resources, or null when there are no
// resources or no such group. The pointer is borrowed from the project.
ZMCoreBaseElement* ZMLibraryEditorControlDialog::group() const
{
    ZMCoreBaseElement* resources = ZMCoreConfigContainer::instance()->m_pResources;
    if (!resources)
        return nullptr;
    for (const auto& child : resources->GetChildren())
        if (child && child->GetType() == m_eGroup)
            return child.data();
    return nullptr;
}

void ZMLibraryEditorControlDialog::Init()
{
    // Without the blockers, the first addItem would already make its entry current and run
    // OnCategoryChanged; the list is instead filled once, by the call at the end.
    const QSignalBlocker categories(m_pCategories);
    const QSignalBlocker pictures(m_pPictures);
    m_pCategories->clear();
    ZMCoreBaseElement* libraries = group();
    if (!libraries || libraries->GetChildren().isEmpty()) {
        m_pPictures->clear();
        return;
    }
    for (const auto& library : libraries->GetChildren())
        m_pCategories->addItem(library->GetName(),
                               QVariant::fromValue(static_cast<void*>(library.data())));
    m_pCategories->setCurrentIndex(0);
    UpdateCategory();
}

void ZMLibraryEditorControlDialog::UpdateCategory()
{
    m_pPictures->clear();
    // With no current entry, currentData is an invalid QVariant and elementOf returns null, so the
    // list just stays empty.
    ZMCoreBaseElement* library = elementOf(m_pCategories->currentData());
    if (m_pCategories->currentIndex() < 0 || !library)
        return;
    for (const auto& child : library->GetChildren()) {
        if (!child || !isPicture(child.data()))
            continue;
        // Given the list as its parent, the entry adds itself and belongs to the list, whose
        // clear() deletes it. The element it points to is not owned.
        auto* entry = new QListWidgetItem(icon(child.data()), fileName(child.data()), m_pPictures);
        entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(child.data())));
    }
}

void ZMLibraryEditorControlDialog::SetKey(const QString& key)
{
    // The entries must exist before one can be selected. With an empty key the first library is
    // shown and nothing is selected.
    Init();
    m_sKey = key;
    m_sOldKey = key;
    if (key.isEmpty())
        return;
    // A key that does not split in two (a file name holding the separator) selects nothing.
    const QStringList parts = key.split(kKeySeparator, Qt::KeepEmptyParts);
    // "logo.png#key#YWJj" gives "logo.png" and "YWJj", and only the name is searched for.
    // KeepEmptyParts lets "logo.png#key#" still count as two parts.
    if (parts.size() == 2)
        SelectByKey(parts.first());
}

void ZMLibraryEditorControlDialog::SelectByKey(const QString& name)
{
    // The last library in category order that holds the name ends up shown.
    for (int i = 0; i < m_pCategories->count(); ++i) {
        ZMCoreBaseElement* library = elementOf(m_pCategories->itemData(i));
        if (!library)
            continue;
        const QString category = m_pCategories->itemText(i);
        // Each match changes the current category and refills the picture list, but not the
        // category entries, so the outer loop's indexes stay valid.
        for (const auto& child : library->GetChildren())
            if (child && isPicture(child.data()) && fileName(child.data()) == name)
                SelectByKey(category, name);
    }
}

void ZMLibraryEditorControlDialog::SelectByKey(const QString& category, const QString& name)
{
    // Blocked because setCurrentIndex would otherwise fill the list through OnCategoryChanged and
    // UpdateCategory would fill it again.
    const QSignalBlocker categories(m_pCategories);
    const QSignalBlocker pictures(m_pPictures);
    m_pCategories->setCurrentIndex(m_pCategories->findText(category, Qt::MatchExactly));
    UpdateCategory();
    for (int i = 0; i < m_pPictures->count(); ++i) {
        QListWidgetItem* entry = m_pPictures->item(i);
        if (entry->text() == name) {
            entry->setSelected(true);
            m_pPictures->setCurrentItem(entry);
            return;
        }
    }
}

// Builds the key from the selected picture's present data, so a picture changed in its library
// since the key was made gives a new key. With nothing selected, the key passed to SetKey comes
// back.
QString ZMLibraryEditorControlDialog::GetKey()
{
    const QList<QListWidgetItem*> selected = m_pPictures->selectedItems();
    ZMCoreBaseElement* picture =
        selected.size() == 1 ? elementOf(selected.first()->data(Qt::UserRole)) : nullptr;
    const QByteArray bytes = picture ? data(picture) : QByteArray();
    // A picture without data would give a key nothing can be drawn from: the key given stays.
    if (bytes.isEmpty()) {
        m_sKey = m_sOldKey;
        return m_sKey;
    }
    // The two-argument arg() replaces both markers in one pass, so a "%2" within a file name is
    // left alone. For example, "logo.png" with the bytes "abc" gives "logo.png#key#YWJj".
    m_sKey =
        QStringLiteral("%1#key#%2").arg(fileName(picture), QString::fromLatin1(bytes.toBase64()));
    return m_sKey;
}

// May be called again while running: the timer is made and connected only once, then restarted.
void ZMLibraryEditorControlDialog::SetTimer()
{
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        m_pTimer->setInterval(200);
        connect(m_pTimer, &QTimer::timeout, this, &ZMLibraryEditorControlDialog::OnUpdateTimer);
    }
    m_pTimer->start();
    // Sets the Apply button at once instead of after the first 200 ms.
    OnUpdateTimer();
}

// Clearing the pointer lets SetTimer make a new timer later, and makes a second call harmless, as
// deleting null does nothing.
void ZMLibraryEditorControlDialog::KillTimer()
{
    delete m_pTimer;
    m_pTimer = nullptr;
}

void ZMLibraryEditorControlDialog::OnUpdateTimer()
{
    // Polling covers every way the selection changes, including refills made while the list's
    // signals are blocked.
    m_pApply->setEnabled(m_pPictures->selectedItems().size() == 1);
}

// Leads to OnSetNewKeyAndClose in the combo box, which calls GetKey while the picker still exists.
void ZMLibraryEditorControlDialog::on_pushButtonApply_clicked()
{
    emit onCommitAndClose();
}

void ZMLibraryEditorControlDialog::on_pushButtonCancel_clicked()
{
    emit notCommitAndClose();
}

// The refilled list has no selection, so Apply goes off at the next timer tick until a picture is
// chosen.
void ZMLibraryEditorControlDialog::OnCategoryChanged(int)
{
    UpdateCategory();
}

void ZMLibraryEditorControlDialog::OnItemDoubleClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // The delay lets the list finish handling the double-click before the picker closes. With this
    // as context, the call is dropped if the picker is destroyed first.
    QTimer::singleShot(10, this, [this] { emit onCommitAndClose(); });
}

bool ZMLibraryEditorControlDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Clicks on the picker's bare areas stop here; otherwise they would pass on to its parent, the
    // drop-down's list view.
    if (watched == this &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick))
        return true;
    // Qt reports the keypad's Enter as Key_Enter, which this test lets through.
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        emit onCommitAndClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- The two variants of the picker.

ZMLibraryImageEditorControlDialog::ZMLibraryImageEditorControlDialog(QWidget* parent)
    : ZMLibraryEditorControlDialog("ZMLibraryImageEditorControlDialog",
                                   ZMElementType::Group_Resources_Images, parent)
{
}

bool ZMLibraryImageEditorControlDialog::isPicture(ZMCoreBaseElement* element) const
{
    return pictureOf<ZMCoreResourcesImageElement>(element) != nullptr;
}

QString ZMLibraryImageEditorControlDialog::fileName(ZMCoreBaseElement* element) const
{
    return pictureOf<ZMCoreResourcesImageElement>(element)->GetSettings()->GetFileName();
}

QIcon ZMLibraryImageEditorControlDialog::icon(ZMCoreBaseElement* element) const
{
    return QIcon(QPixmap::fromImage(
        pictureOf<ZMCoreResourcesImageElement>(element)->GetSettings()->GetImage()));
}

// Encodes the picture as PNG, whatever format it came from. A null image or a failed save gives
// empty bytes, on which GetKey falls back to the key given.
QByteArray ZMLibraryImageEditorControlDialog::data(ZMCoreBaseElement* element) const
{
    const QImage image = pictureOf<ZMCoreResourcesImageElement>(element)->GetSettings()->GetImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

ZMLibrarySVGImageEditorControlDialog::ZMLibrarySVGImageEditorControlDialog(QWidget* parent)
    : ZMLibraryEditorControlDialog("ZMLibrarySVGImageEditorControlDialog",
                                   ZMElementType::Group_Resources_SVGs, parent)
{
}

bool ZMLibrarySVGImageEditorControlDialog::isPicture(ZMCoreBaseElement* element) const
{
    return pictureOf<ZMCoreResourcesSVGElement>(element) != nullptr;
}

QString ZMLibrarySVGImageEditorControlDialog::fileName(ZMCoreBaseElement* element) const
{
    return pictureOf<ZMCoreResourcesSVGElement>(element)->GetSettings()->GetFileName();
}

QIcon ZMLibrarySVGImageEditorControlDialog::icon(ZMCoreBaseElement* element) const
{
    QSvgRenderer renderer(data(element));
    QPixmap pixmap(32, 32);
    // A new pixmap's contents are undefined, so it is cleared before drawing. Data that is not
    // valid SVG draws nothing and leaves a blank icon.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, 32, 32));
    return QIcon(pixmap);
}

// The stored bytes go into the key as they are, with no re-encoding.
QByteArray ZMLibrarySVGImageEditorControlDialog::data(ZMCoreBaseElement* element) const
{
    return pictureOf<ZMCoreResourcesSVGElement>(element)->GetSettings()->GetImage();
}

// --- The combo boxes.

ZMLibraryEditorControlComboBox::ZMLibraryEditorControlComboBox(QWidget* parent)
    : ZMPopupPanelComboBox(false, parent)
{
}

// Null while the drop-down is closed. The cast holds because createPanel makes nothing but
// pickers.
ZMLibraryEditorControlDialog* ZMLibraryEditorControlComboBox::Picker() const
{
    return static_cast<ZMLibraryEditorControlDialog*>(Panel());
}

// Both signals close the drop-down: the first restores the key given, the second takes the
// picker's. The base cuts these connections when it drops the panel.
QWidget* ZMLibraryEditorControlComboBox::createPanel(QWidget* parent)
{
    ZMLibraryEditorControlDialog* picker = makePicker(parent);
    connect(picker, &ZMLibraryEditorControlDialog::notCommitAndClose, this,
            &ZMLibraryEditorControlComboBox::OnSetOldKeyAndClose);
    connect(picker, &ZMLibraryEditorControlDialog::onCommitAndClose, this,
            &ZMLibraryEditorControlComboBox::OnSetNewKeyAndClose);
    return picker;
}

// Called by the base on each opening, once the picker has been made and sized; this is what fills
// its lists.
void ZMLibraryEditorControlComboBox::setPanelValue(QWidget* panel, const QString& value)
{
    static_cast<ZMLibraryEditorControlDialog*>(panel)->SetKey(value);
}

// Called only on a take; any other close restores the old value without asking the picker.
QString ZMLibraryEditorControlComboBox::panelValue(QWidget* panel)
{
    return static_cast<ZMLibraryEditorControlDialog*>(panel)->GetKey();
}

// Shows just the file name while the drop-down is open: "logo.png#key#YWJj" reads "logo.png". A
// value that does not split in two is shown whole.
QString ZMLibraryEditorControlComboBox::openText(const QString& value) const
{
    const QStringList parts = value.split(kKeySeparator, Qt::KeepEmptyParts);
    return parts.size() == 2 ? parts.first() : value;
}

ZMLibraryImageEditorControlComboBox::ZMLibraryImageEditorControlComboBox(QWidget* parent)
    : ZMLibraryEditorControlComboBox(parent)
{
}

ZMLibraryEditorControlDialog* ZMLibraryImageEditorControlComboBox::makePicker(QWidget* parent) const
{
    return new ZMLibraryImageEditorControlDialog(parent);
}

ZMLibrarySVGImageEditorControlComboBox::ZMLibrarySVGImageEditorControlComboBox(QWidget* parent)
    : ZMLibraryEditorControlComboBox(parent)
{
}

ZMLibraryEditorControlDialog*
ZMLibrarySVGImageEditorControlComboBox::makePicker(QWidget* parent) const
{
    return new ZMLibrarySVGImageEditorControlDialog(parent);
}

// --- The controls.

ZMLibraryImageEditorControl::ZMLibraryImageEditorControl(QWidget* parent) : QWidget(parent)
{
    m_pComboBox = new ZMLibraryImageEditorControlComboBox(this);
    placeComboBox(this, "ZMLibraryImageEditorControl", m_pComboBox);
    // The combo box emits this after a cancel as well as a take; the listener learns the outcome
    // from GetKey, which after a cancel returns the key given.
    connect(m_pComboBox, &ZMLibraryEditorControlComboBox::onCommitAndClose, this,
            &ZMLibraryImageEditorControl::onCommitAndClose);
}

// Also opens the drop-down shortly afterwards, through the click that SetCurrentValue posts.
void ZMLibraryImageEditorControl::SetKey(const QString& key)
{
    m_pComboBox->SetKey(key);
}

// While the picker is open this is still the key given; a selection counts only once taken.
QString ZMLibraryImageEditorControl::GetKey() const
{
    return m_pComboBox->GetKey();
}

ZMLibrarySVGImageEditorControl::ZMLibrarySVGImageEditorControl(QWidget* parent) : QWidget(parent)
{
    m_pComboBox = new ZMLibrarySVGImageEditorControlComboBox(this);
    placeComboBox(this, "ZMLibrarySVGImageEditorControl", m_pComboBox);
    connect(m_pComboBox, &ZMLibraryEditorControlComboBox::onCommitAndClose, this,
            &ZMLibrarySVGImageEditorControl::onCommitAndClose);
}

// The key becomes both the current value and the one a cancel returns to.
void ZMLibrarySVGImageEditorControl::SetKey(const QString& key)
{
    m_pComboBox->SetKey(key);
}

QString ZMLibrarySVGImageEditorControl::GetKey() const
{
    return m_pComboBox->GetKey();
}
