// The runtime project core's binding of plug-in libraries: each driver of the drivers list and
// each program of the programs list names its library, which is opened when the project opens
// and closed when it closes (ZMCoreLibraryLoader gives the path rule, the checks and the texts).

#include "core/base/zm_core.h"

#include "core/base/zm_core_library_element.h"
#include "core/base/zm_core_library_loader.h"

#include <QCoreApplication>

#include <stdexcept>

namespace {

using Kind = ZMCoreLibraryElement::LibraryKind;

[[noreturn]] void failDamaged(const QString& fileName)
{
    throw std::logic_error(
        (QCoreApplication::translate("ZMCore",
                                     "The file \"%1\" is damaged or not in the correct format.")
             .arg(fileName) +
         QStringLiteral(" Error 100."))
            .toStdString());
}

ZMCoreLibraryElement* libraryElement(const QSharedPointer<ZMCoreBaseElement>& element)
{
    return dynamic_cast<ZMCoreLibraryElement*>(element.data());
}

void load(ZMCoreLibraryElement& element, ZMCoreLibraryLoader::Errors errors)
{
    if (element.m_hModuleDll)
        return;
    element.m_hModuleDll =
        ZMCoreLibraryLoader::Load(element.GetLibraryName(), element.GetPluginFamily(), errors);
}

void unloadPrograms(const ChildElements_sp_t& programs, Kind kind)
{
    for (const auto& program : programs) {
        ZMCoreLibraryElement* element = libraryElement(program);
        if (element && element->GetLibraryKind() == kind)
            ZMCoreLibraryLoader::Unload(element->m_hModuleDll);
    }
}

} // namespace

bool ZMCore::LoadDriverLibraries(const QString& fileName)
{
    for (const auto& driver : std::as_const(m_lDrivers)) {
        ZMCoreLibraryElement* element = libraryElement(driver);
        if (!element || element->GetLibraryKind() != Kind::Driver)
            failDamaged(fileName);
        load(*element, ZMCoreLibraryLoader::kDriver);
    }
    return true;
}

bool ZMCore::LoadProgramSTLibraries(const QString& fileName)
{
    for (const auto& program : std::as_const(m_lPrograms)) {
        ZMCoreLibraryElement* element = libraryElement(program);
        if (element && element->GetLibraryKind() == Kind::ProgramST)
            load(*element, ZMCoreLibraryLoader::kProgramST);
        else if (element && element->GetLibraryKind() == Kind::ProgramFBD)
            load(*element, ZMCoreLibraryLoader::kProgramFBD);
        else
            failDamaged(fileName);
    }
    return true;
}

bool ZMCore::UnloadProgramSTLibraries()
{
    unloadPrograms(m_lPrograms, Kind::ProgramST);
    return true;
}

bool ZMCore::UnloadProgramFBDLibraries()
{
    unloadPrograms(m_lPrograms, Kind::ProgramFBD);
    return true;
}

bool ZMCore::UnloadDriverLibraries()
{
    // The drivers after a stranger are unloaded too; the stranger is reported at the end.
    bool stranger = false;
    for (const auto& driver : std::as_const(m_lDrivers)) {
        ZMCoreLibraryElement* element = libraryElement(driver);
        if (!element || element->GetLibraryKind() != Kind::Driver) {
            stranger = true;
            continue;
        }
        ZMCoreLibraryLoader::Unload(element->m_hModuleDll);
    }
    if (stranger)
        throw std::logic_error((QCoreApplication::translate("ZMCore", "Unload libraries.") +
                                QStringLiteral(" Error 200."))
                                   .toStdString());
    return true;
}
