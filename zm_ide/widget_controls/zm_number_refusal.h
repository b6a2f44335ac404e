#pragma once

// Where a number field refuses a number it cannot hold and says why: the status bar of its main
// window (zm_drop_refusal.h), in the property sheet's words.
//
// A plain spin box drops the key that would make its text a number it cannot hold ("1.5" in a
// whole-number box becomes 15, a third decimal vanishes) and so stores another number than the
// one typed. A box told to RefuseUnfitNumbers shows such a number as typed instead; when the edit
// ends on it the box takes back the value it had when the edit began (its valueChanged undoes
// whatever its keys stored on the way, through every slot connected to it) and the status bar
// says why.
//
// Thread: GUI thread only.
// Errors: none; a box outside a main window says why beside itself (zm_drop_refusal.h).

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;
class ZMDoubleSpinBox;
class ZMSpinBox;

namespace zm_drops {

// Whether the open project was unmodified when a field's edit began. A field that writes every
// key through and takes the edit's start back when it refuses the edit leaves the project as it
// found it: while the focus stays in the field only its keys change the project (a click or a
// command elsewhere takes the focus, which ends the edit first), so the project is unmodified
// again when it was then. Nothing is written by a save that would follow.
class EditStart
{
public:
    // At the edit's beginning.
    void Take();
    // After the field took its start back.
    void TakenBack() const;

private:
    const void* m_pProject = nullptr;
    bool m_bUnmodified = false;
};

// Shows "\"title\": why; the value stays kept." on the status bar of control's main window; a
// label's text names the field without the colon that ends it.
void TellNumberRefusal(QWidget* control, const QString& title, const QString& why,
                       const QString& kept);

// From now on box refuses as above, naming the field by title() (asked at each refusal, so a
// change of language shows). Once per box: a second call changes nothing.
void RefuseUnfitNumbers(ZMSpinBox* box, std::function<QString()> title);
void RefuseUnfitNumbers(ZMDoubleSpinBox* box, std::function<QString()> title);

// Why an edit that ended on an emptied number line was taken back.
QString EmptyLineRefusal();

// From now on, when an edit the user typed into line ends (Return, the focus leaving) on a text
// for which refusal() gives a reason (empty when the text is taken), the line takes back the text
// it had when the edit began and the status bar says why, naming the field by title(). Text set
// by the program is not told.
void RefuseTypedText(QLineEdit* line, std::function<QString()> title,
                     std::function<QString(const QString&)> refusal);

// From now on line takes a TCP port as it is typed: digits without a leading zero, 0 to 65535
// (its validator is replaced). Every key and paste stays; an edit that ends on a text that is no
// such port is refused as RefuseTypedText does.
// An emptied line: where the field keeps its port (Kept), an edit that ends on it takes the port
// back and says why, so that the line never shows nothing over a port that stays; where the field
// stores its text (Stored), the empty text stands.
enum class EmptyPort
{
    Kept,
    Stored
};
void RefusePortsPastTheRange(QLineEdit* line, std::function<QString()> title,
                             EmptyPort empty = EmptyPort::Stored);

// From now on line takes any whole number in decimal digits as it is typed, of any size a 32-bit
// number holds and with its sign (its validator is replaced): a field with no range of its own,
// whose reader tells what it cannot use. Every key and paste stays; an edit that ends on a text
// that is no such number ("1e3", "12.5") is refused as RefuseTypedText does. An emptied line
// stands.
void RefuseNonIntegers(QLineEdit* line, std::function<QString()> title);

// From now on line takes a device's address as it is typed: four decimal numbers 0 to 255 joined
// by dots (zm_dotted_address.h), with a colon and a port after it where the form asks for one
// or allows it (its validator is replaced). Every key and paste stays; an edit that ends on a text
// that is no such address is refused as RefuseTypedText does. An emptied line stands: it leaves the
// address unset.
// A list (AddressList) holds such addresses separated by blanks, commas or semicolons, each
// without leading zeros: the server that takes the list refuses them, and the refusal names the
// entry that is no address.
enum class AddressForm
{
    Address,
    AddressAndPort,
    AddressAloneOrWithPort,
    AddressList
};
void RefuseUnreadableAddresses(QLineEdit* line, std::function<QString()> title, AddressForm form);

} // namespace zm_drops
