/*
 * Shows the start page: a splitter with the recent projects on the left and the installed examples
 * on the right. The examples are read once from a description file during construction, while the
 * recent list is rebuilt by timer after each show and each change of core. Clicks do not open
 * anything here; they leave the page as signals with a file name. An example is first copied to
 * the documents folder, and then the copy goes out through the same signal as a recent project.
 * The splitter's sizes are loaded on construction and saved on destruction.
 */
#include "zm_ide/widgets/zm_start_widget.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/base/zm_core_config_container.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/files/zm_save_file.h"
#include "zm_common/files/zm_writable_folder.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_start_widget_tiles.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace {

// Names of the stored pane widths, left and right. Renaming a key would leave widths saved earlier
// unread.
constexpr char kLeftKey[] = "StartWidgetSpliter0";
constexpr char kRightKey[] = "StartWidgetSpliter1";

zm_ide::Settings* settings()
{
    return zm_ide::Settings::instance();
}

// Repeats until no double slash is left, because one pass is not enough for longer runs: "a///b"
// becomes "a//b" in the first pass and "a/b" in the second. It lets a folder and a location be
// joined whether or not either brings its own slash.
QString collapsed(QString path)
{
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// The area takes ownership of the contents, which is why callers create them without a parent.
// They also give them their layout before this call, as QScrollArea expects. The object name
// matters: fitExamplesPane finds its area by it.
QScrollArea* scrollArea(QWidget* parent, const char* name, QWidget* contents)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QLatin1String(name));
    area->setFrameShape(QFrame::NoFrame);
    area->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    area->setWidgetResizable(true);
    area->setWidget(contents);
    return area;
}

// The location is a relative path used twice: below the program's folder it names the installed
// example, below the documents folder the user's copy.
struct Example
{
    QString title;
    QString location;
};

struct Section
{
    QString title;
    QList<Example> examples;
};

// The sections of the description file; none when it is missing or not well-formed.
QList<Section> readDescription(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Section> sections;
    QXmlStreamReader xml(&file);
    // Counts open elements, so that names are matched only at their own level: the root at 1,
    // sections at 2, files at 3. A self-closing element also reports a start and an end, which
    // keeps the count balanced. Elements with other names are counted but otherwise ignored.
    int depth = 0;
    bool inRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto name = xml.name();
            if (depth == 1)
                inRoot = name == QLatin1String("SCADA");
            else if (inRoot && depth == 2 && name == QLatin1String("section"))
                sections.append({xml.attributes().value(QLatin1String("title")).toString(), {}});
            else if (inRoot && depth == 3 && name == QLatin1String("link_file") &&
                     !sections.isEmpty())
                sections.last().examples.append(
                    {xml.attributes().value(QLatin1String("title")).toString(),
                     xml.attributes().value(QLatin1String("location")).toString()});
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // An error anywhere, even after some complete sections, discards everything read so far; an
    // empty file counts as an error as well.
    return xml.hasError() ? QList<Section>() : sections;
}

} // namespace

// The order matters: the form has to exist before the other steps use its splitter, layouts and
// buttons, and the default sizes are set before Load so that saved ones replace them.
ZMStartWidget::ZMStartWidget(QWidget* parent) : QWidget(parent)
{
    buildForm();
    // QSplitter shares out the real width in proportion to these numbers, so the left pane starts
    // at its minimum and the right one gets the rest.
    m_pSplitter->setSizes({1, 5000});
    Load();
    Load_DEMO();
    connect(m_pNew, &QPushButton::clicked, this, &ZMStartWidget::OnNewFileClicked);
    connect(m_pOpen, &QPushButton::clicked, this, &ZMStartWidget::OnOpenFileClicked);
}

// The child widgets are deleted later, by the base class destructor, so the splitter can still be
// asked for its sizes here.
ZMStartWidget::~ZMStartWidget()
{
    Save();
}

