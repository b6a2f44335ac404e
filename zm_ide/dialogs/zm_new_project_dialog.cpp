/*
 * Builds the new-project form, lists the templates found in the templates folder, and on OK turns
 * the entries into two paths: the template to copy and the project file to make. The constructor
 * works in a fixed order: widgets, slot connections by name, ZMDialog::Load, the proposed
 * location, then the template list. on_pbOK_clicked tests the entries one after another and stops
 * at the first that fails, leaving the dialog open. The two path members are set together just
 * before accept(). The location used goes into the program settings, from which the next dialog
 * proposes it.
 */
#include "zm_ide/dialogs/zm_new_project_dialog.h"

#include "kit/zm_wait_cursor.h"
#include "kit/zm_message_box.h"
#include "zm_common/files/zm_writable_folder.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr char kDialogKey[] = "ZMNPD";

zm_ide::Settings* settings()
{
    return zm_ide::Settings::instance();
}

// folder, "/" unless it ends in a separator already, and name.
QString inFolder(QString folder, const QString& name)
{
    // A location may be typed with either slash, so both count as a closing separator: "C:/work"
    // and "p1" give "C:/work/p1", while "C:/work\" and "p1" give "C:/work\p1" with nothing added.
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + name;
}

// The path in folder of name with the extension, unless the name ends in it already: the Open
// dialog lists a project by its extension, whatever the folder's path or the name hold before it.
QString composed(const QString& folder, const QString& name, const QString& extension)
{
    const QString path = inFolder(folder, name);
    // The test looks at the name alone and heeds case. With an extension of ".ext", "pump" becomes
    // "pump.ext", "pump.ext" stays as it is, and "pump.v2" becomes "pump.v2.ext", because a dot in
    // the name does not count as an extension.
    return name.endsWith(extension) ? path : path + extension;
}

} // namespace

ZMNewProjectDialog::ZMNewProjectDialog(QWidget* parent, QWidget* caption)
    : QDialog(parent), ZMDialog(this, QLatin1String(kDialogKey))
{
    buildForm(caption);
    // Connects the on_<object name>_<signal> slots to the child widgets found at this moment. It
    // must follow buildForm, and the object names "pbOK", "pbCancel" and "pbSelect" must match the
    // slot names: a renamed button still compiles but does nothing when clicked.
    QMetaObject::connectSlotsByName(this);
    ZMDialog::Load();
    QString location = settings()->GetLastNewProjectDir();
    if (location.isEmpty()) {
        // With no location remembered, the first documents folder is proposed, and the home folder
        // if the system names none. The proposal is plain text in the field; whether the folder
        // exists or can be written is left to OK.
        const QStringList documents =
            QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
        location = documents.isEmpty() ? QDir::homePath() : documents.first();
    }
    m_pLocation->setText(location);
    fillTemplates();
}

void ZMNewProjectDialog::buildForm(QWidget* caption)
{
    setObjectName(QStringLiteral("ZMNewProjectDialog"));
    resize(400, 300);
    setMinimumSize(400, 300);
    auto* outer = new QVBoxLayout(this);
    // The outer layout has no margins, so the caption's layout can reach the dialog's edges. The
    // 6-pixel margin belongs to the body below it.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* captionLayout = new QVBoxLayout;
    captionLayout->setObjectName(QStringLiteral("captionLayout"));
    outer->addLayout(captionLayout);
    ZMDialog::AttachCaption(this, captionLayout, caption);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    outer->addLayout(body);
    m_pTemplateLabel = new QLabel(this);
    m_pTemplateLabel->setObjectName(QStringLiteral("lbTemplate"));
    body->addWidget(m_pTemplateLabel);
    m_pTemplates = new QListWidget(this);
    m_pTemplates->setObjectName(QStringLiteral("lwTemplates"));
    m_pTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    // The stretch factor of 1 gives the list the extra height when the dialog grows; the entry
    // rows and buttons keep theirs.
    body->addWidget(m_pTemplates, 1);

    buildEntryRows(body);
    buildButtons(body);
    // The order starts at OK although the buttons are made last, then goes through Cancel, the
    // templates, the name, the location and Select. All six widgets must exist by now, hence the
    // place after both build helpers.
    setTabOrder(m_pOK, m_pCancel);
    setTabOrder(m_pCancel, m_pTemplates);
    setTabOrder(m_pTemplates, m_pName);
    setTabOrder(m_pName, m_pLocation);
    setTabOrder(m_pLocation, m_pSelect);
    retranslate();
}

