/*
 * Removes links of program variables at both ends and answers lookups over a program's child
 * variables. A deletion takes each record through removeRecord, then refreshes the far elements,
 * and last repaints and marks the project modified. The names, type and initial value lookups
 * share one walk over the children that a visitor can stop. The rest reads the variable dialog's
 * record text and shows two message boxes.
 */
#include "zm_ide/editor_base/zm_program_variable_links.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "zm_common/process/zm_assert.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCoreApplication>
#include <QList>
#include <QXmlStreamReader>

namespace zm_program_variables {

namespace {

// Drops record i of the variable at both ends; the far element, or null when it is not
// registered (its half is then gone already).
template <class Settings>
ZMCoreBaseElement* removeRecord(ZMCoreProgramVariableElement<Settings>* variable, int i)
{
    QList<LinkRecord>& records = variable->GetSettings().GetLinks().GetLinkRecords();
    // A copy, so the values handed to the far element do not hang on the list entry that is
    // removed below.
    const LinkRecord record = records[i];
    ZMCoreBaseElement* far = ZMCoreIDContainer::instance()->Find(record.external_id);
    if (far) {
        const ZMLinkRemoveCmd command =
            record.link_type == ZMLinkType::event_link ? ZMLinkRemoveCmd::event
            : record.link_type == ZMLinkType::property ? ZMLinkRemoveCmd::property
                                                       : ZMLinkRemoveCmd::any;
        far->RemoveLink(record.self_id, record.subname, command);
    }
    records.removeAt(i);
    variable->Repaint();
    return far;
}

} // namespace

template <class Settings>
bool DeleteVariableLinks(ZMCore* core, ZMCoreProgramVariableElement<Settings>* variable,
                         Zm::int32_t index)
{
    ZM_ASSERT(core);
    ZM_ASSERT(variable);
    const int count = variable->GetSettings().GetLinks().GetLinkRecords().size();
    // With 3 records, indexes 0 to 2 remove one and -1 removes all; 3 or -2 ends in false with
    // nothing marked modified.
    if (index >= 0 && index < count) {
        if (ZMCoreBaseElement* far = removeRecord(variable, index))
            far->ShowProperties({});
    } else if (index == -1 && count > 0) {
        QList<ZMCoreBaseElement*> farElements;
        // Going down from the last index keeps the remaining indexes valid, since removeAt shifts
        // only the later records.
        for (int i = count - 1; i >= 0; --i) {
            ZMCoreBaseElement* far = removeRecord(variable, i);
            // Two records that lead to the same element count once, so if it is the only one it
            // shows its properties and the sheet is not reset.
            if (far && !farElements.contains(far))
                farElements.append(far);
        }
        // The refresh waits until all records are gone, so the sheet is not filled from a
        // half-finished removal. If no far element was registered, neither branch runs, yet the
        // deletion still counts.
        if (farElements.size() == 1)
            farElements.first()->ShowProperties({});
        else if (farElements.size() > 1)
            farElements.first()->ResetProperties();
    } else {
        return false;
    }
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    core->SetModified(true);
    return true;
}

// The template's body is in this source file, so another settings type needs its own line here to
// link.
template bool DeleteVariableLinks(ZMCore*, ZMCoreProgramSTElement_Variable*, Zm::int32_t);
template bool DeleteVariableLinks(ZMCore*, ZMCoreProgramFBDElement_Variable*, Zm::int32_t);

ZMCoreProgramFBDElement_Variable* FindFBDVariable(ZMCoreBaseElement* program, const QString& name,
                                                  const ZMCoreBaseElement* except)
{
    ZM_ASSERT(program);
    for (const auto& child : program->GetChildren()) {
        auto* variable = dynamic_cast<ZMCoreProgramFBDElement_Variable*>(child.data());
        // A caller that renames a variable can pass it as except, so it does not clash with its
        // own name.
        if (variable && variable != except &&
            variable->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return variable;
    }
    return nullptr;
}

namespace {

// Visits the FBD variables in child order until visit returns false; a visitor that wants them all
// returns true each time.
template <class Visit> void forEachFBDVariable(ZMCoreBaseElement* program, Visit visit)
{
    ZM_ASSERT(program);
    for (const auto& child : program->GetChildren())
        if (auto* variable = dynamic_cast<ZMCoreProgramFBDElement_Variable*>(child.data()))
            if (!visit(variable))
                return;
}

// The settings of the first FBD variable named name, or those of a fresh variable.
const ZMProgramFBDVariableSettings& settingsOf(ZMCoreBaseElement* program, const QString& name)
{
    // Static because the function returns a reference, which must stay valid when no variable
    // matches. A reference to a found variable's settings lasts no longer than that variable, so
    // the callers read from it at once.
    static const ZMProgramFBDVariableSettings fresh;
    const ZMProgramFBDVariableSettings* found = &fresh;
    forEachFBDVariable(program, [&](ZMCoreProgramFBDElement_Variable* variable) {
        // The comparison is exact: with a variable "Pump", the name "PUMP" gives the fresh
        // settings here, though FindFBDVariable would find it.
        if (variable->GetName() != name)
            return true;
        found = &variable->GetSettings();
        return false;
    });
    return *found;
}

} // namespace

QStringList FBDVariableNames(ZMCoreBaseElement* program, CZMDirection direction)
{
    QStringList names;
    forEachFBDVariable(program, [&](ZMCoreProgramFBDElement_Variable* variable) {
        if (variable->GetDirection() == direction)
            names.append(variable->GetName());
        return true;
    });
    return names;
}

CZMDataDimension FBDVariableDimension(ZMCoreBaseElement* program, const QString& name)
{
    return settingsOf(program, name).Dimension();
}

QString FBDVariableInitialValue(ZMCoreBaseElement* program, const QString& name)
{
    return settingsOf(program, name).InitialValue();
}

bool ReadVariableRecord(const QString& text, VariableRecord& out)
{
    QXmlStreamReader reader(text);
    // Stops at the first start element, the end or a parse error. Only that outermost element is
    // tested, and out stays untouched on failure.
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (reader.hasError() || reader.name() != QLatin1String("record"))
        return false;
    const QXmlStreamAttributes attributes = reader.attributes();
    out.name = attributes.value(QLatin1String("name")).toString();
    // A missing or non-numeric attribute becomes 0 through toInt.
    out.dimension = CZMDataDimension(attributes.value(QLatin1String("dimension")).toInt());
    out.direction = CZMDirection(attributes.value(QLatin1String("direction")).toInt());
    out.initialValue = attributes.value(QLatin1String("init_v")).toString();
    return true;
}

void ShowDuplicateName(QWidget* parent, const QString& name, WaitCursor& cursor)
{
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text =
        QCoreApplication::translate("ZMProgramVariables",
                                    "Sorry, but variable with that name \"%1\" already exists!")
            .arg(name);
    zm_kit::ShowCenteredMessageBox(parent, request, cursor);
}

bool ConfirmDeletion(QWidget* parent, WaitCursor& cursor)
{
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text = QCoreApplication::translate("ZMProgramVariables",
                                               "Do you want to remove the selected items?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::Cancel;
    if (zm_kit::ShowCenteredMessageBox(parent, request, cursor) != QMessageBox::Yes)
        return false;
    cursor.Else();
    return true;
}

} // namespace zm_program_variables
