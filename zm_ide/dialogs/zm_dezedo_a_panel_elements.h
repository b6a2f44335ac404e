#pragma once

// The project elements through which the runtime reaches a fire-alarm control panel: a Modbus TCP
// driver in the data sources' "Сontrollers" folder with its failure and error elements, eleven
// panel registers (value, sound and the nine status words), one group with its register per loop
// in use and the empty zone folder; the first panel of a project, new or picked among the
// project's drivers, also brings the status words' message dictionaries. The panel element's status
// fields are linked to the registers and its connection state to the error element.
//
// Placing a new panel is one undoable step of the screen editor: everything is made and checked
// first and added at once only when all of it could be made; the step then takes the additions
// out again and puts them back.
//
// Ownership: the step holds shared references to what it added, so undone elements stay alive
// and keep their ids until the step goes. Thread: GUI thread. Errors: CreatePanel returns null
// and adds nothing when an element could not be made or the project has no data-source folder.

#include "core/elements/izm_screen_editor.h"

#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class ZMCoreBaseElement;
class ZMDezedoSettings;

namespace zm_fire_alarm_panel {

// The translated name of the data sources' folder that holds the panels.
QString ControllersFolderName();
// The name suffixes of the eleven panel registers, in order.
const QStringList& RegisterSuffixes();
// The register address of loop 1 to 10.
int LoopRegisterAddress(int loop);

struct NewPanel
{
    QString name;
    QString address1;
    QString address2;
    QList<int> loops; // in increasing order, 1 to 10
    bool withDictionaries = false;
};

// Elements added to the project, each under its parent at its index; undo takes them out, newest
// first, redo puts them back, oldest first.
class ZMFireAlarmAddedElements : public IZMScreenUndoStep
{
public:
    int category() const override { return 40; }
    void undo() override;
    void redo() override;

    void Add(ZMCoreBaseElement* parent, QSharedPointer<ZMCoreBaseElement> element);
    bool IsEmpty() const { return m_lAdded.empty(); }

private:
    struct Added
    {
        ZMCoreBaseElement* parent;
        int index;
        QSharedPointer<ZMCoreBaseElement> element;
    };
    std::vector<Added> m_lAdded;
};

// Makes the new panel's elements for the panel element elementId with settings, links them and
// adds them to the project; null (and nothing added, nothing linked) when anything fails.
std::unique_ptr<ZMFireAlarmAddedElements> CreatePanel(ZMDezedoSettings& settings, long elementId,
                                                      const NewPanel& panel);
// Adds the status words' message dictionaries to the project's dictionaries folder, the
// connection's messages naming firstAddress; null (and nothing added) when the project has no
// dictionaries folder or a dictionary could not be made.
std::unique_ptr<ZMFireAlarmAddedElements> AddDictionaries(const QString& firstAddress);
// The two IP addresses of the first Modbus TCP driver named name two levels below the data
// sources; empty when there is none.
QPair<QString, QString> PanelAddresses(const QString& name);
// Links the panel element to the registers of every Modbus TCP driver named name two levels
// below the data sources whose names carry the panel's suffixes, and its connection state to the
// driver's error element; makes nothing.
void LinkExistingPanel(ZMDezedoSettings& settings, long elementId, const QString& name);
// The id of the last bit dictionary named name directly in the dictionaries folder; -1 when none.
long DictionaryId(const QString& name);
// The ids of the eleven registers of every Modbus TCP driver named name two levels below the
// data sources, in the order of RegisterSuffixes (an FBD panel block's list).
QStringList PanelRegisterIds(const QString& name);
// The names of the Modbus TCP drivers two levels below the data sources, in tree order.
QStringList PanelNames();

} // namespace zm_fire_alarm_panel
