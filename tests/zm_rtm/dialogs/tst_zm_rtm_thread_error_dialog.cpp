// The thread-error dialog: the cycle's text shown as plain text beside a warning icon, and every
// way of closing it telling its owner through onDestroy.

#include "zm_rtm/dialogs/zm_rtm_thread_error_dialog.h"

#include "core/base/zm_core_arm_settings_container.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Checks the dialog first on its own and then as the settings container opens it. The cases reach
// the label, icon and button by object name (lbText, lbIcon, pbOK), so renaming one in the dialog
// breaks them here. The container case swaps in a clock and a dialog factory that outlive the
// method, and so puts both back at its end.
class ThreadErrorDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTextAsPlainText()
    {
        // The tags matter: a QLabel left at its default AutoText would render them. Since text()
        // returns the same string in either format, the textFormat check is what proves the markup
        // stays inert.
        const QString text = QStringLiteral("Stage 4: <b>driver</b> <img src=\"/etc/x\"> failed");
        ZMRTMThreadErrorDialog dialog(text);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lbText"));
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        auto* icon = dialog.findChild<QLabel*>(QStringLiteral("lbIcon"));
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).size(), QSize(32, 32));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Error"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("pbOK"))->text(),
                 QStringLiteral("Close"));
    }

    void everyWayOfClosingTellsTheOwner_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Close button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window closed") << 2;
    }
    void everyWayOfClosingTellsTheOwner()
    {
        QFETCH(int, way);
        ZMRTMThreadErrorDialog dialog(QStringLiteral("error"));
        QSignalSpy gone(&dialog, &ZMRTMThreadErrorDialog::onDestroy);
        // Shown first, or the final isVisible check would pass without anything having been
        // closed.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (way == 0)
            dialog.findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
        else if (way == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        // Exactly one: a way of closing that signals twice fails just like a silent one.
        QCOMPARE(gone.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

    // The workstation settings container opens the installed dialog for a repeated error, and
    // the operator closing it lets the container show the next one later.
    void containerOpensTheInstalledDialog()
    {
        zm_rtm::InstallThreadErrorDialog();
        // Captured by reference, so adding 11'000 moves the container's time to 1'011'000 without
        // sleeping.
        qint64 now = 1'000'000;
        ZMCoreArmSettingsContainer::SetClock([&now] { return now; });
        ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::instance();
        container->OnShowErrorMessage(QStringLiteral("first"));
        now += 11'000;
        container->OnShowErrorMessage(QStringLiteral("Driver 1 stopped answering"));
        auto* dialog = qobject_cast<ZMRTMThreadErrorDialog*>(container->ErrorDialog());
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lbText"))->text(),
                 QStringLiteral("Driver 1 stopped answering"));
        dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
        // No event loop runs after click(), so the container must let go of the dialog within the
        // click itself.
        QCOMPARE(container->ErrorDialog(), nullptr);

        ZMCoreArmSettingsContainer::releaseInstance();
        // The installed clock refers to the local now and must not outlive this method.
        ZMCoreArmSettingsContainer::SetClock({});
        ZMCoreArmSettingsContainer::SetErrorDialogFactory({});
        // Carries out pending deleteLater() calls here, as no event loop runs before the method
        // returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Widgets need the QApplication this macro creates; a guiless main would not do.
QTEST_MAIN(ThreadErrorDialogTest)
#include "tst_zm_rtm_thread_error_dialog.moc"
