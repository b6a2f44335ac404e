// The project core: lifecycle, the project's property sheet and the queries over the tree. The
// project file is in zm_core_project_file.cpp.

#include "core/base/zm_core.h"

#include "core/base/izm_element_properties_widget.h"
#include "core/base/izm_filter_and_message_log_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"

#include <QMetaType>

#include <boost/property_tree/ptree.hpp>

#include <initializer_list>

namespace {

using ElementPtr = QSharedPointer<ZMCoreBaseElement>;

// An empty type list answers false; element must not be null, as it is dereferenced without a
// test.
bool isOneOf(const ElementPtr& element, std::initializer_list<ZMElementType> types)
{
    for (ZMElementType type : types) {
        if (element->GetType() == type)
            return true;
    }
    return false;
}

// Pre-order below element (not element itself): every descendant of one of the kinds.
void collect(const ElementPtr& element, std::initializer_list<ZMElementType> types,
             ChildElements_sp_t& list)
{
    // std::as_const makes the walk use the const form of GetChildren, so it only reads the tree.
    for (const auto& child : std::as_const(*element).GetChildren()) {
        if (isOneOf(child, types))
            list.append(child);
        // The descent does not depend on the match above, so wanted elements are found inside
        // matches and inside other kinds alike: a match A holding a match B, followed by a match
        // C, gives A, B, C.
        collect(child, types, list);
    }
}

// The first child of kind group of a workstation child of an "objects" top-level element.
ElementPtr workstationGroup(const ChildElements_sp_t& top, ZMElementType group)
{
    // A workstation without the group does not end the search; the next workstation is tried, then
    // the next "objects" element. If the first workstation has no such child and the second has
    // one, the second's is returned.
    for (const auto& objects : top) {
        if (objects->GetType() != ZMElementType::Objects)
            continue;
        for (const auto& arm : std::as_const(*objects).GetChildren()) {
            if (arm->GetType() != ZMElementType::ARM)
                continue;
            for (const auto& child : std::as_const(*arm).GetChildren()) {
                if (child->GetType() == group)
                    return child;
            }
        }
    }
    // The null pointer means "no such folder"; listFrom turns it into an empty list.
    return ElementPtr();
}

ElementPtr sourcesDestinations(const ChildElements_sp_t& top)
{
    // Only the top level is looked at, and the first match wins; a second element of this kind is
    // never reached.
    for (const auto& element : top) {
        if (element->GetType() == ZMElementType::Sources_Destinations)
            return element;
    }
    return ElementPtr();
}

// The driver, its children and their children, asked in that order.
template <class Ask> bool askDriverLevels(const ChildElements_sp_t& drivers, Ask ask)
{
    // Most kinds of element need no special case here: one that does not implement the interface
    // makes the cast null and counts as a "no".
    const auto asks = [&ask](const ElementPtr& element) {
        auto* user = dynamic_cast<IZMFilterAndMessageLogElement*>(element.data());
        return user && ask(user);
    };
    // Depth first with an early exit: a driver's whole subtree, down to its grandchildren, is
    // asked before the next driver, and the first "yes" ends the walk.
    for (const auto& driver : drivers) {
        if (asks(driver))
            return true;
        for (const auto& child : std::as_const(*driver).GetChildren()) {
            if (asks(child))
                return true;
            for (const auto& grandchild : std::as_const(*child).GetChildren()) {
                if (asks(grandchild))
                    return true;
            }
        }
    }
    return false;
}

bool anyArm(const ChildElements_sp_t& list)
{
    for (const auto& element : list) {
        // The element's own kind is tested before its children, so a workstation near the top is
        // found without walking its subtree.
        if (element->GetType() == ZMElementType::ARM ||
            anyArm(std::as_const(*element).GetChildren()))
            return true;
    }
    return false;
}

// Code shared with the runtime marks the open project modified through the change container;
// this is the development environment's project core, so it answers while its library is loaded.
[[maybe_unused]] const bool s_bModifiedMarker = [] {
    // Runs once during static initialization; the returned value only gives the constant something
    // to be initialized with. The marker dereferences core without a test, and each call also
    // raises ModifiedMarks().
    ZMCoreChangeContainer::SetModifiedMarker([](ZMCore* core) { core->SetModified(true); });
    return true;
}();

} // namespace

ZMCore::ZMCore()
{
    // The progress signal's argument types, for queued connections and signal spies.
    qRegisterMetaType<Zm::int32_t>("Zm::int32_t");
    qRegisterMetaType<Zm::uint32_t>("Zm::uint32_t");
}