void ZMStartWidget::buildForm()
{
    setObjectName(QStringLiteral("ZMStartWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(682, 567);
    // The form needs some 700 pixels across (its buttons' row alone takes 600): beside the side
    // panels on an 800-pixel screen the main window would grow past the screen's edges, its
    // right part out of reach. There the form scrolls, laid out at the size it needs
    // (minimumSizeHint).
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("pageScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* form = new QWidget(area);
    form->setObjectName(QStringLiteral("pageForm"));
    // Kept for minimumSizeHint, which needs the width of the form itself and not that of the
    // scroll area around it.
    m_pForm = form;
    auto* page = new QVBoxLayout(form);
    page->setObjectName(QStringLiteral("verticalLayout_3"));
    m_pSplitter = new QSplitter(Qt::Horizontal, form);
    m_pSplitter->setObjectName(QStringLiteral("splitter"));
    m_pSplitter->setFrameShape(QFrame::NoFrame);
    // Dragging the handle cannot shrink a pane to nothing; it stops at the pane's minimum width,
    // which fitExamplesPane relies on.
    m_pSplitter->setChildrenCollapsible(false);
    page->addWidget(m_pSplitter);
    area->setWidget(form);
    outer->addWidget(area);

    // Each pane joins the splitter when it is created with it as parent, so this order makes the
    // recent list pane 0 and the examples pane 1. Load and Save count on that.
    buildRecentPane();
    buildExamplesPane();
    // Has to follow both panes: it writes to the label and buttons made in buildRecentPane.
    retranslate();
}

// Asks for the form's full width as long as the screen has room for it. For a form of 700 pixels,
// a screen 1920 wide leaves 1560, so the hint is 700; a screen 800 wide leaves 440, so the hint is
// 440 and the form scrolls.
QSize ZMStartWidget::minimumSizeHint() const
{
    // What the window needs beside the page: both side panels at their least, the tab bar's and
    // the window's frames.
    constexpr int kRoomBesideThePage = 360;
    QSize least = QWidget::minimumSizeHint();
    const QScreen* shown = screen();
    const int room =
        shown ? shown->availableGeometry().width() - kRoomBesideThePage : QWIDGETSIZE_MAX;
    // The outer maximum keeps the base class's hint as the lower limit, also when the screen is
    // narrower than the reserved room and the difference is negative.
    least.setWidth(qMax(least.width(), qMin(m_pForm->minimumSizeHint().width(), room)));
    return least;
}

// Builds the buttons' row and, below it, an empty scrolling list. Only the layout of the list is
// kept, in m_pRecentLayout, for OnUpdateRecentRecords to fill.
void ZMStartWidget::buildRecentPane()
{
    auto* left = new QWidget(m_pSplitter);
    left->setObjectName(QStringLiteral("verticalLayoutWidget"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setObjectName(QStringLiteral("verticalLayout"));
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttonsRow = new QHBoxLayout;
    buttonsRow->setSizeConstraint(QLayout::SetMinimumSize);
    auto* buttonsWidget = new QWidget(left);
    buttonsWidget->setObjectName(QStringLiteral("widget_3"));
    buttonsWidget->setMinimumWidth(600);
    auto* buttonsLayout = new QHBoxLayout(buttonsWidget);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_pProjectLabel = new QLabel(buttonsWidget);
    m_pProjectLabel->setObjectName(QStringLiteral("lbProject"));
    m_pNew =
        new QPushButton(QIcon(QStringLiteral(":/Icons/fileNew.png")), QString(), buttonsWidget);
    m_pNew->setObjectName(QStringLiteral("pbNew"));
    m_pOpen =
        new QPushButton(QIcon(QStringLiteral(":/Icons/fileOpen.png")), QString(), buttonsWidget);
    m_pOpen->setObjectName(QStringLiteral("pbOpen"));
    for (QPushButton* button : {m_pNew, m_pOpen}) {
        button->setAutoFillBackground(true);
        button->setAutoDefault(false);
        button->setFlat(false);
    }
    auto* fixed = new QWidget(buttonsWidget);
    fixed->setObjectName(QStringLiteral("widget"));
    fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    fixed->setMinimumWidth(300);
    buttonsLayout->addWidget(m_pProjectLabel);
    buttonsLayout->addWidget(m_pNew);
    buttonsLayout->addWidget(m_pOpen);
    buttonsLayout->addWidget(fixed);
    buttonsLayout->addStretch();
    buttonsRow->addWidget(buttonsWidget);
    leftLayout->addLayout(buttonsRow);
    auto* recentContents = new QWidget;
    recentContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_pRecentLayout = new QVBoxLayout(recentContents);
    QScrollArea* recentArea = scrollArea(left, "scrollArea", recentContents);
    recentArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    leftLayout->addWidget(recentArea, 1);
}

// Builds the scrolling pane for the examples. Load_DEMO adds to m_pDemoLayout, which is nested
// inside the contents, so the width needed by the tiles reaches the contents widget that
// fitExamplesPane measures.
void ZMStartWidget::buildExamplesPane()
{
    auto* right = new QWidget(m_pSplitter);
    right->setObjectName(QStringLiteral("verticalLayoutWidget_2"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* demoContents = new QWidget;
    demoContents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    auto* demoOuter = new QVBoxLayout(demoContents);
    demoOuter->setContentsMargins(0, 0, 0, 0);
    auto* demoWidget = new QWidget(demoContents);
    demoWidget->setObjectName(QStringLiteral("demo_widget"));
    auto* demoInner = new QVBoxLayout(demoWidget);
    demoInner->setSpacing(0);
    demoInner->setContentsMargins(0, 0, 0, 0);
    m_pDemoLayout = new QVBoxLayout;
    m_pDemoLayout->setObjectName(QStringLiteral("demoLayout"));
    demoInner->addLayout(m_pDemoLayout);
    demoOuter->addWidget(demoWidget);
    rightLayout->addWidget(scrollArea(right, "scrollArea_2", demoContents));
}

// Sets the fixed texts of the form, at construction and again on a change of language. The
// headings of the recent list are not among them: they get their text when that list is rebuilt.
void ZMStartWidget::retranslate()
{
    m_pProjectLabel->setText(tr("Project:"));
    m_pNew->setText(tr("New"));
    m_pOpen->setText(tr("Open"));
}

void ZMStartWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Runs each time the page is shown. It measures the examples, schedules a new recent list, resets
// the configuration to no element and asks for the screen and program panels to be hidden.
void ZMStartWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitExamplesPane();
    doShow();
    ZMCoreConfigContainer::instance()->InitConfig(nullptr);
    emit onWantShowScreenPanels(false, nullptr);
    emit onWantShowProgramFBDPanels(false, nullptr);
}

// A null core means that no project is open. The list is not rebuilt inside this call but 20
// milliseconds later from the event loop, and uses whatever m_pCore holds by then.
void ZMStartWidget::SetCore(ZMCore* core)
{
    m_pCore = core;
    QTimer::singleShot(20, this, &ZMStartWidget::OnUpdateRecentRecords);
}

// The page is the timer's context, so nothing runs if it is destroyed within the 200 milliseconds.
void ZMStartWidget::doShow()
{
    QTimer::singleShot(200, this, &ZMStartWidget::OnUpdateRecentRecords);
}

QLabel* ZMStartWidget::heading(const QString& text)
{
    // The environment's caption style: a rounded grey gradient with bold black text.
    auto* label = new QLabel(QLatin1Char(' ') + text, this);
    label->setStyleSheet(QStringLiteral(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E1E1E1, "
        "stop:0.4 #DDDDDD, stop:0.5 #D8D8D8, stop:1.0 #D3D3D3); border-radius: 5px; "
        "font-weight: bold; color: black; }"));
    label->setMinimumHeight(24);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setMaximumWidth(600);
    return label;
}

// Throws the list away and builds it from the settings. With a core set, the open project gets a
// tile of its own under a separate heading, above the others.
void ZMStartWidget::OnUpdateRecentRecords()
{
    setUpdatesEnabled(false);
    clearRecentRecords();
    const int maximum = settings()->GetMaxRecentFiles();
    const QStringList recent = settings()->GetRecentFilesList();
    const bool open = m_pCore != nullptr;
    // Everything shown in the list is added through this helper, because clearRecentRecords
    // removes just what is noted in m_lRecent.
    const auto add = [this](QWidget* widget) {
        m_pRecentLayout->addWidget(widget);
        m_lRecent.append(widget);
    };
    if (open) {
        add(heading(tr("The open project:")));
        auto* tile = new ZMOpenFileWidget(this);
        tile->setFile(settings()->GetLastProjectFileName());
        add(tile);
        add(heading(tr("Other recent projects:")));
    } else {
        add(heading(tr("Recent projects:")));
    }
    for (int i = 0; i < recent.size() && i < maximum; ++i) {
        // With a project open, entry 0 of the recent files is taken to be that project and is not
        // listed twice. It still counts towards the maximum: with a limit of 5, entries 1 to 4
        // follow below.
        if (open && i == 0)
            continue;
        auto* tile = new ZMRecentFileWidget(this);
        tile->setMaximumWidth(600);
        // Tiles are numbered from 1 in both cases: with a project open the first one shown has i =
        // 1 and gets 1, otherwise it has i = 0 and gets 0 + 1.
        tile->setFile(recent.at(i), open ? i : i + 1);
        connect(tile, &ZMRecentFileWidget::DoClicked, this, &ZMStartWidget::OnRecentFileClicked);
        add(tile);
    }
    // Takes the spare height below the last tile, so that the tiles stay together at the top.
    m_pEndSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_pRecentLayout->addItem(m_pEndSpacer);
    setUpdatesEnabled(true);
}

void ZMStartWidget::clearRecentRecords()
{
    while (!m_lRecent.isEmpty()) {
        QWidget* widget = m_lRecent.takeLast();
        m_pRecentLayout->removeWidget(widget);
        // A click on a tile opens a project, which renews this list from inside the tile's own
        // mouse or link handler: the tile must outlive that handler.
        widget->hide();
        widget->deleteLater();
    }
    if (m_pEndSpacer) {
        // removeItem gives the item back without deleting it. A spacer is no widget and handles no
        // events, so unlike the tiles it can be deleted at once; the pointer is reset because the
        // next rebuild tests it.
        m_pRecentLayout->removeItem(m_pEndSpacer);
        delete m_pEndSpacer;
        m_pEndSpacer = nullptr;
    }
}

void ZMStartWidget::Load()
{
    QSettings store(settings()->GetProgramOrganization(), settings()->GetProgramApplication());
    // -1 stands for a width never stored. Both widths must be there, otherwise the sizes set by
    // the constructor stay.
    const int left = store.value(QLatin1String(kLeftKey), -1).toInt();
    const int right = store.value(QLatin1String(kRightKey), -1).toInt();
    if (left != -1 && right != -1)
        m_pSplitter->setSizes({left, right});
}

// Stores the widths of the two panes under the keys that Load reads, in the same settings file.
void ZMStartWidget::Save()
{
    const QList<int> sizes = m_pSplitter->sizes();
    ZM_ASSERT(sizes.size() >= 2 && "zm_ide/widgets/zm_start_widget: the splitter has two panes");
    QSettings store(settings()->GetProgramOrganization(), settings()->GetProgramApplication());
    store.setValue(QLatin1String(kLeftKey), sizes.value(0));
    store.setValue(QLatin1String(kRightKey), sizes.value(1));
    zm_settings_store::Written(store);
}

// Makes a title for each section and a tile for each of its examples. If the description gives no
// sections, the pane stays empty.
void ZMStartWidget::Load_DEMO()
{
    const QString programDir = settings()->GetProgramDirPath();
    const QList<Section> sections =
        readDescription(programDir + QStringLiteral("/DEMO/description.xml"));
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty path must stay empty here, since that is how the tiles below learn that there is no
    // documents folder; a slash added to it would point at the root.
    if (!documents.isEmpty() && !documents.endsWith(QLatin1Char('/')) &&
        !documents.endsWith(QLatin1Char('\\')))
        documents += QLatin1Char('/');
    for (const Section& section : sections) {
        auto* title = new QLabel(section.title, this);
        QFont font = title->font();
        font.setPixelSize(14);
        font.setWeight(75);
        font.setUnderline(true);
        title->setFont(font);
        title->setMinimumHeight(50);
        m_pDemoLayout->addWidget(title);
        for (const Example& example : section.examples) {
            auto* tile = new ZMRecentFileWidget(this);
            // With the program in "/opt/app", the location "/DEMO/a/b" gives the source
            // "/opt/app/DEMO/a/b"; with the documents in "/docs/" the copy becomes
            // "/docs/DEMO/a/b", the doubled slash being collapsed.
            tile->setFile(collapsed(programDir + example.location), -1);
            tile->setTitle(example.title);
            // Without a documents folder there is nowhere to copy to: the tile does nothing.
            tile->setCopyFile(documents.isEmpty() ? QString()
                                                  : collapsed(documents + example.location));
            connect(tile, &ZMRecentFileWidget::DoCopyClicked, this,
                    &ZMStartWidget::OnRecentFileClicked1);
            m_pDemoLayout->addWidget(tile);
        }
    }
    if (!sections.isEmpty()) {
        auto* filler = new QLabel(this);
        filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // An empty label with all the stretch takes the height left over, which keeps titles and
        // tiles at the top.
        m_pDemoLayout->addWidget(filler, 10);
    }
    fitExamplesPane();
}

// The examples' titles and paths are shown whole: the splitter may not squeeze their pane below
// what they need (the recent list gives way; a page too narrow for both scrolls). Measured again
// once shown: before, the tiles are hidden and the layout counts none of them, which left the pane
// a minimum of some 14 pixels, to which a wide open project's tile squeezed it.
void ZMStartWidget::fitExamplesPane()
{
    auto* area = findChild<QScrollArea*>(QStringLiteral("scrollArea_2"));
    if (!area || !area->widget())
        return;
    // Style and fonts have to be applied and the layout recalculated before measuring, or the hint
    // could still describe an earlier state.
    area->widget()->ensurePolished();
    if (QLayout* layout = area->widget()->layout())
        layout->activate();
    // The vertical scroll bar's width is added whether or not the bar is showing, so that its
    // appearance does not cover the texts: contents of 300, no frame and a bar of 16 give 316.
    area->setMinimumWidth(area->widget()->minimumSizeHint().width() + 2 * area->frameWidth() +
                          area->verticalScrollBar()->sizeHint().width());
}

void ZMStartWidget::OnNewFileClicked()
{
    // The guard lives until the slot returns, so it spans the work of receivers connected directly
    // to the signal.
    WaitCursor guard;
    emit onNewFileClicked();
}

void ZMStartWidget::OnOpenFileClicked()
{
    WaitCursor guard;
    emit onOpenFileClicked();
}

void ZMStartWidget::OnRecentFileClicked(const QString& file)
{
    WaitCursor guard;
    emit onRecentFileClicked(file);
}

// Shows one message for the copy steps of OnRecentFileClicked1. Callers restore their own wait
// cursor first, because this method sets up a guard of its own and passes it to the message box.
void ZMStartWidget::reportCopyFailure(const QString& text)
{
    WaitCursor guard;
    zm_kit::MessageBoxRequest request;
    request.title = settings()->GetProgramTitle();
    request.text = text;
    zm_kit::ShowCenteredMessageBox(this, request, guard);
}

// Opens the user's copy of an example, making it first if needed. Each step that fails shows its
// reason and returns, so the signal at the end is sent only when a file exists at the copy's path.
void ZMStartWidget::OnRecentFileClicked1(const QString& file, const QString& copyFile)
{
    // Load_DEMO leaves the target empty when the account has no documents folder.
    if (copyFile.isEmpty())
        return;
    WaitCursor guard;
    const QString folder = QFileInfo(copyFile).absolutePath();
    // Every missing level, so that an example kept in a sub-folder can be copied too; the
    // documents folder itself need not exist on a new account.
    if (const std::string why =
            zm_folders::MakeWritableFolders(QFile::encodeName(folder).toStdString());
        !why.empty()) {
        guard.Restore();
        reportCopyFailure(QObject::tr("The example cannot be copied to \"%1\": %2.\nMake this "
                                      "folder writable, or open the example with File > Open "
                                      "and save it elsewhere.")
                              .arg(folder, QString::fromLocal8Bit(why.c_str())));
        return;
    }
    // A copy that is already there is opened as it is and never written over, so changes the user
    // saved in it survive a second click on the example.
    if (!QFileInfo::exists(copyFile)) {
        QFile source(file);
        // Opened only to learn early whether the example can be read, with an error text for the
        // message; the copying itself works from the path.
        if (!source.open(QIODevice::ReadOnly)) {
            guard.Restore();
            reportCopyFailure(QObject::tr("The example \"%1\" cannot be copied to \"%2\": %3.")
                                  .arg(file, copyFile, source.errorString()));
            return;
        }
        source.close();
        // The copy is the user's to edit and save: an installed example is read-only. A full
        // disk leaves no part of a copy behind.
        QString why;
        // Keeps the example's permissions and adds reading and writing for the owner: a file with
        // mode 444 is copied as 644.
        if (!zm_save_file::Copy(
                file, copyFile,
                source.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner, &why)) {
            guard.Restore();
            reportCopyFailure(QObject::tr("The example \"%1\" cannot be copied to \"%2\": %3.\n"
                                          "Free space in \"%4\" or make it writable, or open "
                                          "the example with File > Open and save it elsewhere.")
                                  .arg(file, copyFile, why, folder));
            return;
        }
    }
    // Sends the path of the copy, never that of the installed example, so later saving goes to the
    // user's own file.
    emit onRecentFileClicked(copyFile);
}
