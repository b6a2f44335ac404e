// The users' and users groups' editors over a real project: a password is never shown, becomes a
// verifier once when its editing ends and is judged by the workstation's policy; the required
// fields' captions; a sibling's name is refused; the rights and the screens a group may open are
// stored and survive the project file; the group's screen links read on the dark theme.

#include "zm_ide/editors/elements/zm_user_editor_widget.h"
#include "zm_ide/editors/elements/zm_users_group_editor_widget.h"

#include "core/elements/zm_core_users_elements.h"
#include "tests/zm_ide/editors/elements/zm_element_editors_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QScopeGuard>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using zm_editors_test::Project;
using T = ZMElementType;

namespace {

bool red(QLabel* label)
{
    return label->styleSheet().contains(QStringLiteral("red"));
}

void finish(QLineEdit* field, const QString& text)
{
    field->setText(text);
    emit field->editingFinished();
}

// A standard user in the workstation's users group.
ZMCoreBaseElement* standardUser(Project& project)
{
    if (ZMCoreBaseElement* user = project.first(T::Standard_User))
        return user;
    return zm_editors_test::addChild(project.first(T::Group_Users), T::Standard_User, "Operator 1");
}

// The relative luminance of a colour, as contrast between a text and its background is measured.
double luminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

// The contrast of the text drawn in area of picture with the area's most common colour, its
// background: 1 when nothing stands out, 21 for black on white.
double textContrast(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    const double back = luminance(background);
    double contrast = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double text = luminance(it.key());
        contrast =
            std::max(contrast, (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05));
    }
    return contrast;
}

// The captions of the check boxes of a box, from top to bottom as they are drawn.
QStringList captionsTopDown(QGroupBox* box)
{
    if (!box)
        return {QStringLiteral("no such box")};
    QList<QCheckBox*> boxes = box->findChildren<QCheckBox*>();
    std::sort(boxes.begin(), boxes.end(),
              [](QCheckBox* a, QCheckBox* b) { return a->y() < b->y(); });
    QStringList captions;
    for (QCheckBox* check : boxes)
        captions << check->text();
    return captions;
}

} // namespace

class UserEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    void aPasswordBecomesAVerifierOnceWhenEditingEnds()
    {
        Project project;
        auto* user = static_cast<ZMCoreUserStandardElement*>(standardUser(project));
        QVERIFY(user);
        auto editor = zm_editors_test::open<ZMUserStandardEditorWidget>(user, project.core());
        auto* field = editor->Control<QLineEdit>("lePassword");
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        // The empty field says which state holds.
        const QString none("No password: type one");
        const QString set("Password set: type a new one to change it");
        QCOMPARE(field->placeholderText(), none);
        QTest::keyClicks(field, "Secret42");
        // Typing stores nothing.
        QVERIFY(!user->GetSettings()->HasPassword());
        QVERIFY(!project.core()->IsModified());
        emit field->editingFinished();
        QVERIFY(user->GetSettings()->CheckPassword("Secret42"));
        QVERIFY(field->text().isEmpty());
        QCOMPARE(field->placeholderText(), set);
        QVERIFY(field->toolTip().contains("leaving the field empty keeps it"));
        QVERIFY(project.core()->IsModified());
        // An edit that ends on the empty field keeps the password; refilling shows none.
        emit field->editingFinished();
        editor->UpdateProperties();
        QVERIFY(field->text().isEmpty());
        QCOMPARE(field->placeholderText(), set);
        QVERIFY(user->GetSettings()->CheckPassword("Secret42"));
        editor.reset();
        QVERIFY(project.reopen());
        user = static_cast<ZMCoreUserStandardElement*>(project.first(T::Standard_User));
        QVERIFY(user->GetSettings()->CheckPassword("Secret42"));
        QVERIFY(!user->GetSettings()->CheckPassword("secret42"));
    }

    void thePasswordCaptionFollowsThePolicy_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<bool>("complex");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        QTest::newRow("long enough") << 4 << false << "abcd" << false;
        QTest::newRow("blanks do not count") << 4 << false << "  ab  " << true;
        QTest::newRow("no upper case") << 4 << true << "abc123" << true;
        QTest::newRow("complex") << 4 << true << "Abc123" << false;
        QTest::newRow("cyrillic letters") << 4 << true << QString::fromUtf8("Пар0ль") << false;
    }

    // Each text the account keeps in its record takes, typed key by key, no more than the record
    // holds (255 bytes of UTF-8, whole characters), so what the page shows is what is stored: a
    // login longer than it would show one text and log in with none.
    void aFieldTakesNoMoreThanTheAccountKeeps_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kept");
        const QString cyrillic(200, QChar(0x416));
        const QString latin(300, QChar('k'));
        for (const char* field :
             {"leLogin", "leSurname", "leName_2", "lePatronymic", "lePhone", "leMail"}) {
            QTest::newRow(QByteArray(field) + ", Cyrillic") << field << cyrillic << 127;
            QTest::newRow(QByteArray(field) + ", Latin") << field << latin << 255;
        }
    }
    void aFieldTakesNoMoreThanTheAccountKeeps()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, kept);
        Project project;
        auto* user = static_cast<ZMCoreUserStandardElement*>(standardUser(project));
        auto editor = zm_editors_test::open<ZMUserStandardEditorWidget>(user, project.core());
        auto* edit = editor->Control<QLineEdit>(field.toLatin1().constData());
        QVERIFY(edit);
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        emit edit->editingFinished();
        const ZMUserStandardSettings& s = *user->GetSettings();
        const QString stored = field == "leLogin"        ? s.Login()
                               : field == "leSurname"    ? s.Surname()
                               : field == "leName_2"     ? s.Name()
                               : field == "lePatronymic" ? s.Patronymic()
                               : field == "lePhone"      ? s.Phone()
                                                         : s.Mail();
        QCOMPARE(edit->text(), typed.left(kept));
        QCOMPARE(stored, edit->text());
    }

    void thePasswordCaptionFollowsThePolicy()
    {
        QFETCH(int, minimum);
        QFETCH(bool, complex);
        QFETCH(QString, password);
        QFETCH(bool, refused);
        Project project;
        project.arm()->GetSettings().setMinimumPasswordLength(minimum);
        project.arm()->GetSettings().setPasswordComplexity(complex);
        auto* user = standardUser(project);
        auto editor = zm_editors_test::open<ZMUserStandardEditorWidget>(user, project.core());
        auto* caption = editor->Control<QLabel>("lbPassword");
        // No password yet: judged as the empty one.
        QVERIFY(red(caption));
        editor->Control<QLineEdit>("lePassword")->setText(password);
        QTRY_COMPARE_WITH_TIMEOUT(red(caption), refused, zm_test::Scaled(400));
        // Once set, the caption keeps the judgement of the password that was set.
        emit editor->Control<QLineEdit>("lePassword")->editingFinished();
        QTest::qWait(250);
        QCOMPARE(red(caption), refused);
    }

    // The editor sets a password under the workstation's rules and keeps them with it, so a
    // stored password is judged by them: tightened rules, or a password set where none were kept
    // (an older project), make the caption red until a new one is typed.
    void aStoredPasswordIsJudgedByTheRulesItWasSetUnder()
    {
        Project project;
        ZMARMSettings& policy = project.arm()->GetSettings();
        policy.setMinimumPasswordLength(6);
        auto* user = static_cast<ZMCoreUserStandardElement*>(standardUser(project));
        auto editor = zm_editors_test::open<ZMUserStandardEditorWidget>(user, project.core());
        auto* caption = editor->Control<QLabel>("lbPassword");
        finish(editor->Control<QLineEdit>("lePassword"), "pumpstation");
        QVERIFY(user->GetSettings()->PasswordMeets(ZMPasswordRules{6, false}));
        QTRY_VERIFY_WITH_TIMEOUT(!red(caption), zm_test::Scaled(400));
        policy.setPasswordComplexity(true);
        QTRY_VERIFY_WITH_TIMEOUT(red(caption), zm_test::Scaled(400));
        finish(editor->Control<QLineEdit>("lePassword"), "Pump-5tation");
        QTRY_VERIFY_WITH_TIMEOUT(!red(caption), zm_test::Scaled(400));
        QCOMPARE(user->GetSettings()->PasswordOrigin().rules, (ZMPasswordRules{6, true}));
        user->GetSettings()->setPassword("Pump-5tation");
        QTRY_VERIFY_WITH_TIMEOUT(red(caption), zm_test::Scaled(400));
    }

    // A password the workstation's rules refuse is still set, and the caption turns red; the
    // empty field then says which rules it misses, where it once said "Password set" as of a
    // good one, until one that meets them is typed. Rules tightened later are named too.
    void aRefusedPasswordSaysWhichRulesItMisses()
    {
        const QString both("at least 4 characters, with a digit, an upper-case and a lower-case "
                           "letter");
        const struct
        {
            bool complex;
            const char* typed;
            QString named;
        } rows[] = {{false, "pw1", "at least 4 characters"},
                    {false, "  pw  ", "at least 4 characters"}, // blanks do not count
                    {true, "pass1", both}};
        for (const auto& row : rows) {
            Project project;
            ZMARMSettings& policy = project.arm()->GetSettings();
            policy.setMinimumPasswordLength(4);
            policy.setPasswordComplexity(row.complex);
            auto editor = zm_editors_test::open<ZMUserStandardEditorWidget>(standardUser(project),
                                                                            project.core());
            auto* field = editor->Control<QLineEdit>("lePassword");
            QTest::keyClicks(field, row.typed);
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY(field->text().isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(red(editor->Control<QLabel>("lbPassword")),
                                     zm_test::Scaled(400));
            const QString shown = field->placeholderText();
            QVERIFY2(shown.contains(row.named) && !shown.startsWith("Password set:"),
                     qPrintable(QStringLiteral("\"%1\": %2").arg(row.typed, shown)));
            QVERIFY2(field->toolTip().contains(row.named), qPrintable(field->toolTip()));
            QVERIFY(field->toolTip().contains("Save for EM"));
            // One that meets them: the field says so again.
            QTest::keyClicks(field, "Pump-5tation");
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(field->placeholderText(),
                     QStringLiteral("Password set: type a new one to change it"));
            // Rules tightened after it was set name themselves, without a new edit.
            policy.setMinimumPasswordLength(20);
            QTRY_VERIFY_WITH_TIMEOUT(field->placeholderText().contains("at least 20 characters"),
                                     zm_test::Scaled(400));
        }
    }

    void requiredFieldsAndASwitchedOffPolicy()
    {
        Project project;
        auto* user = standardUser(project);
        auto editor = zm_editors_test::open<ZMUserStandardEditorWidget>(user, project.core());
        QVERIFY(red(editor->Control<QLabel>("lbSurname")));
        QTest::keyClicks(editor->Control<QLineEdit>("leSurname"), "Ivanov");
        QCOMPARE(static_cast<ZMCoreUserStandardElement*>(user)->GetSettings()->Surname(),
                 QString("Ivanov"));
        QTRY_VERIFY_WITH_TIMEOUT(!red(editor->Control<QLabel>("lbSurname")), zm_test::Scaled(400));
        project.arm()->GetSettings().setDisablePasswordSystem(true);
        editor->Control<QLineEdit>("leSurname")->clear();
        QTest::qWait(250);
        QVERIFY(!red(editor->Control<QLabel>("lbSurname")));
    }

    void aSiblingsNameIsRefusedAndABlankNameBecomesAQuestionMark()
    {
        Project project;
        auto* user = standardUser(project);
        zm_editors_test::addChild(user->GetParent(), T::Standard_User, "Operator");
        auto editor = zm_editors_test::open<ZMUserStandardEditorWidget>(user, project.core());
        const QString before = user->GetName();
        auto* name = editor->Control<QLineEdit>("leName");
        const auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        finish(name, "Operator");
        QVERIFY(box->shown);
        QVERIFY(box->text.contains("\"Operator\""));
        QCOMPARE(user->GetName(), before);
        QCOMPARE(name->text(), before);
        QVERIFY(!project.core()->IsModified());
        finish(name, "operator");
        QCOMPARE(user->GetName(), QString("operator"));
        finish(name, "   ");
        QCOMPARE(user->GetName(), QString("?"));
    }

    void theDefaultUserAloneCannotBeMadeUnavailable()
    {
        Project project;
        auto* user = project.first(T::Default_User);
        QVERIFY(user && user->GetParent()->GetChildren().size() == 1);
        auto editor = zm_editors_test::open<ZMUserDefaultEditorWidget>(user, project.core());
        auto* unavailable = editor->Control<QCheckBox>("cbUnavailable");
        QVERIFY(!unavailable->isEnabled());
        zm_editors_test::addChild(user->GetParent(), T::Default_User);
        QTRY_VERIFY_WITH_TIMEOUT(unavailable->isEnabled(), zm_test::Scaled(400));
        const bool state = unavailable->isChecked();
        unavailable->click();
        QCOMPARE(static_cast<ZMCoreUserDefaultElement*>(user)->GetSettings()->Unavailable(),
                 !state);
    }

    // The box shows what the runtime's login does with the account: the default group's only
    // user, whose stored mark every new project's default user carries, shows none; beside
    // another it shows the stored mark, and a click on it is what the login then takes.
    void theUnavailableBoxShowsWhatTheLoginDoes()
    {
        Project project;
        auto* user = static_cast<ZMCoreUserDefaultElement*>(project.first(T::Default_User));
        QVERIFY(user && user->GetSettings()->Unavailable());
        auto editor = zm_editors_test::open<ZMUserDefaultEditorWidget>(user, project.core());
        auto* unavailable = editor->Control<QCheckBox>("cbUnavailable");
        QVERIFY(!unavailable->isEnabled());
        QVERIFY(!unavailable->isChecked());
        QVERIFY(zm_users::IsAvailable(*user));
        QVERIFY(!unavailable->toolTip().isEmpty());

        zm_editors_test::addChild(user->GetParent(), T::Default_User);
        QTRY_VERIFY_WITH_TIMEOUT(unavailable->isEnabled(), zm_test::Scaled(400));
        QVERIFY(unavailable->isChecked());
        QVERIFY(!zm_users::IsAvailable(*user));
        QTest::mouseClick(unavailable, Qt::LeftButton, {}, QPoint(4, unavailable->height() / 2));
        QVERIFY(!unavailable->isChecked());
        QVERIFY(zm_users::IsAvailable(*user));
        QVERIFY(!user->GetSettings()->Unavailable());
    }

    void aGroupStoresItsRightsButNotTheUsersRights()
    {
        Project project;
        auto* group = static_cast<ZMCoreUsersStandardGroupElement*>(project.first(T::Group_Users));
        auto editor = zm_editors_test::open<ZMUsersGroupEditorWidget>(group, project.core());
        QVERIFY(!editor->RightBox("cbAddUsers")->isEnabled());
        QVERIFY(!editor->RightBox("cbDeleteUsers")->isEnabled());
        QVERIFY(editor->RightBox("cbStartRTM")->isEnabled());
        editor->RightBox("cbStartRTM")->click();
        editor->RightBox("cbDebug")->click();
        QVERIFY(group->GetSettings()->StartRTM());
        QVERIFY(group->GetSettings()->Debug());
        QVERIFY(!group->GetSettings()->StopRTM());
        QVERIFY(project.core()->IsModified());
        project.core()->SetModified(false);
        editor->UpdateProperties();
        QVERIFY(!project.core()->IsModified());
    }

    void theDefaultGroupShowsItsRightsAndRenamesWithoutASiblingCheck()
    {
        Project project;
        auto* group = static_cast<ZMCoreUsersDefaultGroupElement*>(project.first(T::Default_Users));
        zm_editors_test::addChild(group->GetParent(), T::Group_Users, "Operators");
        auto editor = zm_editors_test::open<ZMUsersDefaultGroupEditorWidget>(group, project.core());
        // A new project's default group holds every right.
        QVERIFY(editor->RightBox("cbAddUsers")->isChecked());
        QVERIFY(editor->RightBox("cbReceipt")->isChecked());
        editor->RightBox("cbReceipt")->click();
        QVERIFY(!group->GetSettings()->Receipt());
        QVERIFY(group->GetSettings()->AddUsers());
        finish(editor->NameField(), "Operators");
        QCOMPARE(group->GetName(), QString("Operators"));
    }

    // Both group editors show the rights top to bottom in the form's order, and Tab walks the
    // rights that can be changed in that order.
    void theRightsAreShownAndWalkedInTheFormsOrder_data()
    {
        QTest::addColumn<bool>("defaultGroup");
        QTest::addColumn<QString>("systemBox");
        QTest::addColumn<QString>("usersBox");
        QTest::newRow("a users group") << false << "verticalGroupBox_2"
                                       << "verticalGroupBox";
        QTest::newRow("the default group") << true << "gbSystem"
                                           << "gbUsers";
    }

    void theRightsAreShownAndWalkedInTheFormsOrder()
    {
        QFETCH(bool, defaultGroup);
        QFETCH(QString, systemBox);
        QFETCH(QString, usersBox);
        Project project;
        std::unique_ptr<ZMUsersRightsEditorWidget> editor;
        if (defaultGroup)
            editor = zm_editors_test::open<ZMUsersDefaultGroupEditorWidget>(
                project.first(T::Default_Users), project.core());
        else
            editor = zm_editors_test::open<ZMUsersGroupEditorWidget>(project.first(T::Group_Users),
                                                                     project.core());
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QCOMPARE(captionsTopDown(editor->findChild<QGroupBox*>(systemBox)),
                 (QStringList{"Start EM", "Stop RTM", "Receipt", "Debug"}));
        QCOMPARE(captionsTopDown(editor->findChild<QGroupBox*>(usersBox)),
                 (QStringList{"Editing", "Delete", "Add"}));
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        editor->RightBox("cbStartRTM")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), editor->RightBox("cbStartRTM"));
        for (const char* next : {"cbStopRTM", "cbReceipt", "cbDebug"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), editor->RightBox(next));
        }
    }

    // The default group's form is 800 high however few its controls, so a shorter tab scrolls.
    void theDefaultGroupsFormScrollsInAShortTab()
    {
        Project project;
        auto editor = zm_editors_test::open<ZMUsersDefaultGroupEditorWidget>(
            project.first(T::Default_Users), project.core());
        editor->resize(900, 500);
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        auto* scroll = editor->findChild<QScrollArea*>("scrollArea");
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() >= 800 - scroll->viewport()->height());
    }

    // On the dark theme the links under a group's screens ("Select All", "Unselect All") stand
    // out from the page as its other texts do (a contrast of 3 at least), where they were drawn
    // in the default dark blue, hardly seen on the dark grey.
    void theScreenLinksReadOnTheDarkTheme()
    {
        QFile sheet(QStringLiteral(ZM_SOURCE_DIR "/zm_ide/Styles/dark.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Project project;
        auto* group = static_cast<ZMCoreUsersStandardGroupElement*>(project.first(T::Group_Users));
        auto editor = zm_editors_test::open<ZMUsersGroupEditorWidget>(group, project.core());
        editor->resize(1200, 800);
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        const QImage picture = editor->grab().toImage();
        for (const char* name : {"lbSelectAll", "lbUnselectAll"}) {
            auto* link = editor->findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(link && link->isVisible(), name);
            const QRect area(link->mapTo(editor.get(), QPoint()), link->size());
            const double contrast = textContrast(picture, area);
            QVERIFY2(contrast >= 3, qPrintable(QStringLiteral("%1: %2").arg(name).arg(contrast)));
        }
    }

    void aGroupChoosesItsScreensInTreeOrder()
    {
        Project project;
        ZMCoreBaseElement* screens = project.first(T::Graphic_Objects);
        ZMCoreBaseElement* first = zm_editors_test::addChild(screens, T::Screen, "First");
        ZMCoreBaseElement* folder = zm_editors_test::addChild(screens, T::Group_Screens, "Folder");
        ZMCoreBaseElement* nested = zm_editors_test::addChild(folder, T::Screen, "Nested");
        auto* group = static_cast<ZMCoreUsersStandardGroupElement*>(project.first(T::Group_Users));
        auto editor = zm_editors_test::open<ZMUsersGroupEditorWidget>(group, project.core());
        QListWidget* list = editor->ScreensList();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QString("Nested"));
        editor->on_lwAccessToScreens_itemClicked(list->item(1));
        editor->on_lwAccessToScreens_itemClicked(list->item(0));
        QCOMPARE(group->GetSettings()->screensID(), (QList<long>{first->GetID(), nested->GetID()}));
        editor->on_lwAccessToScreens_itemClicked(list->item(1));
        QCOMPARE(group->GetSettings()->screensID(), QList<long>{first->GetID()});
        project.core()->SetModified(false);
        editor->on_lbSelectAll_linkActivated(QString());
        QCOMPARE(group->GetSettings()->screensID().size(), 2);
        project.core()->SetModified(false);
        editor->on_lbSelectAll_linkActivated(QString());
        QVERIFY(!project.core()->IsModified());
        // A screen added directly below the folder of screens shows up while the tab is shown.
        zm_editors_test::addChild(screens, T::Screen, "Late");
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, zm_test::Scaled(400));
        const QList<long> chosen = group->GetSettings()->screensID();
        editor.reset();
        QVERIFY(project.reopen());
        group = static_cast<ZMCoreUsersStandardGroupElement*>(project.first(T::Group_Users));
        QCOMPARE(group->GetSettings()->screensID(), chosen);
    }
};

QTEST_MAIN(UserEditorsTest)
#include "tst_zm_user_editors.moc"