void ZMNewProjectDialog::buildEntryRows(QVBoxLayout* body)
{
    // Makes one labelled row and hands back its layout, so that the caller can append the field.
    // The label comes as a reference to the member pointer, which is set here; retranslate relies
    // on it. Equal minimum widths and right alignment make the two fields start at the same
    // column.
    const auto row = [this, body](const char* labelName, QLabel*& label) {
        auto* layout = new QHBoxLayout;
        layout->setContentsMargins(0, 6, 0, 0);
        label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        label->setMinimumWidth(70);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label);
        body->addLayout(layout);
        return layout;
    };
    QHBoxLayout* nameRow = row("lbName", m_pNameLabel);
    m_pName = new ZMLineEdit(this);
    m_pName->setObjectName(QStringLiteral("leFileName"));
    nameRow->addWidget(m_pName);
    // Keeps 75 pixels free at the right, the minimum width of the Select button in the row below,
    // so the name field does not run over the button's column.
    auto* gap = new QWidget(this);
    gap->setObjectName(QStringLiteral("widget"));
    gap->setMinimumWidth(75);
    nameRow->addWidget(gap);
    QHBoxLayout* locationRow = row("lbLocation", m_pLocationLabel);
    m_pLocation = new ZMLineEdit(this);
    m_pLocation->setObjectName(QStringLiteral("leLocation"));
    locationRow->addWidget(m_pLocation);
    auto* gap3 = new QWidget(this);
    gap3->setObjectName(QStringLiteral("widget_3"));
    gap3->setMinimumWidth(10);
    locationRow->addWidget(gap3);
    m_pSelect = new QPushButton(this);
    m_pSelect->setObjectName(QStringLiteral("pbSelect"));
    m_pSelect->setMinimumWidth(75);
    locationRow->addWidget(m_pSelect);
}

void ZMNewProjectDialog::buildButtons(QVBoxLayout* body)
{
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    body->addSpacing(6);
    body->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->addStretch();
    m_pOK = new QPushButton(this);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    m_pOK->setDefault(true);
    buttons->addWidget(m_pOK);
    auto* gap2 = new QWidget(this);
    gap2->setObjectName(QStringLiteral("widget_2"));
    gap2->setMinimumWidth(10);
    buttons->addWidget(gap2);
    m_pCancel = new QPushButton(this);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    // Without auto-default, Cancel does not become the default button when it gets the focus, so
    // Enter there still goes to OK. The Select button keeps Qt's setting for dialogs and takes
    // Enter while focused.
    m_pCancel->setAutoDefault(false);
    buttons->addWidget(m_pCancel);
    body->addLayout(buttons);
}

