#pragma once

// What the export for the runtime checks while it writes the runtime project file: the users
// against the workstation's login rules, empty user groups and dictionaries, dictionaries whose
// rows the runtime could not tell apart, the system dictionary file, the start screen, whether
// anybody can log in and start the project at the runtime, ST programs without code, the order of
// the value limits of tags, registers, generators and databases, the Modbus drivers' addresses and
// ports, the workstation's archive connection once a tag is marked for archiving, the controller
// output of a fire-alarm annunciator block (1 to 4), the target of every screen element's action
// that acts on an element (an "Open Screen" action's screen, a "Pass Value" action's variable ...),
// a slider the operator could not set (a linked value and no "Change Position" action with a
// target), every link whose far element is not in the project, elements of a stored kind this
// program does not know (kept as read from a later version's project), built-in blocks of a class
// that computes nothing (a warning: the program runs, the block not), built-in blocks whose
// constant inputs fail them in every run (a divisor of 0, an inverted range, a real number an input
// taken as a whole number cannot be), built-in blocks of a class this program lacks and blocks of a
// block library that is not installed or lacks their class (the runtime refuses their program):
// what fails a program, or its runs, is a warning, since the project is written all the same; and
// what R5 can carry: the ids of the elements read from another station (up to 65535) and the
// fraction of REAL and LREAL values read or served over it (kept only between stations of this
// version, to a REAL or LREAL tag). Links are checked as the runtime
// moves values along them: a link whose receiving end cannot take a value (a generator, an input
// tag, a status or system variable) never carries one, and an element that holds a value takes it
// from one source; projects saved by earlier versions are reported, not mended behind the
// engineer's back.
//
// A check never stops the export: it hands its line to the sink, and an error line fails the
// stage that is running (the file is then not written). The project keeps no password in clear,
// only a verifier and the rules it was set under, so a user is reported when it has no password
// or when its password is not known to meet today's rules: set under weaker rules, set without
// meeting them, or set where no rules were kept (an older project).
//
// Ownership: borrows the workstation settings; the elements belong to the project.
// Thread: the caller's (GUI thread).
// Errors: reported through the sink; nothing is thrown.

#include <QList>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>

class ZMARMSettings;
class ZMCoreBaseElement;
class ZMCoreProgramFBD_Element_FBD;
class ZMUserSettingsBase;
namespace Zm {
class CZMFBDSettings;
}

enum class ZMExportMessageCategory : int
{
    Message = 0,
    Warning = 1,
    Error = 2,
};

// One line of the export's message list; placeId is the id of the element the line is about
// (a double-click on the line opens it), -1 when it is about none.
struct ZMExportFilterItem
{
    ZMExportMessageCategory category = ZMExportMessageCategory::Message;
    QString text;
    long placeId = -1;
};

class ZMExportChecks
{
public:
    // A line; an error line also fails the running stage.
    using Sink = std::function<void(ZMExportMessageCategory, const QString&)>;
    // A line with the id of the element it is about (-1: none).
    using PlacedSink = std::function<void(ZMExportMessageCategory, const QString&, long)>;

    // systemDictionaryFile: the full path of the system dictionary in the templates folder.
    ZMExportChecks(const ZMARMSettings& arm, const QString& systemDictionaryFile, Sink sink);
    ZMExportChecks(const ZMARMSettings& arm, const QString& systemDictionaryFile, PlacedSink sink);

    // At the start of the users stage: the warning that the password system is off.
    void BeginUsers();
    // At the start of the dictionaries stage: the system dictionary file must exist.
    void BeginDictionaries();
    // Before the screens are written: a start screen below the workstation's screens folder; a
    // workstation without any screen has none either, and the runtime would show nothing.
    void StartScreen(const ZMCoreBaseElement* workstation);
    // At the start of the users stage: with the password system on, some user must be able to
    // log in (a login, a password, not marked unavailable), and a login two of them share is
    // warned of; and some user who can be at the runtime's controls (the
    // default user while the password system is off, one who can log in while it is on) must be
    // in a group with the right to start. Without either the exported project cannot be run: a
    // warning, as the runtime says so too.
    void UsersCanRun(const ZMCoreBaseElement* workstation);
    // At the start of the workstation stage, with its R5 server on: R5 checks no password and no
    // user, so the server's reach is its only guard. A warning when it serves every address (no
    // allow-list) or listens on every interface (no binding address), and for a binding address
    // or an allow-list entry the server cannot read: it then does not start, and the runtime
    // says so.
    // The lines lead to the workstation, whose page holds both fields.
    void ServerAccess(const ZMCoreBaseElement* workstation);
    // At the start of the workstation stage: every element below the workstation and in the
    // folders of the drivers whose stored kind this program does not know, an error each, since
    // the runtime could not run it nor tell it.
    void UnknownKinds(const ZMCoreBaseElement* workstation,
                      const QList<ZMCoreBaseElement*>& drivers);
    // Every element that gets a record, by its kind: users and groups, dictionaries, ST programs,
    // value-processing elements of the drivers and the Modbus drivers; other kinds pass.
    void Record(ZMCoreBaseElement& element);
    // The same, with the node the element saved itself into (the record the export wrote), whose
    // links are checked in place of saving the element again.
    void Record(ZMCoreBaseElement& element, const boost::property_tree::ptree& saved);

