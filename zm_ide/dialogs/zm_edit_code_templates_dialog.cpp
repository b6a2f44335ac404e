/*
 * Keeps code templates in an XML file and lets the user edit them in a list dialog, with a second
 * dialog asking for a name and a description. While the list is open its table is the working
 * copy: a hidden third column holds the code, and the text box writes each edit back into the
 * selected row. OK passes the rows to SaveTemplates if something changed; the other ways out leave
 * the file alone. Code that fills the text box has to block its signals, or merely showing a
 * template would count as an edit.
 */
#include "zm_ide/dialogs/zm_edit_code_templates_dialog.h"

#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_project_file_reader.h"

#include "zm_common/files/zm_guarded_file.h"
#include "zm_common/files/zm_writable_folder.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace pt = boost::property_tree;

namespace zm_ide {

// "C:\zm\templates" gives "C:/zm/templates/codetemplates.st". An empty folder would give
// "/codetemplates.st", so the caller has to pass a real one.
QString CodeTemplatesFilePath(const QString& folder)
{
    QString p = folder;
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += QLatin1Char('/');
    p += QLatin1String("codetemplates.st");
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// An empty path or a missing file is success with an empty list. False means a file is there but
// could not be taken as templates; the list is empty then too, so a caller never gets half a file.
bool ReadCodeTemplates(const QString& path, QList<ZMCodeTemplate>& templates)
{
    templates.clear();
    if (path.isEmpty() || !QFile::exists(path))
        return true;
    try {
        pt::ptree document;
        if (!ZMProjectFileReader::ParseXmlFile(path, document))
            return false;
        // Throws when the root is not "templates"; the catch below turns that into false.
        for (const auto& child : document.get_child("templates")) {
            if (child.first != "template")
                continue;
            ZMCodeTemplate t;
            t.name = QString::fromStdString(child.second.get<std::string>("<xmlattr>.name", ""));
            // An entry without a name stays out of the list, and a later save, which writes only
            // the list, will not carry it over.
            if (t.name.isEmpty())
                continue;
            t.description =
                QString::fromStdString(child.second.get<std::string>("<xmlattr>.description", ""));
            t.code = QString::fromStdString(child.second.get<std::string>("<xmlattr>.text", ""));
            // Code is stored with ";r;" for each line break, because XML has readers turn a raw
            // break in an attribute into a space. "a;r;b" becomes two lines here;
            // WriteCodeTemplates does the reverse.
            t.code.replace(QLatin1String(";r;"), QLatin1String("\n"));
            templates.append(t);
        }
    } catch (const std::exception&) {
        templates.clear();
        return false;
    }
    return true;
}

// Builds the whole document in memory before the disk is touched, so a failure up to that point
// leaves the old file as it was.
bool WriteCodeTemplates(const QString& path, const QList<ZMCodeTemplate>& templates, QString* why)
{
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("no templates file is known");
        return false;
    }
    pt::ptree document;
    pt::ptree& root = document.add_child("templates", pt::ptree());
    for (const ZMCodeTemplate& t : templates) {
        pt::ptree& node = root.add_child("template", pt::ptree());
        QString code = t.code;
        code.replace(QLatin1String("\n"), QLatin1String(";r;"));
        // toStdString gives UTF-8, matching the encoding named in the XML declaration below.
        node.put("<xmlattr>.name", t.name.toStdString());
        node.put("<xmlattr>.description", t.description.toStdString());
        node.put("<xmlattr>.text", code.toStdString());
    }
    std::ostringstream out;
    try {
        pt::write_xml(out, document, pt::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    } catch (const std::exception& error) {
        if (why)
            *why = QString::fromLocal8Bit(error.what());
        return false;
    }
    // The file's name is the program's: a link planted there is replaced, not written through.
    const std::string text = out.str();
    std::string reason;
    if (!zm_guarded_file::Replace(QFile::encodeName(path).toStdString(), text.data(), text.size(),
                                  0644, reason)) {
        if (why)
            *why = QString::fromLocal8Bit(reason.c_str());
        return false;
    }
    return true;
}

} // namespace zm_ide

namespace {

// A free name beside the file for a copy of it: ".bak", then ".bak1", ".bak2", ...
QString AsideName(const QString& path)
{
    QString name = path + QLatin1String(".bak");
    for (int i = 1; QFile::exists(name); ++i)
        name = path + QLatin1String(".bak") + QString::number(i);
    return name;
}

// Gives a form's widget the name that style sheets and the form's tests know it by.
template <class Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton* FixedButton(QWidget* parent, const char* name)
{
    auto* button = Named(new QPushButton(parent), name);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

QWidget* Gap(QWidget* parent, const char* name)
{
    auto* gap = Named(new QWidget(parent), name);
    gap->setMinimumWidth(5);
    return gap;
}

QFrame* Line(QWidget* parent)
{
    auto* line = Named(new QFrame(parent), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// The description dialog.

ZMEditCodeDescriptionDialog::ZMEditCodeDescriptionDialog(ZMEditCodeDescriptionDialogStatus status,
                                                         QString name, QString description,
                                                         QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMEDCDD")), m_Status(status),
      m_Name(std::move(name)), m_Description(std::move(description))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName(QStringLiteral("ZMEditCodeDescriptionDialog"));
    resize(400, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_plbShortcutName = Named(new QLabel(this), "lbShortcutName");
    m_pleShortcutName = Named(new QLineEdit(this), "leShortcutName");
    m_plbDescription = Named(new QLabel(this), "lbDescription");
    m_pleDescription = Named(new QLineEdit(this), "leDescription");
    layout->addWidget(m_plbShortcutName);
    layout->addWidget(m_pleShortcutName);
    layout->addWidget(m_plbDescription);
    layout->addWidget(m_pleDescription);
    layout->addStretch();
    layout->addWidget(Line(this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ppbOK = Named(new QPushButton(this), "pbOK");
    m_ppbOK->setDefault(true);
    m_ppbCancel = Named(new QPushButton(this), "pbCancel");
    // Without auto-default, Cancel does not take over Enter when it has the focus: Enter still
    // presses OK.
    m_ppbCancel->setAutoDefault(false);
    buttons->addWidget(m_ppbOK);
    buttons->addWidget(m_ppbCancel);
    layout->addLayout(buttons);
    // The slot names fit Qt's connectSlotsByName pattern, but the slots are connected by hand.
    // Adding that call would run each of them twice per click.
    connect(m_ppbOK, &QPushButton::clicked, this, &ZMEditCodeDescriptionDialog::on_pbOK_clicked);
    connect(m_ppbCancel, &QPushButton::clicked, this,
            &ZMEditCodeDescriptionDialog::on_pbCancel_clicked);
    retranslate();
    m_pleShortcutName->setText(m_Name);
    m_pleDescription->setText(m_Description);
    Load();
    // Comes last, since SetTimer runs OnUpdateTimer at once, which needs the name field and the OK
    // button.
    SetTimer();
}

ZMEditCodeDescriptionDialog::~ZMEditCodeDescriptionDialog()
{
    KillTimer();
}

void ZMEditCodeDescriptionDialog::retranslate()
{
    setWindowTitle(m_Status == ecdsAdd ? tr("Add code template") : tr("Edit code template"));
    m_plbShortcutName->setText(tr("Shortcut name:"));
    m_plbDescription->setText(tr("Description:"));
    m_ppbOK->setText(tr("OK"));
    m_ppbCancel->setText(tr("Cancel"));
}

// A call while the timer runs does nothing. The direct check at the end sets the OK button right
// away instead of after the first 200 ms.
void ZMEditCodeDescriptionDialog::SetTimer()
{
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMEditCodeDescriptionDialog::OnUpdateTimer);
    m_pTimer->start(200);
    OnUpdateTimer();
}

// The null pointer lets SetTimer start anew, and makes a second call, as from the destructor after
// a button, do nothing.
void ZMEditCodeDescriptionDialog::KillTimer()
{
    delete m_pTimer;
    m_pTimer = nullptr;
}

// A name of blanks alone keeps OK grey, and a disabled default button does not react to Enter
// either. The name itself is later taken untrimmed.
void ZMEditCodeDescriptionDialog::OnUpdateTimer()
{
    m_ppbOK->setEnabled(!m_pleShortcutName->text().trimmed().isEmpty());
}

void ZMEditCodeDescriptionDialog::on_pbOK_clicked()
{
    KillTimer();
    Save();
    // OK without a change ends like Cancel, so the caller can take Accepted to mean that a text
    // differs. The comparison is exact: "if" turned into "if " is a change.
    if (m_pleShortcutName->text() == m_Name && m_pleDescription->text() == m_Description) {
        reject();
        return;
    }
    // The members take the typed texts only here, so after a cancelled dialog GetName and
    // GetDescription still return what the constructor was given.
    m_Name = m_pleShortcutName->text();
    m_Description = m_pleDescription->text();
    accept();
}

void ZMEditCodeDescriptionDialog::on_pbCancel_clicked()
{
    KillTimer();
    Save();
    reject();
}

// QDialog's own handler, which would call reject(), is not called. No result is set, so exec()
// returns Rejected all the same.
void ZMEditCodeDescriptionDialog::closeEvent(QCloseEvent* event)
{
    KillTimer();
    Save();
    event->accept();
}

void ZMEditCodeDescriptionDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The templates dialog.

ZMEditCodeTemplatesDialog::ZMEditCodeTemplatesDialog(QWidget* parent, const QString& folder)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMEDCTD"))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The steps build on one another: the form must exist before its font is read or its table
    // filled, both paths must be known before LoadTemplates, and SetTimer looks at the selection
    // at once.
    buildForm();
    Load();
    QFont bold = m_pteCode->font();
    bold.setWeight(75);
    m_pteCode->setFont(bold);
    const QString dir =
        folder.isEmpty() ? zm_ide::Settings::instance()->GetTemplatesDirPath() : folder;
    // On an installation the user cannot write, the edit goes to the user's own copy.
    const zm_folders::EditedFile files = zm_folders::FindEditedFile(
        QFile::encodeName(dir).toStdString(), zm_program_files::kTemplatesDirName,
        QFile::encodeName(QFileInfo(zm_ide::CodeTemplatesFilePath(dir)).fileName()).toStdString());
    m_Path = QFile::decodeName(files.write.c_str());
    m_ReadPath = QFile::decodeName(files.read.c_str());
    LoadTemplates();
    SetTimer();
}

ZMEditCodeTemplatesDialog::~ZMEditCodeTemplatesDialog()
{
    KillTimer();
}

void ZMEditCodeTemplatesDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMEditCodeTemplatesDialog"));
    resize(400, 400);
    setMinimumSize(400, 400);
    auto* layout = new QVBoxLayout(this);
    m_pgbTemplates = Named(new QGroupBox(this), "gbTemplates");
    auto* top = new QVBoxLayout(m_pgbTemplates);
    m_ptwDescription = Named(new QTableWidget(m_pgbTemplates), "twDescription");
    // Equal minimum and maximum heights pin the table at 100 pixels, so extra dialog height goes
    // to the code box. 16777215 is Qt's largest widget size, which leaves the width unlimited.
    m_ptwDescription->setMinimumSize(0, 100);
    m_ptwDescription->setMaximumSize(16777215, 100);
    m_ptwDescription->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ptwDescription->setTabKeyNavigation(false);
    m_ptwDescription->setDropIndicatorShown(false);
    // SelectedRow counts on these two settings: at most one row is selected, and as a whole.
    m_ptwDescription->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ptwDescription->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ptwDescription->setTextElideMode(Qt::ElideNone);
    m_ptwDescription->setShowGrid(false);
    m_ptwDescription->horizontalHeader()->setHighlightSections(false);
    m_ptwDescription->setColumnCount(3);
    m_ptwDescription->verticalHeader()->hide();
    m_ptwDescription->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 2 keeps the code out of sight. It can be hidden only once the column count is set;
    // the stretch below then goes to the description, the last visible column.
    m_ptwDescription->setColumnHidden(2, true);
    m_ptwDescription->horizontalHeader()->setStretchLastSection(true);
    top->addWidget(m_ptwDescription);
    auto* row = new QHBoxLayout;
    m_ppbAdd = FixedButton(m_pgbTemplates, "pbAdd");
    m_ppbEdit = FixedButton(m_pgbTemplates, "pbEdit");
    m_ppbDelete = FixedButton(m_pgbTemplates, "pbDelete");
    row->addWidget(m_ppbAdd);
    row->addWidget(Gap(m_pgbTemplates, "widget"));
    row->addWidget(m_ppbEdit);
    row->addWidget(Gap(m_pgbTemplates, "widget_2"));
    row->addWidget(m_ppbDelete);
    row->addStretch();
    top->addLayout(row);
    layout->addWidget(m_pgbTemplates);
    m_pgbCode = Named(new QGroupBox(this), "gbCode");
    auto* code = new QVBoxLayout(m_pgbCode);
    m_pteCode = Named(new QTextEdit(m_pgbCode), "teCode");
    // Stays read-only until ItemSelectionChanged finds a row, since text typed without one would
    // have nowhere to go.
    m_pteCode->setReadOnly(true);
    code->addWidget(m_pteCode);
    layout->addWidget(m_pgbCode, 1);
    layout->addWidget(Line(this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ppbOK = Named(new QPushButton(this), "pbOK");
    m_ppbOK->setDefault(true);
    m_ppbCancel = Named(new QPushButton(this), "pbCancel");
    m_ppbCancel->setAutoDefault(false);
    buttons->addWidget(m_ppbOK);
    buttons->addWidget(m_ppbCancel);
    layout->addLayout(buttons);
    retranslate();
    connect(m_ptwDescription, &QTableWidget::itemSelectionChanged, this,
            &ZMEditCodeTemplatesDialog::ItemSelectionChanged);
    connect(m_ppbOK, &QPushButton::clicked, this, &ZMEditCodeTemplatesDialog::on_pbOK_clicked);
    connect(m_ppbCancel, &QPushButton::clicked, this,
            &ZMEditCodeTemplatesDialog::on_pbCancel_clicked);
    connect(m_ppbAdd, &QPushButton::clicked, this, &ZMEditCodeTemplatesDialog::on_pbAdd_clicked);
    connect(m_ppbEdit, &QPushButton::clicked, this, &ZMEditCodeTemplatesDialog::on_pbEdit_clicked);
    connect(m_ppbDelete, &QPushButton::clicked, this,
            &ZMEditCodeTemplatesDialog::on_pbDelete_clicked);
    // This signal also fires for changes made by code, hence the QSignalBlocker wherever the box
    // is filled.
    connect(m_pteCode, &QTextEdit::textChanged, this,
            &ZMEditCodeTemplatesDialog::on_teCode_textChanged);
}

void ZMEditCodeTemplatesDialog::retranslate()
{
    setWindowTitle(tr("Code templates"));
    m_pgbTemplates->setTitle(tr("Templates"));
    m_pgbCode->setTitle(tr("Code"));
    m_ppbAdd->setText(tr("Add"));
    m_ppbEdit->setText(tr("Edit"));
    m_ppbDelete->setText(tr("Delete"));
    m_ppbOK->setText(tr("OK"));
    m_ppbCancel->setText(tr("Cancel"));
    m_ptwDescription->setHorizontalHeaderLabels({tr("Name"), tr("Description"), "Code"});
}

// Returns -1 for no selection. selectedItems lists only cells that hold an item, so a row without
// items would look unselected; LoadTemplates and AddTemplate fill all three cells.
int ZMEditCodeTemplatesDialog::SelectedRow() const
{
    const QList<QTableWidgetItem*> items = m_ptwDescription->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

// Replaces the table's rows with the file at m_ReadPath. A failed read raises no message: the
// table is empty, and m_bUnreadable keeps the failure for SaveTemplates.
void ZMEditCodeTemplatesDialog::LoadTemplates()
{
    m_ptwDescription->setRowCount(0);
    QList<ZMCodeTemplate> templates;
    // Only the file the edit replaces is kept aside when it cannot be read.
    m_bUnreadable = !zm_ide::ReadCodeTemplates(m_ReadPath, templates) && m_ReadPath == m_Path;
    for (const ZMCodeTemplate& t : templates) {
        const int row = m_ptwDescription->rowCount();
        m_ptwDescription->insertRow(row);
        m_ptwDescription->setItem(row, 0, new QTableWidgetItem(t.name));
        m_ptwDescription->setItem(row, 1, new QTableWidgetItem(t.description));
        m_ptwDescription->setItem(row, 2, new QTableWidgetItem(t.code));
    }
    if (m_ptwDescription->rowCount() > 0) {
        // Selecting the row calls ItemSelectionChanged, which fills the code box. Blocking the
        // table's signals instead would leave the box empty.
        const QSignalBlocker blocker(m_pteCode);
        m_ptwDescription->selectRow(0);
    }
}

// An unreadable file is moved aside first, then the rows are gathered and missing folders made,
// and only then is the file replaced. A failure stops at once; the table is only read, so the call
// can be repeated.
bool ZMEditCodeTemplatesDialog::SaveTemplates(QString* why)
{
    if (m_Path.isEmpty()) {
        if (why)
            *why = tr("no templates file is known");
        return false;
    }
    // A file that could not be read may still be the engineer's work: keep it beside the new one.
    // Moved rather than copied, so that a pipe or a link planted at the name is not read.
    const QFileInfo at(m_Path);
    // exists() is false for a link whose target is gone; isSymLink() catches that case, so such a
    // link is moved aside too.
    if (m_bUnreadable && (at.exists() || at.isSymLink())) {
        const QString aside = AsideName(m_Path);
        if (::rename(QFile::encodeName(m_Path).constData(), QFile::encodeName(aside).constData()) !=
            0) {
            if (why)
                *why = tr("the unreadable file cannot be kept as \"%1\": %2")
                           .arg(aside, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // The old file is out of the way. Should a later step fail, the next OK goes on without
        // moving anything.
        m_bUnreadable = false;
    }
    QList<ZMCodeTemplate> templates;
    for (int row = 0; row < m_ptwDescription->rowCount(); ++row) {
        ZMCodeTemplate t;
        t.name = m_ptwDescription->item(row, 0)->text();
        t.description = m_ptwDescription->item(row, 1)->text();
        t.code = m_ptwDescription->item(row, 2)->text();
        templates.append(t);
    }
    // Different paths mean the user's own copy is not made yet, and its folder may be missing too.
    // An empty text from MakeWritableFolders counts as success.
    if (m_ReadPath != m_Path) {
        const std::string made = zm_folders::MakeWritableFolders(
            QFile::encodeName(QFileInfo(m_Path).absolutePath()).toStdString());
        if (!made.empty()) {
            if (why)
                *why = QString::fromLocal8Bit(made.c_str());
            return false;
        }
    }
    if (!zm_ide::WriteCodeTemplates(m_Path, templates, why))
        return false;
    // Reached by the first successful save to the user's copy. The message needs the old
    // m_ReadPath, so the path is switched after it; later saves then skip this and the folder
    // step.
    if (m_ReadPath != m_Path) {
        std::fprintf(stderr, "zm_ide: the code templates are kept in %s: %s cannot be written\n",
                     qUtf8Printable(m_Path), qUtf8Printable(QFileInfo(m_ReadPath).absolutePath()));
        m_ReadPath = m_Path;
    }
    return true;
}

void ZMEditCodeTemplatesDialog::SetTimer()
{
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMEditCodeTemplatesDialog::OnUpdateTimer);
    m_pTimer->start(200);
    OnUpdateTimer();
}

void ZMEditCodeTemplatesDialog::KillTimer()
{
    delete m_pTimer;
    m_pTimer = nullptr;
}

// The buttons can lag behind the selection by up to 200 ms, so the edit and delete slots check the
// row again.
void ZMEditCodeTemplatesDialog::OnUpdateTimer()
{
    const bool selected = SelectedRow() >= 0;
    m_ppbEdit->setEnabled(selected);
    m_ppbDelete->setEnabled(selected);
}

// Shows the selected row's code, or empties and locks the box when there is none. With its signals
// blocked, choosing a template does not reach on_teCode_textChanged and does not set m_bModified.
void ZMEditCodeTemplatesDialog::ItemSelectionChanged()
{
    const QSignalBlocker blocker(m_pteCode);
    const int row = SelectedRow();
    if (row >= 0) {
        m_pteCode->setPlainText(m_ptwDescription->item(row, 2)->text());
        m_pteCode->setReadOnly(false);
    } else {
        m_pteCode->clear();
        m_pteCode->setReadOnly(true);
    }
}

// Each edit goes straight into the hidden column, so moving to another row needs no commit step.
// Typing the old text back does not clear the flag: OK still writes the file.
void ZMEditCodeTemplatesDialog::on_teCode_textChanged()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_ptwDescription->item(row, 2)->setText(m_pteCode->toPlainText());
    m_bModified = true;
}

// The cells are set before the row is selected, because the selection makes ItemSelectionChanged
// read cell 2 at once. Names are not compared, so two rows may share one.
void ZMEditCodeTemplatesDialog::AddTemplate(const QString& name, const QString& description)
{
    const int row = m_ptwDescription->rowCount();
    m_ptwDescription->insertRow(row);
    m_ptwDescription->setItem(row, 0, new QTableWidgetItem(name));
    m_ptwDescription->setItem(row, 1, new QTableWidgetItem(description));
    m_ptwDescription->setItem(row, 2, new QTableWidgetItem(QString()));
    {
        const QSignalBlocker blocker(m_pteCode);
        m_ptwDescription->selectRow(row);
    }
    m_bModified = true;
}

void ZMEditCodeTemplatesDialog::on_pbAdd_clicked()
{
    ZMEditCodeDescriptionDialog dialog(ecdsAdd, QString(), QString(), this);
    if (dialog.exec() == QDialog::Accepted)
        AddTemplate(dialog.GetName(), dialog.GetDescription());
    m_ptwDescription->setFocus();
}

void ZMEditCodeTemplatesDialog::on_pbEdit_clicked()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    ZMEditCodeDescriptionDialog dialog(ecdsEdit, m_ptwDescription->item(row, 0)->text(),
                                       m_ptwDescription->item(row, 1)->text(), this);
    if (dialog.exec() == QDialog::Accepted) {
        // Accepted means a real change here, so the flag can be set without comparing again.
        m_ptwDescription->item(row, 0)->setText(dialog.GetName());
        m_ptwDescription->item(row, 1)->setText(dialog.GetDescription());
        m_bModified = true;
    }
    m_ptwDescription->setFocus();
}

void ZMEditCodeTemplatesDialog::on_pbDelete_clicked()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    QMessageBox box(QMessageBox::Question, zm_ide::Settings::instance()->GetProgramTitle(),
                    tr("Are you sure you want to delete this code templete?"),
                    QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
    QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    // The zero timer fires once exec() runs its event loop, when the box has its size and can be
    // centred: 400 by 150 on a 1920 by 1080 screen at 0,0 goes to 760,465. With the box as context
    // object the lambda, which refers to it, is dropped if the box is gone.
    QTimer::singleShot(0, &box, [&box, this] {
        const QScreen* screen = this->screen();
        if (!screen)
            return;
        const QRect s = screen->geometry();
        box.move(s.left() + (s.width() - box.width()) / 2,
                 s.top() + (s.height() - box.height()) / 2);
    });
    box.exec();
    if (box.clickedButton() != yes)
        return;
    {
        // Removing the row may move the selection; the explicit call after it brings the code box
        // in line with the row selected then, or empties it.
        const QSignalBlocker blocker(m_pteCode);
        m_ptwDescription->removeRow(row);
    }
    ItemSelectionChanged();
    m_ptwDescription->setFocus();
    m_bModified = true;
}

void ZMEditCodeTemplatesDialog::on_pbOK_clicked()
{
    QString why;
    // Without a change the file is not rewritten. After a failed save the dialog stays open and
    // needs its timer, so KillTimer waits for success.
    if (m_bModified && !SaveTemplates(&why))
        return refuseClose(why);
    KillTimer();
    Save();
    accept();
}

// The templates stay in the dialog, to be saved once the folder can be written, or dropped with
// Cancel.
void ZMEditCodeTemplatesDialog::refuseClose(const QString& why)
{
    QMessageBox box(QMessageBox::Critical, zm_ide::Settings::instance()->GetProgramTitle(),
                    tr("The code templates cannot be saved to \"%1\": %2.").arg(m_Path, why) +
                        QLatin1Char('\n') +
                        tr("Make the templates folder writable for you and press OK again, or "
                           "press Cancel to leave the templates unchanged."),
                    QMessageBox::Ok, this);
    box.exec();
}

// Drops the edits without asking. Save() is inherited from ZMDialog; the templates are written by
// SaveTemplates, which is not called here.
void ZMEditCodeTemplatesDialog::on_pbCancel_clicked()
{
    KillTimer();
    Save();
    reject();
}

void ZMEditCodeTemplatesDialog::closeEvent(QCloseEvent* event)
{
    KillTimer();
    Save();
    event->accept();
}

void ZMEditCodeTemplatesDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
