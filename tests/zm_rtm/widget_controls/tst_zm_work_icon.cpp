// The status lamp: its pictures from the library's resources, the blink phases, and SetVisible
// switching between hidden-and-still and shown-and-blinking without restarting a running phase.

#include "zm_rtm/widget_controls/zm_work_icon.h"
#include "tests/zm_time_factor.h"

#include <QtTest>

namespace {

bool shows(const ZMWorkIcon& icon, const QPixmap& picture)
{
    const QPixmap shown = icon.pixmap(Qt::ReturnByValue);
    return !shown.isNull() && shown.toImage() == picture.toImage();
}

} // namespace

class WorkIconTest : public QObject
{
    Q_OBJECT

private slots:
    void picturesComeFromTheResources()
    {
        QCOMPARE(ZMWorkIcon::GreenPicture().size(), QSize(20, 20));
        QCOMPARE(ZMWorkIcon::GrayPicture().size(), QSize(20, 20));
        QVERIFY(ZMWorkIcon::GreenPicture().toImage() != ZMWorkIcon::GrayPicture().toImage());
    }

    void constructorsStartStill()
    {
        ZMWorkIcon plain;
        QVERIFY(shows(plain, ZMWorkIcon::GrayPicture()));
        QVERIFY(!plain.IsBlinking());
        ZMWorkIcon withText(QStringLiteral("..."));
        QCOMPARE(withText.text(), QStringLiteral("..."));
        QVERIFY(withText.pixmap(Qt::ReturnByValue).isNull());
    }

    // Green at once, then grey, green ... one tick each.
    void blinkPhasesAlternateStartingGreen()
    {
        ZMWorkIcon icon(QStringLiteral("..."));
        icon.SetVisible(true);
        QVERIFY(!icon.isHidden());
        QVERIFY(icon.IsBlinking());
        QVERIFY(shows(icon, ZMWorkIcon::GreenPicture()));
        icon.OnUpdateTimer();
        QVERIFY(shows(icon, ZMWorkIcon::GrayPicture()));
        icon.OnUpdateTimer();
        QVERIFY(shows(icon, ZMWorkIcon::GreenPicture()));
    }

    void blinkTimerTurnsGreyHalfASecondLater()
    {
        ZMWorkIcon icon;
        QElapsedTimer clock;
        clock.start();
        icon.SetVisible(true);
        QVERIFY(shows(icon, ZMWorkIcon::GreenPicture()));
        QTRY_VERIFY_WITH_TIMEOUT(shows(icon, ZMWorkIcon::GrayPicture()), zm_test::Scaled(2000));
        QVERIFY(clock.elapsed() >= ZMWorkIcon::kBlinkPeriodMs - 50);
    }

    // Asked every tick while the project runs: the phase goes on.
    void showingAShownIconKeepsItsPhase()
    {
        ZMWorkIcon icon;
        icon.SetVisible(true);
        icon.OnUpdateTimer();
        QVERIFY(shows(icon, ZMWorkIcon::GrayPicture()));
        QVERIFY(icon.NextIsGreen());
        icon.SetVisible(true);
        QVERIFY(shows(icon, ZMWorkIcon::GrayPicture()));
        QVERIFY(icon.NextIsGreen());
    }

    void hidingStopsOnTheLastPicture()
    {
        ZMWorkIcon icon;
        icon.SetVisible(true);
        icon.SetVisible(false);
        QVERIFY(icon.isHidden());
        QVERIFY(!icon.IsBlinking());
        QVERIFY(shows(icon, ZMWorkIcon::GreenPicture()));
        // Shown again it starts green.
        icon.OnUpdateTimer();
        icon.SetVisible(true);
        QVERIFY(shows(icon, ZMWorkIcon::GreenPicture()));
    }

    // A lamp inside a widget that is not on screen yet: hiding it keeps it hidden when its
    // holder appears.
    void hiddenChildStaysHiddenWithItsHolder()
    {
        QWidget holder;
        auto* icon = new ZMWorkIcon(QStringLiteral("..."), &holder);
        icon->SetVisible(false);
        holder.show();
        QVERIFY(!icon->isVisible());
        icon->SetVisible(true);
        QVERIFY(icon->isVisible());
        QVERIFY(icon->IsBlinking());
    }
};

QTEST_MAIN(WorkIconTest)
#include "tst_zm_work_icon.moc"