    // Whether the R5 server takes a binding address for the given port: a dotted IPv4 address,
    // alone or followed by ":" and that port (the form the workstation editor offers).
    enum class BindingFault
    {
        None,
        Address,
        Port
    };
    static BindingFault ServerBindingFault(const QString& binding, unsigned port);

    // The path of an element as a chain of quoted names: A" -> "B" -> "C (the line's own
    // quotes close it).
    static QString QuotedPath(const ZMCoreBaseElement& element);

    // The runs of each FBD program's blocks that compute from constants alone, made once per
    // export (its checks' own).
    struct ConstantRuns;

private:
    void users(ZMCoreBaseElement& element);
    void dictionary(ZMCoreBaseElement& element);
    void driver(ZMCoreBaseElement& element);
    // A device's IPv4 address, told in category when it is none; one whose numbers have leading
    // zeros is told with the address meant, as another program would read them as octal.
    void address(ZMCoreBaseElement& element, const QString& parameter, const QString& text,
                 ZMExportMessageCategory category);
    void program(ZMCoreBaseElement& element);
    // What in an ST program's compiled code fails the runs: the inputs and outputs it declares
    // that its element lacks; and (warned of) what its build foresaw failing in every run that
    // reaches it (a loop that never ends, a unit that calls itself whatever its arguments, a
    // division by the constant 0), and what runs other than written: variables declared bound
    // to a global or a register, which the runtime binds to nothing.
    void programCode(ZMCoreBaseElement& element, const QString& code);
    // Ids and REAL values that cross between stations.
    void r5Values(ZMCoreBaseElement& element);
    // The links that bring element a value.
    void links(ZMCoreBaseElement& element);
    void archiveSetting(ZMCoreBaseElement& element);
    // A fire-alarm block of an FBD program: an annunciator needs a controller output it has.
    void fireAlarmBlock(ZMCoreBaseElement& element);
    // A screen element's actions that act on an element (pass a value, call a program, open,
    // close or switch a screen, count): each needs that element in the project.
    void actionTargets(ZMCoreBaseElement& element);
    // A slider that shows a linked value and passes its position to no element: the operator
    // cannot set it at run time.
    void sliderReach(ZMCoreBaseElement& element);
    // Any other operator's item whose gesture cannot take effect (zm_operated::NoEffectWarning:
    // it only shows, or its values go where the project sets the element itself).
    void operatorReach(ZMCoreBaseElement& element);
    // Every link the element stores (saved: its saved node) whose far element is not in the
    // project.
    void danglingLinks(ZMCoreBaseElement& element, const boost::property_tree::ptree& saved);
    // A block of a built-in class a stored diagram may hold that computes nothing.
    void idleBlock(ZMCoreBaseElement& element);
    // A built-in block of a class this program lacks, or a block of a block library that is not
    // installed or lacks its class: the runtime refuses its program.
    void unknownBlock(ZMCoreBaseElement& element);
    void libraryBlock(const Zm::CZMFBDSettings& record, const QString& elementName,
                      const ZMCoreBaseElement& program);
    // A built-in block whose constant inputs fail it in every run (a divisor of 0 ...).
    void constantInputs(ZMCoreBaseElement& element);
    // ... a block that computes from constants alone, through the blocks before it or on its own
    // pins, and fails in its run (on its own pins: only where it writes a variable): true when
    // told.
    bool constantChain(const ZMCoreProgramFBD_Element_FBD& block, const Zm::CZMFBDSettings& record,
                       const QString& elementName, const ZMCoreBaseElement& program);
    // The value the output of the block at position from gives in every run, when that block is
    // before the one judged, computes from constants alone and its run succeeds; none otherwise.
    std::optional<double> chainedOutput(const ZMCoreBaseElement& program,
                                        const ZMCoreProgramFBD_Element_FBD& judged, long from,
                                        long output);
    // ... a real constant on an input the block takes as a whole number its type cannot hold.
    void wholeNumberInputs(const ZMCoreProgramFBD_Element_FBD& block,
                           const Zm::CZMFBDSettings& record, const QString& elementName,
                           const ZMCoreBaseElement& program);
    // ... a constant a block writes as it is into a variable whose type cannot hold it.
    void constantOutputs(const ZMCoreProgramFBD_Element_FBD& block,
                         const Zm::CZMFBDSettings& record, const QString& elementName,
                         const ZMCoreBaseElement& program);
    // A register of an FBD program that names no variable of its program.
    void registerVariable(ZMCoreBaseElement& element);
    void user(const ZMCoreBaseElement& element, const ZMUserSettingsBase& account);
    // Warns of a login that several of the users (those who can log in) share.
    void sharedLogins(const QList<ZMCoreBaseElement*>& users);
    void error(const QString& text);
    void warning(const QString& text);
    // The same, about place (the line leads there).
    void error(const QString& text, const ZMCoreBaseElement& place);
    void warning(const QString& text, const ZMCoreBaseElement& place);

    const ZMARMSettings& m_Arm;
    QString m_sSystemDictionaryFile;
    PlacedSink m_Sink;
    bool m_bArchiveChecked = false;
    std::shared_ptr<ConstantRuns> m_pConstantRuns;
};