ZMCore::~ZMCore()
{
    // Clearing in the destructor body destroys the elements while every member of the project
    // still exists. Left to member destruction, the list would go after members declared later,
    // such as m_sLastError.
    Clear();
}

void ZMCore::Clear()
{
    // Swap first: elements destroyed with the old list never see a half-emptied project.
    ChildElements_sp_t gone;
    // From here the project already shows an empty tree. Clearing the local list drops the
    // project's references; an element that a returned query list still shares lives on until that
    // list goes.
    gone.swap(m_lCoreElements);
    gone.clear();
    m_sLastError.clear();
}

bool ZMCore::ZMClose()
{
    try {
        Clear();
        // Reset after the clearing, so a modified mark made while elements are being destroyed
        // does not outlast the close. If Clear throws, this line is skipped and the flag keeps its
        // value.
        SetModified(false);
        return true;
    } catch (const std::exception& error) {
        failWith(error);
        return false;
    }
}

void ZMCore::failWith(const std::exception& error)
{
    // The text is read as UTF-8 and wrapped: a what() of "No file" becomes "Error: No file."
    m_sLastError = QStringLiteral("Error: ") + QString::fromUtf8(error.what()) + QLatin1Char('.');
}

// --- Property sheet

void ZMCore::UpdateProperties(QVariant, QVariant) {}

void ZMCore::UpdateProperties(boost::property_tree::ptree& tree, QVariant value)
{
    // The settings get a copy they may change, so the caller's tree stays as it was handed in.
    boost::property_tree::ptree copy(tree);
    m_ProjectSettings.UpdateProperties(copy, value);
}

void ZMCore::UndoUpdateProperties(boost::property_tree::ptree& tree, QVariant value)
{
    // Undo needs no logic of its own: the tree holds the values from before the edit, and taking
    // them over like any edit restores them.
    UpdateProperties(tree, QVariant(value));
}

void ZMCore::ShowProperties(QFlags<GetPropertiesFlag> flags)
{
    IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget();
    if (!sheet)
        return;
    // The flags shape this one description only; they are not stored in m_PropertiesFlags.
    sheet->SetProperties(m_ProjectSettings.GetProperties(flags));
    sheet->SetIHandler(this);
}

void ZMCore::ResetProperties()
{
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Reset();
}

// --- Queries

void ZMCore::AddVariableToList(ElementPtr& element, ChildElements_sp_t& list)
{
    collect(element, {ZMElementType::Channel}, list);
}

void ZMCore::AddDictionaryToList(ElementPtr& element, ChildElements_sp_t& list)
{
    collect(element,
            {ZMElementType::Message_System_Dictionary, ZMElementType::Message_Dictionary,
             ZMElementType::Message_Dictionary_Bit8, ZMElementType::Message_Dictionary_Bit16,
             ZMElementType::Message_Dictionary_Bit32,
             ZMElementType::Message_Dictionary_Border_Crossings},
            list);
}

void ZMCore::AddSysVariableToList(ElementPtr& element, ChildElements_sp_t& list)
{
    collect(element,
            {ZMElementType::Sys_Var_System, ZMElementType::Sys_Var_DateTime,
             ZMElementType::Sys_Var_Message},
            list);
}

void ZMCore::AddProgramToList(ElementPtr& element, ChildElements_sp_t& list)
{
    collect(element, {ZMElementType::Program_ST, ZMElementType::Program_FBD}, list);
}

void ZMCore::AddUserToList(ElementPtr& element, ChildElements_sp_t& list)
{
    collect(element, {ZMElementType::Group_Users, ZMElementType::Default_Users}, list);
}

void ZMCore::AddDriverToList(ElementPtr& element, ChildElements_sp_t& list)
{
    // Goes exactly one level below each category and does not test the kind of what it finds
    // there. A category with two children beside a filter category with three gives two drivers.
    for (const auto& category : std::as_const(*element).GetChildren()) {
        if (isOneOf(category, {ZMElementType::Filters, ZMElementType::Filter}))
            continue;
        list.append(std::as_const(*category).GetChildren());
    }
}

// Each list's walk from its start folder; an empty start gives an empty list.
ChildElements_sp_t ZMCore::listFrom(ElementPtr& start, ListWalk walk)
{
    ChildElements_sp_t list;
    // The walks dereference their start element, so the null test for all of them sits here.
    if (start)
        (this->*walk)(start, list);
    return list;
}

