#pragma once

// The interface of everything the property sheet shows: project elements and the project itself.
// The sheet renders the description tree that the handler builds (a tree of "options", "caption",
// "group" and "property" nodes) and hands every edit back as the edited tree; undo hands back the
// tree from before the edit.
//
// Ownership: the sheet keeps a plain pointer to its current handler and never deletes it; a
// handler that goes away while shown calls ResetProperties first.
// Thread: GUI thread only.
// Errors: none reported; rows a handler does not know are skipped.

#include <QFlags>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

// Options of a description request. The property sheet gives the bits their meaning; the project
// model only stores and passes them on.
enum class GetPropertiesFlag : int
{
};
Q_DECLARE_FLAGS(GetPropertiesFlags, GetPropertiesFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(GetPropertiesFlags)

class IZMPropertiesHandler
{
public:
    virtual ~IZMPropertiesHandler() = default;

    // Builds the description, shows it in the sheet and makes this object the sheet's handler.
    virtual void ShowProperties(QFlags<GetPropertiesFlag> flags) = 0;
    // Empties the sheet.
    virtual void ResetProperties() = 0;
    // A command and its data (used by screens for link undo and redo).
    virtual void UpdateProperties(QVariant command, QVariant data) = 0;
    // Takes the edited values back from a description tree.
    virtual void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) = 0;
    virtual void UndoUpdateProperties(boost::property_tree::ptree& tree, QVariant value) = 0;
    virtual QFlags<GetPropertiesFlag> PropertiesFlags() = 0;
    virtual void SetPropertiesFlags(QFlags<GetPropertiesFlag> flags) = 0;
};
