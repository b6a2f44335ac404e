// A dialog's rectangle goes through the settings store the program installed, and a dialog without
// a stored rectangle opens centred on the screen.

#include "kit/zm_dialog.h"

#include "tests/kit/zm_kit_test_support.h"
#include "tests/zm_file_size_limit.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class TestDialog : public QDialog, public ZMDialog
{
public:
    explicit TestDialog(const QString& key) : QDialog(nullptr), ZMDialog(this, key)
    {
        resize(300, 200);
    }
};

class ZMDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zm_kit_test::application();
        ASSERT_TRUE(m_store.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store.path());
        ZMDialog::SetSettingsStore(QStringLiteral("ZMKitTest"), QStringLiteral("tst_zm_dialog"));
    }

    QTemporaryDir m_store;
};

TEST_F(ZMDialogTest, CenteredRectTruncatesTowardZero)
{
    const QRect placed = ZMDialog::CenteredRect(QRect(5, 5, 800, 600), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(placed, QRect(559, 239, 800, 600));
    const QRect second =
        ZMDialog::CenteredRect(QRect(0, 0, 301, 201), QRect(1920, -100, 1280, 1024));
    EXPECT_EQ(second.topLeft(), QPoint((1920 + 3199) / 2 - 150, (-100 + 923) / 2 - 100));
}

TEST_F(ZMDialogTest, FirstOpeningIsCentredOnTheScreen)
{
    TestDialog dialog(QStringLiteral("ZMFIRST"));
    dialog.Load();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(dialog.geometry().size(), QSize(300, 200));
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint((screen.left() + screen.right()) / 2 - 150,
                                                  (screen.top() + screen.bottom()) / 2 - 100));
}

TEST_F(ZMDialogTest, SavedRectangleComesBackAndIsSharedByKey)
{
    const QRect moved(40, 50, 320, 240);
    {
        TestDialog dialog(QStringLiteral("ZMEVD"));
        dialog.Load();
        dialog.setGeometry(moved);
        dialog.Save();
    }
    TestDialog again(QStringLiteral("ZMEVD"));
    again.Load();
    EXPECT_EQ(again.geometry(), moved);

    QSettings settings(QStringLiteral("ZMKitTest"), QStringLiteral("tst_zm_dialog"));
    EXPECT_EQ(settings.value(QStringLiteral("ZMEVD")).toRect(), moved);

    TestDialog other(QStringLiteral("ZMOTHER"));
    other.Load();
    EXPECT_NE(other.geometry(), moved);
}

// A rectangle stored where no screen is now (a monitor removed, the resolution shrunk) opens
// centred instead; one the screens still show comes back.
TEST_F(ZMDialogTest, ARectangleNoScreenShowsOpensCentred)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred((screen.left() + screen.right()) / 2 - 150,
                         (screen.top() + screen.bottom()) / 2 - 100);
    struct Row
    {
        const char* what;
        QRect stored;
        bool kept;
    };
    const Row rows[] = {
        {"inside the screen", QRect(screen.topLeft() + QPoint(10, 10), QSize(300, 200)), true},
        {"on a monitor to the right, now removed",
         QRect(screen.right() + 100, screen.top() + 10, 300, 200), false},
        {"half past the bottom edge", QRect(10, screen.bottom() - 100, 300, 200), false},
        {"above the screen", QRect(10, screen.top() - 400, 300, 200), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QSettings(QStringLiteral("ZMKitTest"), QStringLiteral("tst_zm_dialog"))
            .setValue(QStringLiteral("ZMGONE"), row.stored);
        TestDialog dialog(QStringLiteral("ZMGONE"));
        dialog.Load();
        if (row.kept) {
            EXPECT_EQ(dialog.geometry(), row.stored);
        } else {
            EXPECT_EQ(dialog.geometry().topLeft(), centred);
            EXPECT_EQ(dialog.geometry().size(), QSize(300, 200));
        }
    }
}

// A dialog laid out for a larger screen (a first size or a minimum of 800 x 600 and more, a
// screen of a virtual machine's console at 800 x 600) opens whole on the screen, where its
// buttons can be reached, and can be made no larger than the screen is.
TEST_F(ZMDialogTest, ADialogLargerThanTheScreenOpensWholeOnIt)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    struct Row
    {
        const char* what;
        QSize size;
        QSize minimum;
    };
    const Row rows[] = {
        {"a first size as large as the screen", room.size(), QSize()},
        {"a first size larger than the screen", room.size() + QSize(300, 200), QSize()},
        {"a minimum larger than the screen", QSize(300, 200), room.size() + QSize(100, 50)},
        {"a minimum wider than the screen", QSize(300, 200), QSize(room.width() + 1, 100)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestDialog dialog(QStringLiteral("ZMLARGE"));
        dialog.resize(row.size);
        if (row.minimum.isValid())
            dialog.setMinimumSize(row.minimum);
        dialog.Load();
        EXPECT_TRUE(room.contains(dialog.geometry()))
            << dialog.geometry().x() << "," << dialog.geometry().y() << " "
            << dialog.geometry().width() << "x" << dialog.geometry().height();
        EXPECT_LE(dialog.minimumWidth(), room.width());
        EXPECT_LE(dialog.minimumHeight(), room.height());
    }
}

TEST_F(ZMDialogTest, NoContextHelpButton)
{
    TestDialog dialog(QStringLiteral("ZMHELP"));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
}

// A dialog closed on a disk that cannot take the store whole (full, or a file size limit, met
// here as EFBIG): Qt would put the part that fit in place of the store, which holds the
// program's recent projects and options as well, and say nothing. The store stays as it was.
TEST_F(ZMDialogTest, ARectangleTheDiskCannotTakeLeavesTheStoreAsItWas)
{
    QString name;
    {
        QSettings settings(QStringLiteral("ZMKitTest"), QStringLiteral("tst_zm_dialog"));
        // Longer than the lock file written beside it first.
        for (int i = 1; i <= 10; ++i)
            settings.setValue(QStringLiteral("Recent/Recent_%1").arg(i),
                              QStringLiteral("/plant%1.zm_scada_prj").arg(i));
        settings.sync();
        name = settings.fileName();
    }
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();
    {
        TestDialog dialog(QStringLiteral("ZMEVD"));
        dialog.Load();
        dialog.setGeometry(QRect(40, 50, 320, 240));
        zm_test::FileSizeLimit limit(rlim_t(earlier.size()) + 5);
        ASSERT_TRUE(limit.Set());
        dialog.Save();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), earlier.toStdString());
}

} // namespace
