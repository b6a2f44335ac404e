// The main window's share of the value archive: the place of the spill file, the archive's
// notices in the event log and its state on the status bar.
//
// The archive tells its notices on its writer thread; they are carried to the GUI thread, where
// the event log lives and is released. Notices that come before the project's event log exists
// (the first connection is tried while the project opens) wait and are written once it does.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_value_archive.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QtDebug>

namespace {

// Notices kept while no event log exists; a project that opens has only a few.
constexpr int kMostPendingNotices = 100;
constexpr int kLongestStatusPixels = 480;

const ZMCoreValueArchive* openArchive()
{
    const ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
    return container ? container->ValueArchive() : nullptr;
}

} // namespace

void MainWindow::installArchiveObserver()
{
    const QPointer<MainWindow> window(this);
    ZMCoreValueArchive::SetObserver([window](const ZMValueArchiveNotice& notice) {
        // Queued: the writer thread must not touch the event log, which the GUI thread releases.
        QMetaObject::invokeMethod(
            qApp,
            [window, notice] {
                if (window)
                    window->onArchiveNotice(notice);
            },
            Qt::QueuedConnection);
    });
}

void MainWindow::removeArchiveObserver()
{
    ZMCoreValueArchive::SetObserver({});
}

void MainWindow::prepareArchiveFor(const QString& projectFile)
{
    ZMCoreValueArchive::Options options = ZMCoreValueArchive::DefaultOptions();
    const ZMCoreValueArchive::SpillPlace place = ZMCoreValueArchive::SpillPlaceOf(projectFile);
    options.spillFile = place.file;
    options.station = ZMCoreValueArchive::StationOf(projectFile);
    // Its archive is made before its elements: a killed run's ends wait for the ids they have.
    options.awaitOwnTags = true;
    options.spillBesideProject = place.why.isEmpty();
    ZMCoreValueArchive::SetDefaultOptions(options);
    m_lPendingArchiveNotices.clear();
    // A station nobody watches is told on standard error; the event log, which does not exist
    // yet, is told once it does.
    m_sSpillPlaceNote = place.why.isEmpty() ? QString() : tr("Value archive: %1.").arg(place.why);
    if (!m_sSpillPlaceNote.isEmpty())
        qWarning().noquote() << m_sSpillPlaceNote;
}

void MainWindow::onArchiveNotice(const ZMValueArchiveNotice& notice)
{
    if (!ZMProtocolSystem::isInstance()) {
        if (m_lPendingArchiveNotices.size() < kMostPendingNotices)
            m_lPendingArchiveNotices.append(notice);
        return;
    }
    logArchiveNotice(notice);
    showArchiveStatus();
}

void MainWindow::logPendingArchiveNotices()
{
    const QList<ZMValueArchiveNotice> pending = m_lPendingArchiveNotices;
    m_lPendingArchiveNotices.clear();
    const auto& show = zm_rtm::GetDriverServices().showCustomMessage;
    if (!m_sSpillPlaceNote.isEmpty() && show)
        show(QStringLiteral("system"), 0, m_sSpillPlaceNote, tr("Value archive"));
    m_sSpillPlaceNote.clear();
    for (const ZMValueArchiveNotice& notice : pending)
        logArchiveNotice(notice);
}

void MainWindow::logArchiveNotice(const ZMValueArchiveNotice& notice)
{
    // A notice of the archive of a project closed since belongs to no log that is open.
    const ZMCoreValueArchive* archive = openArchive();
    if (!archive || archive->Status().archive != notice.status.archive)
        return;
    const auto& show = zm_rtm::GetDriverServices().showCustomMessage;
    if (show)
        show(notice.malfunction ? QStringLiteral("malfunction")
             : notice.recovered ? QStringLiteral("normal")
                                : QStringLiteral("system"),
             0, notice.text, tr("Value archive"));
}

void MainWindow::showArchiveStatus()
{
    if (!m_pArchiveLabel)
        return;
    const ZMCoreValueArchive* archive = openArchive();
    if (!archive) {
        if (!m_pArchiveLabel->text().isEmpty())
            m_pArchiveLabel->clear();
        m_pArchiveLabel->hide();
        return;
    }
    using State = ZMValueArchiveStatus::State;
    const ZMValueArchiveStatus status = archive->Status();
    const bool bad = status.state == State::Refused || status.state == State::Dropping;
    const QString sheet = bad ? QStringLiteral("color: #c00000; padding-right: 10px;")
                              : QStringLiteral("padding-right: 10px;");
    // A style sheet set again, even the same one, polishes and repaints the label anew.
    if (m_pArchiveLabel->styleSheet() != sheet)
        m_pArchiveLabel->setStyleSheet(sheet);
    // The server's reasons can be long: the bar shows the start, the tooltip all of it.
    const QString text = tr("Archive: %1").arg(ZMCoreValueArchive::Describe(status));
    m_pArchiveLabel->setToolTip(text);
    m_pArchiveLabel->setText(
        m_pArchiveLabel->fontMetrics().elidedText(text, Qt::ElideRight, kLongestStatusPixels));
    m_pArchiveLabel->show();
}

void MainWindow::endArchivedValues()
{
    ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
    if (ZMCoreValueArchive* archive = container ? container->ValueArchive() : nullptr)
        archive->EndValues(QDateTime::currentDateTimeUtc());
}
