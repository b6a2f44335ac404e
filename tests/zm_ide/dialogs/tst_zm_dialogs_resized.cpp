// The development environment's dialogs shrunk by the hand, opened on a small rectangle stored
// earlier and stretched far past the screen: whatever the size, every control outside a scrolled
// area lies inside the dialog and has the room it needs, so nothing is cut off or drawn over.

#include "zm_ide/converters/zm_converters_base_dialog.h"
#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_ip_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_notifier_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_ppkp_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_shleif_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_zone_config_dialog.h"
#include "zm_ide/dialogs/zm_edit_code_templates_dialog.h"
#include "zm_ide/dialogs/zm_edit_integer_value_dialog.h"
#include "zm_ide/dialogs/zm_edit_value_dialogs.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/dialogs/zm_fbd_bookmark_number_dialog.h"
#include "zm_ide/dialogs/zm_new_project_dialog.h"
#include "zm_ide/dialogs/zm_program_st_dialogs.h"
#include "zm_ide/dialogs/zm_select_visible_columns_dialog.h"
#include "zm_ide/dialogs/zm_settings_dialog.h"

#include "tests/zm_ide/zm_ide_test_support.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The table kKinds tells how to make each dialog and under which key it stores its rectangle, and
// both tests run over that table by index. Each run first clears the dialog's stored rectangle,
// then makes and shows the dialog and waits until its window is exposed, so that the layout is
// real before it is measured. cutOff() then compares the controls with the dialog's inside and
// with their own minimum size, and returns a readable line for each that fails. The settings names
// used by the tests must be those given to ZMDialog in initTestCase, or clearing and storing
// rectangles would not reach the dialogs.
struct Kind
{
    const char* name;
    // The key the dialog keeps its rectangle under.
    const char* key;
    // Returns a new dialog without a parent, which the caller owns. The folder matters only to the
    // kinds that read files from it.
    std::function<QDialog*(const QString& folder)> make;
};

// A new dialog needs only a row here to be covered by both tests. The key must be the one the
// dialog itself uses, or the small stored rectangle would be written where nobody reads it.
const Kind kKinds[] = {
    {"settings", "ZMSD",
     [](const QString&) { return new ZMSettingsDialog(nullptr, "COMMON", nullptr); }},
    {"new project", "ZMNPD", [](const QString&) { return new ZMNewProjectDialog(nullptr); }},
    {"by template", "ZMCBTD",
     [](const QString&) { return new ZMCreateByTemplateDialog(nullptr, nullptr); }},
    {"code templates", "ZMECTD",
     [](const QString& folder) { return new ZMEditCodeTemplatesDialog(nullptr, folder); }},
    {"variable", "ZMEVD",
     [](const QString&) {
         return new ZMEditVariableDialog(false, "v", dtINT, tdIN, "0", nullptr, nullptr);
     }},
    {"integer value", "ZMEIVD",
     [](const QString&) {
         return new ZMEditIntegerValueDialog(QStringLiteral("t"), dtUINT, zmdcDec, true);
     }},
    {"index", "ZMEID", [](const QString&) { return new ZMEnterIndexDialog(1, 5); }},
    {"columns", "ZMSVCD",
     [](const QString&) {
         return new ZMSelectVisibleColumsEditorControlDialog{QString(), QString()};
     }},
    {"search", "ZMPESRD",
     [](const QString&) { return new ZMProgramSTSearchDialog(nullptr, nullptr); }},
    {"replace", "ZMPERPD",
     [](const QString&) { return new ZMProgramSTReplaceDialog(nullptr, nullptr); }},
    {"go to", "ZMPEGTD",
     [](const QString&) { return new ZMProgramSTGoToDialog(nullptr, nullptr); }},
    {"bookmark", "ZMSBND",
     [](const QString&) {
         return new ZMSelectBookmarkNumberDialog("ZMSBND", 0, "t", "l", nullptr, nullptr);
     }},
    {"loop", "Shleif", [](const QString&) { return new ZMShleifConfigDialog("Shleif", nullptr); }},
    {"zone", "Zone",
     [](const QString&) { return new ZMZoneConfigDialog(std::string("Zone"), nullptr); }},
    {"ip device", "IP",
     [](const QString&) { return new ZMIPConfigDialog(std::string("IP"), nullptr); }},
    {"notifier", "Notifier",
     [](const QString&) { return new ZMNotifierConfigDialog(std::string("Notifier"), nullptr); }},
    {"panel", "PPKP",
     [](const QString&) { return new ZMPPKPConfigDialog(std::string("PPKP"), nullptr); }},
    {"converters", "ZMCBD",
     [](const QString&) {
         return new ZMConvertersBaseDialog("Fill", "13;4;0;0;#FF00FF00;", nullptr);
     }},
};

// Whether the widget is drawn by a scrolled area or is a part of a compound control (a spin box's
// line, a combo box's parts, a tab widget's bar, which scrolls its tabs itself).
bool scrolledOrAPart(QWidget* widget, QWidget* dialog)
{
    // The walk starts at the parent, so a scroll area itself is still checked and only what lies
    // inside it is excused.
    for (QWidget* up = widget->parentWidget(); up && up != dialog; up = up->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(up))
            return true;
    }
    // Only the direct parent counts here. The controls on a tab page sit deeper, below the tab
    // widget's inner stack, so they are still checked.
    QWidget* parent = widget->parentWidget();
    return qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent) ||
           qobject_cast<QTabWidget*>(parent);
}

