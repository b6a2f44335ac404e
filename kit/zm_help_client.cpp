/*
 * Builds the viewer's command line from one shared configuration, starts the viewer on demand and
 * steers it by writing text commands to its standard input. The configuration is read afresh on
 * each call, so replacing it affects later pages, while a viewer already running keeps the
 * collection it was started with. A page request first goes through the start step and is dropped
 * if that fails.
 */
#include "kit/zm_help_client.h"

#include "kit/zm_wait_cursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kFinishTimeoutMs = 3000;

ZMHelpClient::Config s_config;

} // namespace

ZMHelpClient::Config ZMHelpClient::Config::Runtime()
{
    // Fields not set here keep their defaults: an empty program directory, viewer path and
    // reporter.
    Config config;
    config.helpFolder = QStringLiteral("Help_im");
    config.collection = QStringLiteral("zmhelp_im.qhc");
    config.addressPrefix = QStringLiteral("qthelp://zm.brivel.rtm.zmhelp/doc_rtm/");
    return config;
}

void ZMHelpClient::Configure(const Config& config)
{
    s_config = config;
}

template class ZMLazySingleton<ZMHelpClient>;

ZMHelpClient::ZMHelpClient(QWidget* parent) : m_pParent(parent) {}

ZMHelpClient::~ZMHelpClient()
{
    // A viewer that outlasts the 3 s wait is killed by the QProcess destructor in the delete
    // below.
    if (m_pProcess && m_pProcess->state() == QProcess::Running) {
        m_pProcess->terminate();
        m_pProcess->waitForFinished(kFinishTimeoutMs);
    }
    delete m_pProcess;
}

QString ZMHelpClient::getDocumentationDirectory() const
{
    const QString programDir = s_config.programDir.isEmpty()
                                   ? QCoreApplication::applicationDirPath()
                                   : s_config.programDir;
    const QString folder = programDir + QLatin1Char('/') + s_config.helpFolder;
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString ZMHelpClient::collectionFile() const
{
    // Meaningful only while the folder exists: otherwise the result is just "/" and the collection
    // name, so check the folder first, as startHelpClient() does.
    return getDocumentationDirectory() + QLatin1Char('/') + s_config.collection;
}

QString ZMHelpClient::viewerProgram() const
{
    if (!s_config.viewerPath.isEmpty())
        return s_config.viewerPath;
    return QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/assistant");
}

QStringList ZMHelpClient::viewerArguments() const
{
    // Remote control makes the viewer read commands from its standard input; without it the writes
    // of showDocumentation() would have no effect.
    return {QStringLiteral("-collectionFile"), collectionFile(),
            QStringLiteral("-enableRemoteControl")};
}

void ZMHelpClient::showError(const QString& text) const
{
    if (s_config.reportError)
        s_config.reportError(m_pParent, text);
    else
        QMessageBox::critical(m_pParent, QObject::tr("Error"), text, QMessageBox::Ok);
}

Zm::bool_t ZMHelpClient::startHelpClient()
{
    WaitCursor cursor;
    // The process object is kept after the viewer exits, so a viewer the user has closed is
    // started again through the same object.
    if (!m_pProcess)
        m_pProcess = new QProcess();
    if (m_pProcess->state() == QProcess::Running)
        return true;
    if (getDocumentationDirectory().isEmpty()) {
        cursor.Restore();
        showError(QObject::tr("The documentation directory cannot be found."));
        return false;
    }
    // An argument list, never a shell: the paths are passed to the viewer unchanged.
    m_pProcess->start(viewerProgram(), viewerArguments(), QIODevice::ReadWrite);
    // start() returns before the outcome is known; a missing or non-executable viewer shows up
    // here.
    if (!m_pProcess->waitForStarted(kStartTimeoutMs)) {
        cursor.Restore();
        showError(QObject::tr("Could not start Qt Assistant from %1: %2.")
                      .arg(QDir::toNativeSeparators(viewerProgram()), m_pProcess->errorString()));
        return false;
    }
    return true;
}

void ZMHelpClient::showDocumentation(const QString& page)
{
    if (!startHelpClient())
        return;
    // One command per line: the page "index.html" is sent as "SetSource ", the prefix and
    // "index.html", and the newline completes the command.
    QByteArray command("SetSource ");
    command += s_config.addressPrefix.toLocal8Bit();
    command += page.toLocal8Bit();
    command += '\n';
    m_pProcess->write(command);
}
