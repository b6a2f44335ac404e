/*
 * Exports a project to a runtime file on a worker thread while a dialog lists messages and shows
 * progress. The thread walks numbered stages and calls back into runStage: the first asks about
 * overwriting and builds the checks, the next opens the writer, the section stages write and check
 * their elements, and the last ones save and end. Worker code touches no widget directly; it posts
 * each change to the GUI thread, and the progress bar polls an atomic counter. A failed section
 * does not stop the later ones, but it keeps the file from being finished. The thread pointer
 * doubles as the running state: while it is set, closing the dialog requests an abort and waits
 * for the stopped signal.
 */
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"

#include "core/base/zm_core_element_count.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/settings/zm_arm_settings.h"
#include "zm_common/files/zm_project_in_use.h"
#include "zm_common/passwords/zm_protected_password.h"
#include "zm_common/files/zm_save_file.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

// The file being written, kept out of the header: null before the root's stage and once the
// export has ended, so that an aborted or failed export leaves no temporary file open.
struct ZMExportDocument
{
    // Ownership passes along with the stages: Root creates the writer on the worker, SaveStep
    // moves it out, and OnStopThread drops whatever is left after waiting for the thread, so two
    // threads do not use it at the same time.
    std::unique_ptr<ZMRuntimeProjectWriter> writer;
};

