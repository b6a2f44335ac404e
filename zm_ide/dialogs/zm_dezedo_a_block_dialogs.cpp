/*
 * Opens the dialog that belongs to a block's tag and carries its answer back into the block data.
 * makeDialog picks the dialog together with the function that reads its ids, the runner or exec()
 * shows it, and the result decides whether the placement step goes to the caller or is undone.
 * That step travels through a single slot in the graphics element factory, so it is emptied before
 * the dialog runs and again right after.
 */
#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"

#include "core/elements/izm_screen_editor.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "zm_ide/dialogs/zm_dezedo_a_choice_dialogs.h"
#include "zm_ide/dialogs/zm_dezedo_a_ip_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_notifier_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_ppkp_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_shleif_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_zone_config_dialog.h"

#include <QDialog>
#include <QString>

namespace zm_ide {

namespace {

// A function-local static exists from its first use on, whatever the order in which other statics
// start. The reference lets the setter replace it.
std::function<int(QDialog&)>& runner()
{
    static std::function<int(QDialog&)> f;
    return f;
}

class FireAlarmBlockDialogs : public IZMDiagramBlockDialogs
{
public:
    bool HasDialog(const QString& tag) const override { return IsFireAlarmBlockTag(tag); }
    bool Run(const QString& tag, QWidget* parent, FireAlarmBlockData& data) const override
    {
        return RunFireAlarmBlockDialog(tag, parent, data);
    }
};

// The cast is unchecked: it holds only because makeDialog sets this reader in the same branch that
// creates a D.
template <class D> QStringList idsOf(QDialog& d)
{
    return static_cast<D&>(d).GetIPID();
}

// The tag's dialog and how its list is read; no dialog for a tag of no fire-alarm block.
template <class D>
std::unique_ptr<QDialog> bound(const std::string& key, const FireAlarmBlockData& block,
                               QWidget* parent)
{
    // A placed block passes its stored ids to the dialog; a block still being placed has none to
    // pass.
    if (block.placed)
        return std::make_unique<D>(key, block.ids, parent);
    return std::make_unique<D>(key, parent);
}

// On a null result *ids is left as it was, so the caller must test the dialog before calling the
// reader.
std::unique_ptr<QDialog> makeDialog(const std::string& key, const FireAlarmBlockData& block,
                                    QWidget* parent, QStringList (**ids)(QDialog&))
{
    if (key == "PPKP") {
        *ids = &idsOf<ZMPPKPConfigDialog>;
        return std::make_unique<ZMPPKPConfigDialog>(key, parent);
    }
    if (key == "Shleif") {
        *ids = &idsOf<ZMShleifConfigDialog>;
        return bound<ZMShleifConfigDialog>(key, block, parent);
    }
    if (key == "Zone") {
        *ids = &idsOf<ZMZoneConfigDialog>;
        return bound<ZMZoneConfigDialog>(key, block, parent);
    }
    if (IsAnnunciatorBlockTag(key)) {
        *ids = &idsOf<ZMNotifierConfigDialog>;
        return bound<ZMNotifierConfigDialog>(key, block, parent);
    }
    if (key == "LightDetectorS") {
        *ids = &idsOf<ZMNotifierChoiceDialog>;
        return std::make_unique<ZMNotifierChoiceDialog>(parent);
    }
    if (key == "Button") {
        *ids = &idsOf<ZMButtonChoiceDialog>;
        return std::make_unique<ZMButtonChoiceDialog>(parent);
    }
    if (ZMIPConfigDialog::DeviceOfKey(key).kind != 0) {
        *ids = &idsOf<ZMIPConfigDialog>;
        return bound<ZMIPConfigDialog>(key, block, parent);
    }
    return nullptr;
}

} // namespace

bool IsAnnunciatorBlockTag(const std::string& tag)
{
    return tag == "LightDetector" || tag == "VoiceDetector" || tag == "CombinedDetector";
}

bool IsFireAlarmBlockTag(const QString& tag)
{
    // Keep these tags in step with the branches of makeDialog: a tag accepted only here would have
    // its dialog announced, and then Run would return false.
    const std::string key = tag.toStdString();
    return key == "PPKP" || key == "Shleif" || key == "Zone" || IsAnnunciatorBlockTag(key) ||
           key == "LightDetectorS" || key == "Button" ||
           ZMIPConfigDialog::DeviceOfKey(key).kind != 0;
}

bool RunFireAlarmBlockDialog(const QString& tag, QWidget* parent, FireAlarmBlockData& data)
{
    using Factory = ZMTreeNodeGraphicsElementFactory;
    const std::string key = tag.toStdString();
    QStringList (*ids)(QDialog&) = nullptr;
    std::unique_ptr<QDialog> dialog = makeDialog(key, data, parent, &ids);
    if (!dialog)
        return false;
    // The dialogs hand what they add over as the placing's step; one left from before is not
    // this dialog's.
    Factory::TakePlacementStep();
    const int result = runner() ? runner()(*dialog) : dialog->exec();
    // Taken before the result is looked at, so that neither outcome leaves a step behind for the
    // next dialog.
    std::unique_ptr<IZMScreenUndoStep> added = Factory::TakePlacementStep();
    if (result != QDialog::Accepted) {
        if (added)
            added->undo();
        return false;
    }
    data.ids = ids(*dialog);
    // The cast relies on makeDialog using this same tag test to create a ZMNotifierConfigDialog.
    data.notifierNumber = IsAnnunciatorBlockTag(key)
                              ? static_cast<ZMNotifierConfigDialog&>(*dialog).GetNotifierNumber()
                              : 0;
    data.added = std::move(added);
    return true;
}

void SetFireAlarmBlockDialogRunner(std::function<int(QDialog&)> runner)
{
    // The parameter hides the function of the same name, hence the qualified call.
    zm_ide::runner() = std::move(runner);
}

void RegisterFireAlarmBlockDialogs()
{
    // Static because only its address is handed over, and the object must outlive this call.
    static const FireAlarmBlockDialogs dialogs;
    SetDiagramBlockDialogs(&dialogs);
}

} // namespace zm_ide