// The controls of the dialog that are cut off or squeezed, one line each; empty when none is.
QStringList cutOff(QDialog* dialog)
{
    QStringList found;
    const QRect inside = dialog->rect();
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        // Controls on a tab page that is not current are hidden, so only the page in front is
        // measured.
        if (!widget->isVisibleTo(dialog) || scrolledOrAPart(widget, dialog))
            continue;
        // A nested widget's own position is relative to its parent, so it is mapped to the dialog
        // before the two rectangles are compared.
        const QRect at(widget->mapTo(dialog, QPoint()), widget->size());
        const QSize needs = widget->minimumSizeHint();
        // A widget without a layout or a hint of its own reports an invalid size, and then only
        // its position is judged.
        const bool squeezed =
            needs.isValid() && (at.width() < needs.width() || at.height() < needs.height());
        // In a dialog 300 wide, a control at x 250 that is 60 wide ends at 309, past the last
        // column 299, and is reported even if it has all the room it needs.
        if (!inside.contains(at) || squeezed) {
            // The two texts are put in by one call, so a percent sign in an object name cannot be
            // taken for a later marker.
            found << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 needs %7x%8 in %9x%10")
                         .arg(QLatin1String(widget->metaObject()->className()),
                              widget->objectName())
                         .arg(at.x())
                         .arg(at.y())
                         .arg(at.width())
                         .arg(at.height())
                         .arg(needs.width())
                         .arg(needs.height())
                         .arg(inside.width())
                         .arg(inside.height());
        }
    }
    return found;
}

enum class Way
{
    AsOpened,
    ShrunkByTheHand,
    OpenedOnASmallStoredRectangle,
    StretchedPastTheScreen
};

} // namespace

// Lets the enum travel through a test data column. The macro has to stand at global scope, which
// is why the unnamed namespace is closed just before it.
Q_DECLARE_METATYPE(Way)

class DialogsResizedTest : public QObject
{
    Q_OBJECT

private:
    zm_ide_test::SettingsStore m_Store;
    // One folder serves all rows and is removed with the test object.
    QTemporaryDir m_Templates;

private slots:
    void initTestCase()
    {
        QVERIFY(m_Templates.isValid());
        // Sends the dialogs' stored rectangles to a store of the test's own. It has to come before
        // the first dialog is made.
        ZMDialog::SetSettingsStore(QStringLiteral("zm-test"), QStringLiteral("dialogs-resized"));
    }

    void nothingIsCutOffAtAnySize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Way>("way");
        const std::pair<const char*, Way> ways[] = {
            {"as opened", Way::AsOpened},
            {"shrunk", Way::ShrunkByTheHand},
            {"small stored", Way::OpenedOnASmallStoredRectangle},
            {"stretched", Way::StretchedPastTheScreen},
        };
        // Crosses 18 dialogs with 4 ways, which gives 72 rows. The row carries the index, since
        // Kind itself is not a type known to Qt's meta system.
        for (int kind = 0; kind < int(std::size(kKinds)); ++kind) {
            for (const auto& way : ways)
                QTest::addRow("%s, %s", kKinds[kind].name, way.first) << kind << way.second;
        }
    }

    void nothingIsCutOffAtAnySize()
    {
        QFETCH(int, kind);
        QFETCH(Way, way);
        const Kind& made = kKinds[kind];
        QSettings store(QStringLiteral("zm-test"), QStringLiteral("dialogs-resized"));
        // A rectangle saved by an earlier row for the same dialog would otherwise decide the size
        // at which this one opens.
        store.remove(QLatin1String(made.key));
        // Stored before the dialog is made, and at 60 x 40 far too small for the controls, so the
        // dialog has to enlarge it by itself.
        if (way == Way::OpenedOnASmallStoredRectangle)
            store.setValue(QLatin1String(made.key), QRect(20, 20, 60, 40));
        store.sync();

        std::unique_ptr<QDialog> dialog(made.make(m_Templates.path()));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Qt does not shrink a window below its minimum size, so this ends at the smallest size
        // the dialog allows, and the check shows whether that minimum is large enough.
        if (way == Way::ShrunkByTheHand)
            dialog->resize(1, 1);
        if (way == Way::StretchedPastTheScreen)
            dialog->resize(4000, 3000);
        // Layouts react to a new size through queued events. Measured before these run, the
        // controls could still have their old places.
        QApplication::processEvents();
        const QStringList cut = cutOff(dialog.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    }

    // On the test platform's screen of 800 x 600, as a virtual machine's console has it: each
    // dialog opens whole on the screen, no larger than it, with nothing cut off.
    void eachOpensWholeOnTheScreen_data()
    {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind < int(std::size(kKinds)); ++kind)
            QTest::newRow(kKinds[kind].name) << kind;
    }

    void eachOpensWholeOnTheScreen()
    {
        QFETCH(int, kind);
        const Kind& made = kKinds[kind];
        QSettings store(QStringLiteral("zm-test"), QStringLiteral("dialogs-resized"));
        // With nothing stored, the dialog has to choose its first size and place by itself.
        store.remove(QLatin1String(made.key));
        store.sync();
        // The program's window is shown, as it is when a dialog opens: the frame the dialog gets
        // is the frame that window has.
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::unique_ptr<QDialog> dialog(made.make(m_Templates.path()));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QRect screen = dialog->screen()->availableGeometry();
        // The frame counts the title bar and borders too, so a dialog whose contents just fit the
        // screen but whose frame does not is caught.
        const QRect at = dialog->frameGeometry();
        QVERIFY2(screen.contains(at),
                 qPrintable(QStringLiteral("at %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(at.width())
                                .arg(at.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        // A minimum larger than the screen would leave the user no way to make the dialog fit,
        // whatever size it opened at.
        QVERIFY(dialog->minimumWidth() <= screen.width() &&
                dialog->minimumHeight() <= screen.height());
        const QStringList cut = cutOff(dialog.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    }
};

// Makes the main function with the application object that widgets need. The .moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(DialogsResizedTest)
#include "tst_zm_dialogs_resized.moc"