namespace {

constexpr char kDialogKey[] = "ZMETORTMD";
// How often the progress bar catches up with the worker.
constexpr int kProgressMs = 100;
// The id of the element a line is about, on its row.
constexpr int kPlaceRole = Qt::UserRole + 1;

const char* const kDarkButtons =
    "QToolButton { color: #FFFFFF; background-color: #404040; border: 1px solid #808086; }"
    "QToolButton:default { color: #FFFFFF; background-color: #303030; border: 1px inset "
    "#808086; }"
    "QToolButton:hover { color: #FFFFFF; background-color: #202020; border: 1px solid #808086; }"
    "QToolButton:pressed { color: #FFFFFF; background-color: #101010; border: 1px solid "
    "#808086; }"
    "QToolButton:checked { color: #FFFFFF; background-color: #101010; border: 1px solid "
    "#808086; }"
    "QToolButton:disabled { color: #a9b7c6; background-color: #1e1d23; border: 1px solid "
    "#808086; }";

// The pictures of the three categories, loaded once; the style's own where the program has none.
const QIcon& categoryIcon(ZMExportMessageCategory category)
{
    // The arrays are indexed by the category's number, so their order has to follow the enum:
    // message 0, warning 1, error 2, the same numbering UpdateButtonsTitles counts by.
    static const QIcon icons[3] = {
        QIcon(QStringLiteral(":/Icons/information.png")),
        QIcon(QStringLiteral(":/Icons/warning.png")),
        QIcon(QStringLiteral(":/Icons/error.png")),
    };
    static const QStyle::StandardPixmap fallback[3] = {QStyle::SP_MessageBoxInformation,
                                                       QStyle::SP_MessageBoxWarning,
                                                       QStyle::SP_MessageBoxCritical};
    static QIcon chosen[3];
    const int i = static_cast<int>(category);
    // The choice is made at a category's first use and then kept. An icon made from a file name is
    // not null even if the file does not exist, so the available sizes are what tells whether the
    // picture was found.
    if (chosen[i].isNull())
        chosen[i] = icons[i].availableSizes().isEmpty()
                        ? QApplication::style()->standardIcon(fallback[i])
                        : icons[i];
    return chosen[i];
}

// One section stage: the part of the project the writer appends, and the lines recorded before and
// after it. The texts are only marked for translation in the table; sectionStage translates them
// as the stage runs.
struct StageText
{
    ZMRuntimeSection section;
    const char* begin;
    const char* ok;
};

// Stages 2 to 10 in order.
const StageText kSectionStages[] = {
    {ZMRuntimeSection::ProjectSettings,
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save project settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save project settings - OK.")},
    {ZMRuntimeSection::Arm, QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save ARM settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save ARM settings - OK.")},
    {ZMRuntimeSection::Users, QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save users settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save users settings - OK.")},
    {ZMRuntimeSection::Dictionaries,
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save dictionaries settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save dictionaries settings - OK.")},
    {ZMRuntimeSection::Screens,
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save screens settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save screens settings - OK.")},
    {ZMRuntimeSection::Variables,
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save variables settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save variables settings - OK.")},
    {ZMRuntimeSection::SysVariables,
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save system variables settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save system variables settings - OK.")},
    {ZMRuntimeSection::Programs,
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save programs settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save programs settings - OK.")},
    {ZMRuntimeSection::Drivers,
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save drivers settings..."),
     QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "Save drivers settings - OK.")},
};

QString systemDictionaryFile()
{
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    return QDir(settings->GetTemplatesDirPath())
        .filePath(settings->GetProgramSystemDictionaryFileName());
}

// A runtime that uses the file keeps the project it loaded until it is restarted, so replacing
// the file under it changes nothing there yet: the engineer says whether to go on.
bool replaceAllowed(QWidget* parent, const QString& file)
{
    // A file that no runtime holds is replaced without a question.
    if (!ZMProjectInUse::IsHeld(file))
        return true;
    QMessageBox box(QMessageBox::Question, zm_ide::Settings::instance()->GetProgramTitle(),
                    ZMExportToRTMDialog::tr("A running runtime uses %1.\nOverwrite it? The runtime "
                                            "goes on with the project it loaded until it is "
                                            "restarted.")
                        .arg(QDir::toNativeSeparators(file)),
                    QMessageBox::NoButton, parent);
    QPushButton* overwrite =
        box.addButton(ZMExportToRTMDialog::tr("Overwrite"), QMessageBox::AcceptRole);
    // Cancel is both the default and the button with the reject role, so Enter, Escape or closing
    // the box leaves the file alone; nothing but a click on Overwrite returns true.
    box.setDefaultButton(box.addButton(ZMExportToRTMDialog::tr("Cancel"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == overwrite;
}

} // namespace

// Shared by all export threads and called on the worker without a lock, so it has to be set before
// an export starts. An empty gate is skipped.
ZMExportThread::StageRunner ZMExportThread::s_fStageGateForTests;

void ZMExportThread::SetStageGateForTests(StageRunner gate)
{
    s_fStageGateForTests = std::move(gate);
}

void ZMExportThread::run()
{
    // The flags start cleared with the object and are not cleared here: an abort asked for
    // before the thread got going must not be lost.
    // An abort asked for while a stage ran, or before the next one, ends the export there.
    const auto startStage = [this](ZMExportThreadStage stage) {
        // The gate comes before the abort test, so an abort requested inside the gate still
        // prevents the stage it was called for.
        if (s_fStageGateForTests)
            s_fStageGateForTests(stage);
        if (m_bAbort)
            return false;
        m_fRunStage(stage);
        return true;
    };
    // The flag is tested again after the stage because startStage looks at it only beforehand. The
    // Start stage may also have called SetDone, when overwriting was refused; the loop is then
    // skipped and the thread ends without an error.
    bool aborted = !startStage(ZMExportThreadStage::Start) || m_bAbort;
    while (!aborted && !m_bDone) {
        ++m_iStage;
        // The number is raised before the stage runs, so the loop begins with the stage after
        // Start. End is run like the others and then sets the done flag, which finishes the loop.
        if (!startStage(static_cast<ZMExportThreadStage>(m_iStage)) || m_bAbort)
            aborted = true;
        else if (m_iStage >= static_cast<int>(ZMExportThreadStage::End))
            m_bDone = true;
    }
    if (aborted) {
        m_sLastError = tr("The export process ended abnormally. Cancel.");
        // Sent before stopped. Both are queued to the same dialog and arrive in that order, so
        // OnAbortThread still finds the thread pointer that OnStopThread clears.
        emit error(m_sLastError);
    }
    // Sent on every way out, whether done, refused or aborted: the dialog relies on it to release
    // the thread and to carry out a postponed close.
    emit stopped();
}

ZMExportToRTMDialog::ZMExportToRTMDialog(const ZMExportToRTMRequest& request, QWidget* parent,
                                         QWidget* caption)
    : QDialog(parent), ZMDialog(this, QLatin1String(kDialogKey)), m_Request(request),
      m_pDocument(std::make_unique<ZMExportDocument>())
{
    qRegisterMetaType<ZMExportThreadStage>("ZMExportThreadStage");
    buildForm(caption);
    ZMDialog::Load();
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    for (QToolButton* button : {m_pErrors, m_pWarnings, m_pMessages})
        button->setStyleSheet(light ? QString() : QLatin1String(kDarkButtons));
    m_pModel = new QStandardItemModel(this);
    m_pList->setModel(m_pModel);
    m_pList->setAutoScroll(true);
    connect(m_pList, &QListView::doubleClicked, this, &ZMExportToRTMDialog::openPlace);
    m_pProgressTimer = new QTimer(this);
    m_pProgressTimer->setInterval(kProgressMs);
    connect(m_pProgressTimer, &QTimer::timeout, this, &ZMExportToRTMDialog::showProgress);
    // Connects the on_..._toggled and on_pbOK_clicked slots by the object names given in
    // buildForm, so renaming a widget there silently cuts its slot off. It comes after the model
    // is created, because a toggled filter calls refill, which uses the model.
    QMetaObject::connectSlotsByName(this);
    // The worker may already run while the constructor returns. Its lines and its question are
    // posted to this object and wait until the event loop handles them.
    Start();
}

ZMExportToRTMDialog::~ZMExportToRTMDialog()
{
    // OnStopThread clears the pointer, so it is still set here only if the dialog goes before that
    // slot has run.
    if (!m_pThread)
        return;
    // The worker ends after its running stage; what it hands over meanwhile goes with this
    // object's posted events.
    m_pThread->RequestAbort();
    disconnect(m_pThread, nullptr, this, nullptr);
    // A question the worker waits for goes too, which lets the worker go on.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    // The worker reaches the request, the checks and the document through runStage, and a QThread
    // must not be destroyed while it runs. The wait therefore has to come before the delete and
    // before this object's members go.
    m_pThread->wait();
    delete m_pThread;
}

QHBoxLayout* ZMExportToRTMDialog::buildFilters()
{
    auto* filters = new QHBoxLayout;
    const auto makeFilter = [this, filters](const char* name, ZMExportMessageCategory category) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(categoryIcon(category));
        button->setCheckable(true);
        button->setChecked(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        filters->addWidget(button);
        return button;
    };
    m_pErrors = makeFilter("tbErrors", ZMExportMessageCategory::Error);
    m_pWarnings = makeFilter("tbWarnings", ZMExportMessageCategory::Warning);
    m_pMessages = makeFilter("tbMessages", ZMExportMessageCategory::Message);
    return filters;
}

void ZMExportToRTMDialog::buildForm(QWidget* caption)
{
    setObjectName(QStringLiteral("ZMExportToRTMDialog"));
    resize(600, 200);
    setMinimumSize(600, 200);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* captionLayout = new QHBoxLayout;
    captionLayout->setObjectName(QStringLiteral("captionLayout"));
    outer->addLayout(captionLayout);
    ZMDialog::AttachCaption(this, captionLayout, caption);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(6, 6, 6, 6);
    outer->addLayout(content);
    content->addLayout(buildFilters());
    m_pList = new QListView(this);
    m_pList->setObjectName(QStringLiteral("lvMessages"));
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    content->addWidget(m_pList, 1);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    content->addWidget(line);
    auto* buttons = new QHBoxLayout;
    // Beside the button, so that the list keeps every line's room.
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("pbProgress"));
    // A range of 0 to 0 makes the bar a busy indicator until Start sets the real count.
    m_pProgress->setRange(0, 0);
    buttons->addWidget(m_pProgress, 1);
    m_pOK = new QPushButton(this);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    buttons->addWidget(m_pOK);
    content->addLayout(buttons);
    retranslate();
}

// Run once by buildForm and again at each language change. Lines already listed keep the language
// they were recorded in, since m_lLines holds finished texts. The zero counts set first are
// replaced by the real ones as soon as there are lines.
void ZMExportToRTMDialog::retranslate()
{
    setWindowTitle(tr("Export to EM"));
    m_pErrors->setText(tr("Errors (%1)").arg(0));
    m_pWarnings->setText(tr("Warnings (%1)").arg(0));
    m_pMessages->setText(tr("Message (%1)").arg(0));
    m_pOK->setText(m_pThread ? tr("Abort") : QCoreApplication::translate("QObject", "OK"));
    if (!m_lLines.isEmpty())
        UpdateButtonsTitles();
}

void ZMExportToRTMDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ZMExportToRTMDialog::Start()
{
    // What the progress counts: every element the sections write and check.
    if (ZMCoreBaseElement* arm = std::get<5>(m_Request))
        GetElementsCount(arm->GetChildren(), m_iToWrite);
    for (ZMCoreBaseElement* driver : std::get<8>(m_Request)) {
        if (driver) {
            // The driver itself is counted besides the elements below it: if GetElementsCount adds
            // 4 for its children, the driver contributes 5.
            ++m_iToWrite;
            GetElementsCount(driver->GetChildren(), m_iToWrite);
        }
    }
    // At least 1, because an empty project would otherwise give the range 0 to 0 and turn the bar
    // back into a busy indicator.
    m_pProgress->setRange(0, qMax(1, m_iToWrite));
    m_pProgress->setValue(0);
    m_pProgressTimer->start();
    m_pThread = new ZMExportThread([this](ZMExportThreadStage stage) { runStage(stage); });
    // The signals are emitted on the worker, and queueing runs the slots on the GUI thread. They
    // line up behind the lines record() has posted, so all of those are listed before OnStopThread
    // sizes the dialog to them.
    connect(m_pThread, &ZMExportThread::stopped, this, &ZMExportToRTMDialog::OnStopThread,
            Qt::QueuedConnection);
    connect(m_pThread, &ZMExportThread::error, this, &ZMExportToRTMDialog::OnAbortThread,
            Qt::QueuedConnection);
    m_pThread->start(QThread::InheritPriority);
}

// Runs on the GUI thread; worker code goes through record(). A line whose filter is off gets no
// row but is still stored, so it appears once the filter is switched on. With store false nothing
// is appended to m_lLines, which refill needs because it is walking that very list. A negative
// placeId means that the line leads nowhere.
void ZMExportToRTMDialog::AddRecord(ZMExportMessageCategory category, const QString& text,
                                    bool store, long placeId)
{
    const QToolButton* filter = category == ZMExportMessageCategory::Error     ? m_pErrors
                                : category == ZMExportMessageCategory::Warning ? m_pWarnings
                                                                               : m_pMessages;
    if (filter->isChecked()) {
        auto* row = new QStandardItem(categoryIcon(category), text);
        row->setEditable(false);
        // The whole line, wrapped (a tool tip in rich text wraps), for a line longer than the
        // screen is wide: what to mend is often at its end.
        QString tip = QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
        if (placeId >= 0) {
            row->setData(QVariant::fromValue(placeId), kPlaceRole);
            tip += QStringLiteral("<p>") + tr("Double-click to open it.").toHtmlEscaped() +
                   QStringLiteral("</p>");
        }
        row->setToolTip(tip);
        if (category != ZMExportMessageCategory::Message) {
            row->setForeground(QBrush(Qt::white));
            row->setBackground(QBrush(category == ZMExportMessageCategory::Warning ? Qt::darkYellow
                                                                                   : Qt::darkRed));
        }
        m_pModel->appendRow(row);
        m_pList->scrollToBottom();
    }
    if (store)
        m_lLines.append({category, text, placeId});
    UpdateButtonsTitles();
}

void ZMExportToRTMDialog::openPlace(const QModelIndex& index)
{
    // While the export runs the dialog stays: it closes only once the worker has ended.
    const QVariant place = index.data(kPlaceRole);
    // Rows without a place carry no data under this role, so the variant is invalid and the double
    // click is ignored.
    if (!place.isValid() || IsRunning())
        return;
    m_iChosenPlaceId = place.toLongLong();
    ZMDialog::Save();
    accept();
}

void ZMExportToRTMDialog::UpdateButtonsTitles()
{
    // Counted from the stored lines, not from the rows, so a hidden category keeps its number: two
    // warnings read "Warnings (2)" with their filter off as well.
    int counts[3] = {0, 0, 0};
    for (const ZMExportFilterItem& line : std::as_const(m_lLines))
        ++counts[static_cast<int>(line.category)];
    m_pMessages->setText(tr("Messages (%1)").arg(counts[0]));
    m_pWarnings->setText(tr("Warnings (%1)").arg(counts[1]));
    m_pErrors->setText(tr("Errors (%1)").arg(counts[2]));
}

// Rebuilds the rows in the order they were recorded, since the model holds no trace of the lines a
// filter left out.
void ZMExportToRTMDialog::refill()
{
    m_pModel->clear();
    for (const ZMExportFilterItem& line : std::as_const(m_lLines))
        AddRecord(line.category, line.text, false, line.placeId);
}

// Each filter button shows or hides its own category; the others stay as they are.
void ZMExportToRTMDialog::on_tbErrors_toggled(bool)
{
    refill();
}

void ZMExportToRTMDialog::on_tbWarnings_toggled(bool)
{
    refill();
}

void ZMExportToRTMDialog::on_tbMessages_toggled(bool)
{
    refill();
}

void ZMExportToRTMDialog::record(ZMExportMessageCategory category, const QString& text,
                                 long placeId)
{
    // The text is captured by value because the call runs later on the GUI thread, when the
    // caller's string may be gone.
    inDialog([this, category, text, placeId]() { AddRecord(category, text, true, placeId); });
}

void ZMExportToRTMDialog::inDialog(std::function<void()> change)
{
    // With this object as the context, calls still pending when the dialog is destroyed are
    // dropped with it instead of running on a dead object.
    QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
}

void ZMExportToRTMDialog::showProgress()
{
    // Capped because a QProgressBar ignores a value above its maximum: at 105 records of 100
    // counted, the bar would stay where it was.
    m_pProgress->setValue(qMin(m_iWritten.load(), m_pProgress->maximum()));
}

void ZMExportToRTMDialog::sectionStage(ZMExportThreadStage stage)
{
    // The table is found by distance from the first section stage: stage 2 gives entry 0 and stage
    // 10 gives entry 8, the last. A new section stage needs its entry at the matching position.
    const StageText& text = kSectionStages[static_cast<int>(stage) -
                                           static_cast<int>(ZMExportThreadStage::ProjectSettings)];
    // Cleared for each stage and set by the checks' sink or by a password failure below.
    // m_bExportFailed, in contrast, stays set until the next Start stage.
    m_bStageError = false;
    record(ZMExportMessageCategory::Message, tr(text.begin));
    ZMRuntimeProjectSource source;
    source.arm = std::get<5>(m_Request);
    source.drivers = std::get<8>(m_Request);
    // These checks look at the project as a whole or prepare for the records to come, so they run
    // before the section is written.
    if (stage == ZMExportThreadStage::Arm) {
        m_pChecks->UnknownKinds(source.arm, source.drivers);
        m_pChecks->ServerAccess(source.arm);
    } else if (stage == ZMExportThreadStage::Users) {
        m_pChecks->BeginUsers();
        m_pChecks->UsersCanRun(source.arm);
    } else if (stage == ZMExportThreadStage::Dictionaries)
        m_pChecks->BeginDictionaries();
    else if (stage == ZMExportThreadStage::Screens)
        m_pChecks->StartScreen(source.arm);
    const ZMRuntimeRecordVisitor visitor = [this](ZMCoreBaseElement& element,
                                                  const boost::property_tree::ptree& record) {
        // Each element is checked against the record just made for it, so the checks judge what
        // goes into the file.
        m_pChecks->Record(element, record);
        // Relaxed order is enough: the number feeds the progress bar and no other data depends on
        // it.
        m_iWritten.fetch_add(1, std::memory_order_relaxed);
    };
    if (m_pDocument->writer) {
        // A password that cannot be stored fails the export rather than reach the runtime empty.
        const ZMProtectedPassword::SaveWatch passwords;
        m_pDocument->writer->AppendSection(text.section, source, std::get<4>(m_Request), visitor);
        if (!passwords.Failure().isEmpty()) {
            m_bStageError = true;
            record(ZMExportMessageCategory::Error,
                   tr("ERROR: A password of the project cannot be stored in the runtime project: "
                      "%1")
                       .arg(passwords.Failure()));
        }
    }
    // A failed stage leaves out its OK line, yet the export goes on, so that one run lists the
    // errors of the remaining sections too.
    if (m_bStageError)
        m_bExportFailed = true;
    else
        record(ZMExportMessageCategory::Message, tr(text.ok));
}

void ZMExportToRTMDialog::SaveStep()
{
    const QString fail = tr("The export failed with an error - FAIL.");
    // Dropped unfinished, the writer takes its temporary file with it.
    const std::unique_ptr<ZMRuntimeProjectWriter> writer = std::move(m_pDocument->writer);
    if (m_bExportFailed || !writer) {
        record(ZMExportMessageCategory::Error, fail);
        return;
    }
    QString error;
    // Reached only if no stage failed. On failure the writer's own error comes first, then a hint
    // about room if there is one, then the closing FAIL line.
    if (!writer->Finish(&error)) {
        record(ZMExportMessageCategory::Error, error);
        if (const QString hint = zm_save_file::RoomHint(error, std::get<3>(m_Request));
            !hint.isEmpty())
            record(ZMExportMessageCategory::Error, hint);
        record(ZMExportMessageCategory::Error, fail);
        return;
    }
    record(ZMExportMessageCategory::Message, tr("The export completed successfully - OK."));
}

// Runs on the worker thread. Stages without a case of their own are taken as section stages and
// index kSectionStages, so a new stage of another kind needs its own case here.
void ZMExportToRTMDialog::runStage(ZMExportThreadStage stage)
{
    switch (stage) {
    case ZMExportThreadStage::Start: {
        m_bExportFailed = false;
        inDialog([this]() { m_pOK->setText(tr("Abort")); });
        record(ZMExportMessageCategory::Message, tr("Start export."));
        // The question is the GUI thread's; the worker waits for the answer.
        bool allowed = true;
        // Blocking is what allows the answer to be captured by reference: the local outlives the
        // call. It would deadlock if this stage were ever run on the GUI thread.
        QMetaObject::invokeMethod(
            this, [this, &allowed]() { allowed = replaceAllowed(this, std::get<3>(m_Request)); },
            Qt::BlockingQueuedConnection);
        if (!allowed) {
            record(ZMExportMessageCategory::Warning,
                   tr("The export was cancelled: the running runtime's file is left as it was."));
            // Marks the thread done, so run() enters no further stage: no writer is created, and
            // the refusal is not reported as an abort.
            m_pThread->SetDone();
            return;
        }
        // Used when the request holds no ARM element, where the cast gives null.
        static const ZMARMSettings noWorkstation;
        const auto* arm = dynamic_cast<const ZMCoreARMElement*>(std::get<5>(m_Request));
        m_pChecks = std::make_unique<ZMExportChecks>(
            arm ? arm->GetSettings() : noWorkstation, systemDictionaryFile(),
            ZMExportChecks::PlacedSink(
                [this](ZMExportMessageCategory category, const QString& text, long placeId) {
                    // An error fails the stage it is found in; warnings and messages are only
                    // listed.
                    if (category == ZMExportMessageCategory::Error)
                        m_bStageError = true;
                    record(category, text, placeId);
                }));
        return;
    }
    case ZMExportThreadStage::Root:
        m_pDocument->writer = std::make_unique<ZMRuntimeProjectWriter>(std::get<3>(m_Request));
        return;
    case ZMExportThreadStage::Save:
        SaveStep();
        return;
    case ZMExportThreadStage::End:
        return;
    default:
        sectionStage(stage);
        return;
    }
}

void ZMExportToRTMDialog::OnAbortThread(QString text)
{
    if (!m_pThread)
        return;
    // Called directly, since this slot already runs on the GUI thread.
    AddRecord(ZMExportMessageCategory::Error, text, true);
    m_pThread->SetDone();
    m_pOK->setText(QCoreApplication::translate("QObject", "OK"));
}

void ZMExportToRTMDialog::OnStopThread()
{
    if (!m_pThread)
        return;
    // The worker has nothing left to do but return from run().
    m_pThread->wait();
    // After an abort the writer may still be here unfinished. Dropping it is possible only after
    // the wait, when the worker can no longer use it.
    m_pDocument->writer.reset();
    m_pProgressTimer->stop();
    m_pProgress->setValue(m_pProgress->maximum());
    m_pThread->deleteLater();
    // From here on the dialog counts as idle: the button closes it, and reject and closeEvent no
    // longer hold it back.
    m_pThread = nullptr;
    m_pOK->setText(QCoreApplication::translate("QObject", "OK"));
    // Set when the user tried to close during the export; the close that was put off then happens
    // here.
    if (m_bCloseWhenStopped) {
        ZMDialog::Save();
        QDialog::reject();
        return;
    }
    fitToLines();
}

// The lines are read once the export has ended: an error line cut at the dialog's edge hides
// the very words that say what to mend.
void ZMExportToRTMDialog::fitToLines()
{
    const QScreen* shownOn = screen();
    if (!shownOn || m_pModel->rowCount() == 0)
        return;
    const QRect room = shownOn->availableGeometry();
    const int scrollBar = m_pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int wide = m_pList->sizeHintForColumn(0) + scrollBar;
    const int tall = m_pList->sizeHintForRow(0) * m_pModel->rowCount() + scrollBar;
    const QSize grow(qMax(0, wide - m_pList->viewport()->width()),
                     qMax(0, tall - m_pList->viewport()->height()));
    if (grow.isNull())
        return;
    const QSize frame = frameGeometry().size() - size();
    // Limited to the screen less the window's frame, but never below the present size.
    const QSize wanted = (size() + grow).boundedTo(room.size() - frame).expandedTo(size());
    QRect outer(frameGeometry().topLeft(), wanted + frame);
    // Shifts the window back inside the screen. QRect::right() is the last column inside, hence
    // the 1: with columns 0 to 1919 and a width of 940, a left edge at 1200 moves to 980.
    outer.moveLeft(qBound(room.left(), outer.left(), room.right() + 1 - outer.width()));
    outer.moveTop(qBound(room.top(), outer.top(), room.bottom() + 1 - outer.height()));
    // resize() takes the size without the frame while move() takes the corner with it, hence the
    // two different rectangles.
    resize(wanted);
    move(outer.topLeft());
}

// True means that nothing runs and the caller may close at once. Otherwise the abort is requested
// and the caller must leave the dialog open; OnStopThread closes it once the running stage has
// ended.
bool ZMExportToRTMDialog::abortAndFinish()
{
    if (!m_pThread)
        return true;
    m_pThread->RequestAbort();
    m_bCloseWhenStopped = true;
    return false;
}

void ZMExportToRTMDialog::on_pbOK_clicked()
{
    if (m_pThread) {
        // Here the button serves as Abort. Unlike closing the window, it does not set
        // m_bCloseWhenStopped, so the dialog stays open with its lines to read.
        m_pThread->RequestAbort();
        return;
    }
    ZMDialog::Save();
    accept();
}

void ZMExportToRTMDialog::reject()
{
    if (!abortAndFinish())
        return;
    ZMDialog::Save();
    QDialog::reject();
}

void ZMExportToRTMDialog::closeEvent(QCloseEvent* event)
{
    ZMDialog::Save();
    // A close during the export is refused for now, because the worker still calls into this
    // dialog.
    if (abortAndFinish())
        event->accept();
    else
        event->ignore();
}