// Runs at the end of buildForm and again on a language change. The build helpers create the
// widgets without text, so the text of a new label or button belongs here.
void ZMNewProjectDialog::retranslate()
{
    setWindowTitle(tr("New project"));
    m_pTemplateLabel->setText(tr("Template:"));
    m_pNameLabel->setText(tr("Name:"));
    m_pLocationLabel->setText(tr("Location:"));
    m_pSelect->setText(tr("Select..."));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

void ZMNewProjectDialog::fillTemplates()
{
    QDir folder(settings()->GetTemplatesDirPath());
    folder.setNameFilters({QStringLiteral("*") + settings()->GetTemplatesExtension()});
    // Without QDir::CaseSensitive the wildcard ignores case: for "*.zmtemplate" the file
    // "Pump.v2.ZMTEMPLATE" is listed too, shown as "Pump" and kept under its whole name.
    folder.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    const QIcon icon(QStringLiteral(":/Icons/program.png"));
    for (const QFileInfo& file : folder.entryInfoList()) {
        // Shown by the name up to its first dot (QFileInfo::baseName); the entry keeps the file's
        // whole name, whatever further dots and case of the extension it has, so that OK takes
        // the very file listed.
        const QString base = file.baseName();
        // The base name serves as the key of the translation; a template without one is shown by
        // the base name itself. Passing the list as parent appends the item and gives the list its
        // ownership.
        auto* item = new QListWidgetItem(
            icon, QCoreApplication::translate("QObject", base.toUtf8().constData()), m_pTemplates);
        item->setData(Qt::UserRole, file.fileName());
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    // No row is chosen at first, and none may look chosen: a list given the focus makes its
    // first row current, drawn like a chosen one, unless a current row was set (even none).
    m_pTemplates->setCurrentIndex(QModelIndex());
}

// Shows the reason and returns, with the dialog and its entries untouched, so the user can mend
// the one at fault and press OK again.
void ZMNewProjectDialog::refuse(const QString& text)
{
    WaitCursor guard;
    zm_kit::MessageBoxRequest request;
    request.title = settings()->GetProgramTitle();
    request.text = text;
    zm_kit::ShowCenteredMessageBox(this, request, guard);
}

// The tests that only read the entries come first, and the folder is made after them. A missing
// name or template is therefore refused before anything is created on disk.
void ZMNewProjectDialog::on_pbOK_clicked()
{
    const QString location = m_pLocation->text().trimmed();
    const QString name = m_pName->text().trimmed();
    const QList<QListWidgetItem*> chosen = m_pTemplates->selectedItems();
    if (location.isEmpty())
        return refuse(tr("No project location selected."));
    if (name.isEmpty())
        return refuse(tr("No project name selected."));
    // The name is the file's and, for the runtime, its folder's: a name that is a path, or that
    // the export would read as one, would put the project somewhere else than the folder chosen.
    QString separator;
    // separator is both the finding and its wording: empty means that the name passed. Either
    // slash is refused on every platform, so "line1/pump" and "line1\pump" both fail. The dots are
    // refused only as the whole name; "v1..2" passes.
    if (name.contains(QLatin1Char('/')))
        separator = tr("\"/\" separates folders");
    else if (name.contains(QLatin1Char('\\')))
        separator = tr("\"\\\" is taken for a separator of folders");
    else if (name == QLatin1String(".") || name == QLatin1String(".."))
        separator = tr("\"%1\" names a folder that already stands").arg(name);
    if (!separator.isEmpty())
        return refuse(tr("The project name \"%1\" cannot be used: %2. Type the name alone and "
                         "choose its folder with \"Select...\".")
                          .arg(name, separator));
    if (chosen.isEmpty())
        return refuse(tr("No template of project selected."));
    // The folder proposed first (the user's documents) need not exist on a new account.
    if (const std::string why =
            zm_folders::MakeWritableFolders(QFile::encodeName(location).toStdString());
        !why.empty())
        return refuse(tr("The folder \"%1\" cannot be used: %2.\nChoose another location with "
                         "\"Select...\", or make this folder writable.")
                          .arg(location, QString::fromLocal8Bit(why.c_str())));
    // The file name comes from the entry's data, not from its text, which is shortened and may be
    // translated.
    const QString templateFile =
        inFolder(settings()->GetTemplatesDirPath(), chosen.first()->data(Qt::UserRole).toString());
    const QString projectFile = composed(location, name, settings()->GetProjectExtension());
    // Declining leaves the slot before the members are set, so the dialog stays open for another
    // name. Escape counts as No, while Enter takes Yes.
    if (QFileInfo::exists(projectFile)) {
        WaitCursor guard;
        zm_kit::MessageBoxRequest request;
        request.title = settings()->GetProgramTitle();
        request.text =
            tr("File \"%1\" already exists!").arg(projectFile) + QLatin1Char('\n') + tr("Rewrite?");
        request.icon = QMessageBox::Question;
        request.buttons = QMessageBox::Yes | QMessageBox::No;
        request.defaultButton = QMessageBox::Yes;
        request.escapeButton = QMessageBox::No;
        if (zm_kit::ShowCenteredMessageBox(this, request, guard) != QMessageBox::Yes)
            return;
    }
    // Nothing after this point can refuse, so the caller gets either both paths or, on any other
    // way out, two empty strings.
    m_sTemplateFile = templateFile;
    m_sProjectFile = projectFile;
    // Remembered on OK alone: after Cancel or closing, the next dialog proposes the earlier
    // location again.
    settings()->SetLastNewProjectDir(m_pLocation->text());
    ZMDialog::Save();
    accept();
}

void ZMNewProjectDialog::on_pbCancel_clicked()
{
    ZMDialog::Save();
    reject();
}

void ZMNewProjectDialog::on_pbSelect_clicked()
{
    // Starts from the location typed so far. The field changes only when a folder was accepted, so
    // leaving the chooser keeps the typed text.
    QFileDialog dialog(this, tr("Location"), m_pLocation->text());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_pLocation->setText(dialog.selectedFiles().first());
}

// accept() and reject() hide a dialog without sending a close event, which is why OK and Cancel
// call Save themselves and this handler covers closing the window.
void ZMNewProjectDialog::closeEvent(QCloseEvent* event)
{
    ZMDialog::Save();
    event->accept();
}

// Qt sends LanguageChange when a translator is installed or removed, so an open dialog changes its
// language at once.
void ZMNewProjectDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