ChildElements_sp_t ZMCore::listFromFolder(ElementPtr start, ListWalk walk)
{
    // Taking start by value lets callers pass the temporary pointer of a folder search, gives
    // listFrom the lvalue its reference parameter needs, and keeps the folder alive during the
    // walk.
    return listFrom(start, walk);
}

ChildElements_sp_t ZMCore::GetVariablesElementsList(ElementPtr& start)
{
    return listFrom(start, &ZMCore::AddVariableToList);
}

ChildElements_sp_t ZMCore::GetVariablesElementsList()
{
    return listFromFolder(workstationGroup(m_lCoreElements, ZMElementType::Channels),
                          &ZMCore::AddVariableToList);
}

ChildElements_sp_t ZMCore::GetDictionaryElementsList(ElementPtr& start)
{
    return listFrom(start, &ZMCore::AddDictionaryToList);
}

ChildElements_sp_t ZMCore::GetDictionaryElementsList()
{
    return listFromFolder(workstationGroup(m_lCoreElements, ZMElementType::Message_Dictionaries),
                          &ZMCore::AddDictionaryToList);
}

ChildElements_sp_t ZMCore::GetSysVariablesElementsList(ElementPtr& start)
{
    return listFrom(start, &ZMCore::AddSysVariableToList);
}

ChildElements_sp_t ZMCore::GetSysVariablesElementsList()
{
    return listFromFolder(workstationGroup(m_lCoreElements, ZMElementType::Diagnostics_And_Service),
                          &ZMCore::AddSysVariableToList);
}

ChildElements_sp_t ZMCore::GetProgramElementsList(ElementPtr& start)
{
    return listFrom(start, &ZMCore::AddProgramToList);
}

ChildElements_sp_t ZMCore::GetProgramElementsList()
{
    return listFromFolder(workstationGroup(m_lCoreElements, ZMElementType::Programs),
                          &ZMCore::AddProgramToList);
}

ChildElements_sp_t ZMCore::GetUserElementsList(ElementPtr& start)
{
    return listFrom(start, &ZMCore::AddUserToList);
}

ChildElements_sp_t ZMCore::GetUserElementsList()
{
    return listFromFolder(workstationGroup(m_lCoreElements, ZMElementType::Users),
                          &ZMCore::AddUserToList);
}

ChildElements_sp_t ZMCore::GetDriverElementsList(ElementPtr& start)
{
    return listFrom(start, &ZMCore::AddDriverToList);
}

ChildElements_sp_t ZMCore::GetDriverElementsList()
{
    return listFromFolder(sourcesDestinations(m_lCoreElements), &ZMCore::AddDriverToList);
}

void ZMCore::GetArmToList(ChildElements_sp_t& source, ChildElements_sp_t& list)
{
    for (auto& element : source) {
        if (element->GetType() == ZMElementType::ARM)
            list.append(element);
        // A local copy of the list, sharing the elements, because the recursive call takes a
        // non-const reference. Workstations nested below another workstation are collected too.
        ChildElements_sp_t children = std::as_const(*element).GetChildren();
        GetArmToList(children, list);
    }
}

ChildElements_sp_t ZMCore::GetArmsElementList()
{
    ChildElements_sp_t list;
    GetArmToList(m_lCoreElements, list);
    return list;
}

bool ZMCore::IsArmElement(ChildElements_sp_t& list)
{
    return anyArm(list);
}

bool ZMCore::IsArmElement()
{
    return anyArm(m_lCoreElements);
}

bool ZMCore::IsSushFilterInDrivers(long id)
{
    // Filter categories are left out of the driver list, so the filter elements themselves are not
    // asked. A project without drivers answers false.
    return askDriverLevels(GetDriverElementsList(), [id](IZMFilterAndMessageLogElement* user) {
        return user->isSuchFilter(id);
    });
}

bool ZMCore::IsSushMessageLogInDrivers(long id)
{
    return askDriverLevels(GetDriverElementsList(), [id](IZMFilterAndMessageLogElement* user) {
        return user->isSuchMessageLog(id);
    });
}

bool ZMCore::IsSushMessageLogInSystemMessageVariables(long id)
{
    // Covers system variables at any depth below the diagnostics folder; without that folder the
    // list is empty and the answer false.
    for (const auto& element : GetSysVariablesElementsList()) {
        auto* user = dynamic_cast<IZMFilterAndMessageLogElement*>(element.data());
        if (user && user->isSuchMessageLog(id))
            return true;
    }
    return false;
}
