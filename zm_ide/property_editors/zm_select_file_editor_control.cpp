/*
 * Shows a folder's files in a combo box and turns the selection into a value text and back. Both
 * constructors build the widgets and then fill the list, and setSearchDir fills it again for
 * another folder. SetValue looks the text up among the entries and puts a name it can't find in
 * m_sUnlisted, which GetValue prefers over the combo box until an entry is chosen or the list is
 * refilled. SetValue also wires up the commit signal and opens the popup a little later, so it
 * comes after the folder is set.
 */
#include "zm_ide/property_editors/zm_select_file_editor_control.h"

#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

ZMSelectFileEditorControl::ZMSelectFileEditorControl(QWidget* parent) : QWidget(parent)
{
    buildForm();
    fill();
}

ZMSelectFileEditorControl::ZMSelectFileEditorControl(const QString& folder, QWidget* parent)
    : QWidget(parent), m_sFolder(folder)
{
    buildForm();
    fill();
}

void ZMSelectFileEditorControl::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMSelectFileEditorControl"));
    setWindowTitle(QStringLiteral("Form"));
    resize(274, 33);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(inner);
    m_pComboBox = new ZMComboBox(this);
    m_pComboBox->setObjectName(QStringLiteral("comboBox"));
    m_pComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    inner->addWidget(m_pComboBox);
    const auto activated = QOverload<int>::of(&QComboBox::activated);
    // Qt emits activated only for a choice by the user, even of the entry already current, so
    // clicking "none" drops the unlisted name while setCurrentIndex does not.
    connect(m_pComboBox, activated, this, [this] {
        m_sUnlisted.clear();
        m_pComboBox->setToolTip(QString());
    });
    // The combo box ends the edit on the same signal; the choice must be taken before that, or
    // a click on "none" would end it with the unlisted name still the value.
    disconnect(m_pComboBox, activated, m_pComboBox, &ZMComboBox::popupClosed);
    // Qt calls slots in the order they were connected, so connecting again moves popupClosed
    // behind the lambda above.
    connect(m_pComboBox, activated, m_pComboBox, &ZMComboBox::popupClosed);
}

void ZMSelectFileEditorControl::fill()
{
    m_sUnlisted.clear();
    m_pComboBox->setToolTip(QString());
    m_pComboBox->clear();
    m_pComboBox->addItem(QObject::tr("none"));
    // An empty path must stop here, because QDir takes it as the current directory and would list
    // its files.
    if (m_sFolder.isEmpty())
        return;
    QDir folder(m_sFolder);
    folder.setNameFilters(m_lFilters);
    folder.setFilter(QDir::Files);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    // Name filters match without regard to case unless the filter asks otherwise.
    m_pComboBox->addItems(folder.entryList());
}

void ZMSelectFileEditorControl::setSearchDir(const QString& folder)
{
    m_sFolder = folder;
    fill();
}

void ZMSelectFileEditorControl::SetValue(const QString& text)
{
    // The lookup is case-sensitive although the name filters are not: with "Beep.wav" in the list,
    // "beep.wav" counts as unlisted.
    const int index = m_pComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_pComboBox->setCurrentIndex(index);
    } else if (!text.isEmpty() && text != QObject::tr("None")) {
        m_pComboBox->setCurrentIndex(0);
        m_sUnlisted = text;
        // The two-argument arg fills both places in one pass, so a "%2" inside the file name is
        // left as it is.
        m_pComboBox->setToolTip(
            QObject::tr("\"%1\" is not in the folder \"%2\"; it stays chosen until you choose "
                        "an entry.")
                .arg(text, QDir::toNativeSeparators(m_sFolder)));
    }
    // Dropping the earlier connection first keeps a second SetValue from making one commit emit
    // the signal twice.
    disconnect(m_pComboBox, &ZMComboBox::onCommitAndClose, this,
               &ZMSelectFileEditorControl::onCommitAndClose);
    connect(m_pComboBox, &ZMComboBox::onCommitAndClose, this,
            &ZMSelectFileEditorControl::onCommitAndClose);
    QTimer::singleShot(300, this, [this] { m_pComboBox->showPopup(); });
}

QString ZMSelectFileEditorControl::GetValue() const
{
    if (!m_sUnlisted.isEmpty())
        return m_sUnlisted;
    // Index 0 is the "none" entry and -1 means no current entry; both give "None".
    return m_pComboBox->currentIndex() > 0 ? m_pComboBox->currentText() : QObject::tr("None");
}
