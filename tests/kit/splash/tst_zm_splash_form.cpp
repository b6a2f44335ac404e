// The splash window and the about box: window kind, closing by click, the Destroy signal, the
// version text and the picture's size.

#include "kit/splash/zm_splash_form.h"

#include "tests/kit/zm_kit_test_support.h"

#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>

// As the programs do at start; outside any namespace, where the bundle's function lives.
static void registerSplashResources()
{
    Q_INIT_RESOURCE(qzmsplash);
}

namespace {

class ZMSplashFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object has to exist before a test creates a widget or a pixmap.
        zm_kit_test::application();
        registerSplashResources();
        // The padding setting is static and outlives a form, so it is reset here; otherwise the
        // test that turns it on would change the version text expected by others.
        ZMSplashForm::SetPaddedVersion(false);
    }
};

void clickPicture(ZMSplashForm& form)
{
    auto* view = form.findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    // A graphics view receives mouse events through its viewport, so the click is sent there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
}

TEST_F(ZMSplashFormTest, StartUpSplashStaysOnTopAndIgnoresClicks)
{
    // The version packs as 01, 01 and 00A0 in hex, and 00A0 is 160, hence "1.1.160" below.
    ZMSplashForm splash(0, 0x010100A0u, nullptr);
    QSignalSpy destroyed(&splash, &ZMSplashForm::Destroy);
    splash.show();
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Window types share bits, so the type is compared as a whole under the mask.
    EXPECT_EQ(splash.windowFlags() & Qt::WindowType_Mask, Qt::SplashScreen);
    EXPECT_EQ(splash.VersionText(), QStringLiteral("1.1.160"));

    clickPicture(splash);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(destroyed.count(), 0);
    splash.close();
    EXPECT_EQ(destroyed.count(), 1);
}

TEST_F(ZMSplashFormTest, AboutBoxClosesOnClick)
{
    // Declared before the box so that it is destroyed after it; a parent destroyed first would
    // delete a child that lives on the stack.
    QWidget window;
    ZMSplashForm about(1, 0, 0x010100A0u, &window);
    QSignalSpy destroyed(&about, &ZMSplashForm::Destroy);
    about.show();
    EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(about.ClosesOnClick());
    clickPicture(about);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(destroyed.count(), 1);
}

TEST_F(ZMSplashFormTest, WindowIsThePictureWithItsFrameAndPaddedVersionOnRequest)
{
    const QPixmap picture(QStringLiteral(":/Logo/logo.png"));
    // A missing resource gives a null pixmap of size zero, which would make the size check below
    // meaningless.
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/Icons/virelo.svg")).isNull());
    ZMSplashForm::SetPaddedVersion(true);
    ZMSplashForm splash(0, 0x010100A0u);
    // The frame adds four pixels in total to the width and to the height.
    EXPECT_EQ(splash.size(), picture.size() + QSize(4, 4));
    EXPECT_EQ(splash.VersionText(), QStringLiteral("01.01.0160"));
}

} // namespace
