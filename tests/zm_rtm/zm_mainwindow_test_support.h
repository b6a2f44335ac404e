#pragma once

// Shared by the main window's tests: runtime projects built with the model and written by the
// runtime project file's writer, a settings store in a temporary folder, and a recorder that
// answers every message box the runtime shows, so that no modal loop waits for a user.

#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_rtm/zm_runtime_project_test_support.h"
#include "zm_common/passwords/zm_password_verifier.h"
#include "zm_rtm/event_log/zm_protocol_file.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QFile>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <vector>

namespace zm_test {

// The message codes of the event-log file of the project at projectPath, oldest first (the log
// is written when the project closes).
inline QList<int> LoggedCodes(const QString& projectPath)
{
    QList<int> codes;
    QFile file(zm_protocol_file::FileName(projectPath, QString()));
    if (!file.open(QIODevice::ReadOnly))
        return codes;
    boost::property_tree::ptree document;
    if (zm_protocol_file::Decode(file.readAll(), document).status !=
        zm_protocol_file::DecodeResult::Loaded)
        return codes;
    for (const ZMProtocolMessageItem& record : zm_protocol_file::Records(document))
        codes << record.getValue();
    return codes;
}

// The texts of the event-log file's records, oldest first, as "category | message".
inline QStringList LoggedTexts(const QString& projectPath)
{
    QStringList texts;
    QFile file(zm_protocol_file::FileName(projectPath, QString()));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    boost::property_tree::ptree document;
    if (zm_protocol_file::Decode(file.readAll(), document).status !=
        zm_protocol_file::DecodeResult::Loaded)
        return texts;
    for (const ZMProtocolMessageItem& record : zm_protocol_file::Records(document))
        texts << record.getCategory() + QStringLiteral(" | ") + record.getMessage();
    return texts;
}

// One message box the runtime showed.
struct ShownBox
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    // When above 0, the box would have closed itself after this many milliseconds.
    int closeAfterMs = 0;
};

// Records every box and answers it: with the answer set for its text, else with its default
// button (OK for a box with one button).
class MessageBoxRecorder
{
public:
    MessageBoxRecorder()
    {
        zm_rtm::SetMessageBoxRunner([this](const zm_rtm::MessageBoxRequest& request) {
            m_lBoxes.append({request.icon, request.title, request.text, request.closeAfterMs});
            if (m_Answer)
                return m_Answer(request);
            if (request.defaultButton != QMessageBox::NoButton)
                return request.defaultButton;
            return QMessageBox::Ok;
        });
    }
    ~MessageBoxRecorder() { zm_rtm::SetMessageBoxRunner({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const QList<ShownBox>& Boxes() const { return m_lBoxes; }
    QStringList Texts() const
    {
        QStringList texts;
        for (const ShownBox& box : m_lBoxes)
            texts << box.text;
        return texts;
    }
    void Clear() { m_lBoxes.clear(); }
    void SetAnswer(std::function<QMessageBox::StandardButton(const zm_rtm::MessageBoxRequest&)> a)
    {
        m_Answer = std::move(a);
    }

private:
    QList<ShownBox> m_lBoxes;
    std::function<QMessageBox::StandardButton(const zm_rtm::MessageBoxRequest&)> m_Answer;
};

// The settings store of the runtime (organisation "Virelo", application "zm_rtm") redirected
// into a temporary folder for as long as the object lives.
class TemporarySettingsStore
{
public:
    TemporarySettingsStore()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_Dir.path());
    }
    static QSettings Store()
    {
        return QSettings(QStringLiteral("Virelo"), QStringLiteral("zm_rtm"));
    }

private:
    QTemporaryDir m_Dir;
};

// A user of a test project: its group's start, stop and debug rights and its own reset right.
struct TestUser
{
    QString login;
    QString password;
    bool start = true;
    bool stop = true;
    bool debug = true;
    bool resetPassword = false;
    QString surname;
    QString name;
};

// What a test project holds: a workstation, a main screen, optionally a pop-up screen shown at
// start, and the password system with its users.
struct TestProject
{
    // The rights of the default users' group, whose one user is current when the password
    // system is off.
    TestUser defaultUser{QStringLiteral("default"), QString(), true, true, true, false, {}, {}};
    // Whether the default users' group holds that user (else it is empty).
    bool hasDefaultUser = true;
    bool passwordSystem = false;
    bool authorizationOnExit = false;
    bool popupOnStart = false;
    // A pop-up "Linked" whose open-and-close link comes from a variable that starts at 1, so the
    // cycle asks for it to be opened.
    bool popupOpenedByLink = false;
    // Variables of these names, linked to nothing.
    QStringList variables;
    std::vector<TestUser> users;
    // Further workstation settings (the value archive's, say); none by default.
    std::function<void(ZMARMSettings&)> workstation;
    // Further elements of the workstation (programs, say), added after the variables, which
    // named finds by name; none by default.
    std::function<void(RuntimeProjectTree&, ZMCoreBaseElement* arm,
                       const std::function<ZMCoreVariableElement*(const QString&)>& named)>
        elements;
};

class RuntimeProjectBuilder
{
public:
    using T = ZMElementType;

    RuntimeProjectBuilder() { ZMPasswordVerifier::SetDefaultIterationsForTests(1); }
    ~RuntimeProjectBuilder() { ZMPasswordVerifier::SetDefaultIterationsForTests(0); }

    // Writes the project to dir/name and lets the model go, as the development environment's
    // process would.
    QString Write(const QTemporaryDir& dir, const QString& name, const TestProject& project)
    {
        RuntimeProjectTree tree;
        ZMCoreBaseElement* arm =
            tree.Add(tree.Add(nullptr, T::Objects, QString()), T::ARM, "Station");
        ZMARMSettings& settings = dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings();
        settings.setRecalculationPeriod(20);
        settings.setDisablePasswordSystem(!project.passwordSystem);
        settings.setAuthorizationOnExit(project.authorizationOnExit);
        if (project.workstation)
            project.workstation(settings);
        ZMCoreBaseElement* graphics = tree.Add(arm, T::Graphic_Objects, QString());
        tree.Add(graphics, T::Screen, QStringLiteral("Main"));
        if (project.popupOnStart) {
            auto* popup = dynamic_cast<ZMCoreScreenElement*>(
                tree.Add(graphics, T::Screen, QStringLiteral("Pop")));
            popup->GetSettings().setSetAsStart(false);
            popup->GetSettings().setPopupWindow(true);
            popup->GetSettings().setPopupShowOnStart(true);
        }
        ZMCoreBaseElement* channels = nullptr;
        const auto addVariable = [&](const QString& name) {
            if (!channels)
                channels = tree.Add(arm, T::Channels, QString());
            return dynamic_cast<ZMCoreVariableElement*>(tree.Add(channels, T::Channel, name));
        };
        for (const QString& name : project.variables)
            addVariable(name);
        if (project.popupOpenedByLink) {
            auto* variable = addVariable(QStringLiteral("Open"));
            variable->GetSettings().setInitialValue(QStringLiteral("1"));
            auto* popup = dynamic_cast<ZMCoreScreenElement*>(
                tree.Add(graphics, T::Screen, QStringLiteral("Linked")));
            popup->GetSettings().setSetAsStart(false);
            popup->GetSettings().setPopupWindow(true);
            LinkIn(popup, variable);
        }
        if (project.elements)
            project.elements(tree, arm, [&](const QString& variable) {
                if (!channels)
                    return static_cast<ZMCoreVariableElement*>(nullptr);
                for (const auto& child : std::as_const(*channels).GetChildren())
                    if (child->GetName() == variable)
                        return dynamic_cast<ZMCoreVariableElement*>(child.data());
                return static_cast<ZMCoreVariableElement*>(nullptr);
            });
        addUsers(arm, project, tree);
        const QString path = dir.filePath(name);
        return tree.Write(path) ? path : QString();
    }

private:
    template <typename Group, typename User>
    static void fill(Group& group, User& user, const TestUser& test)
    {
        group.setStartRTM(test.start);
        group.setStopRTM(test.stop);
        group.setDebug(test.debug);
        user.setLogin(test.login);
        user.setPassword(test.password);
        user.setResetPass(test.resetPassword);
        user.setSurname(test.surname);
        user.setName(test.name);
    }

    // The default users' group with its user (unless the project has none), then one standard
    // group per user.
    static void addUsers(ZMCoreBaseElement* arm, const TestProject& project,
                         RuntimeProjectTree& tree)
    {
        ZMCoreBaseElement* users = tree.Add(arm, T::Users, QString());
        auto* defaultGroup = dynamic_cast<ZMCoreUsersDefaultGroupElement*>(
            tree.Add(users, T::Default_Users, QString()));
        if (project.hasDefaultUser) {
            auto* defaultUser = dynamic_cast<ZMCoreUserDefaultElement*>(
                tree.Add(defaultGroup, T::Default_User, project.defaultUser.login));
            fill(*defaultGroup->GetSettings(), *defaultUser->GetSettings(), project.defaultUser);
        }
        for (const TestUser& user : project.users) {
            auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
                tree.Add(users, T::Group_Users, user.login + QStringLiteral("s")));
            auto* element = dynamic_cast<ZMCoreUserStandardElement*>(
                tree.Add(group, T::Standard_User, user.login));
            fill(*group->GetSettings(), *element->GetSettings(), user);
        }
    }
};

} // namespace zm_test
