// A settings row is the one declaration of the control that edits it: every control a driver
// editor page binds is the one its row declares (kind, object name, label and label text) and
// offers the row's range, every row that declares a control is bound on the pages of its table,
// and every number editor of the property sheet offers exactly the values its row keeps, for the
// rows of every settings table this program builds.

#include "tests/zm_ide/editors/drivers/zm_driver_page_kinds.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/settings/zm_project_settings.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "zm_ide/widgets/zm_element_properties_editor_factory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>

#include <cxxabi.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace zm_driver_pages_test;
using zm_settings::ControlKind;
using zm_settings::FieldRow;

namespace {

QString named(const char* text)
{
    return QString::fromLatin1(text);
}

// The widget a row's name ("container/control" or "control") names on the page.
QWidget* find(QWidget* page, const char* name)
{
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr)
        return page->findChild<QWidget*>(named(name));
    auto* container = page->findChild<QWidget*>(QString::fromLatin1(name, int(slash - name)));
    return container ? container->findChild<QWidget*>(named(slash + 1)) : nullptr;
}

bool ofItsKind(const FieldRow& row, QWidget* control)
{
    switch (row.Control()) {
    case ControlKind::Line:
    case ControlKind::NumberLine:
        return qobject_cast<QLineEdit*>(control);
    case ControlKind::Spin:
        return qobject_cast<QSpinBox*>(control);
    case ControlKind::DoubleSpin:
        return qobject_cast<QDoubleSpinBox*>(control);
    case ControlKind::Check: {
        auto* group = qobject_cast<QGroupBox*>(control);
        return qobject_cast<QAbstractButton*>(control) || (group && group->isCheckable());
    }
    case ControlKind::IndexCombo:
    case ControlKind::Combo:
        return qobject_cast<QComboBox*>(control);
    case ControlKind::PlainText:
        return qobject_cast<QTextEdit*>(control);
    case ControlKind::None:
        break;
    }
    return false;
}

QString ends(double lowest, double highest)
{
    return QStringLiteral("%1..%2").arg(lowest, 0, 'g', 17).arg(highest, 0, 'g', 17);
}

bool takes(const QValidator* validator, double value)
{
    QString text = QString::number(value, 'f', 0);
    int position = 0;
    return validator->validate(text, position) == QValidator::Acceptable;
}

// What a number line lets the user type, as its ends; empty when it bounds nothing.
QString typedEnds(const QLineEdit* line, const FieldRow& row)
{
    const QValidator* validator = line->validator();
    if (auto* decimals = qobject_cast<const QDoubleValidator*>(validator))
        return ends(decimals->bottom(), decimals->top());
    if (auto* whole = qobject_cast<const QIntValidator*>(validator))
        return ends(whole->bottom(), whole->top());
    if (validator == nullptr)
        return QStringLiteral("any text");
    // A pattern of the page's: the row's ends are taken, the numbers beyond them are not.
    const bool within = takes(validator, row.Lowest()) && takes(validator, row.Highest());
    const bool beyond = takes(validator, row.Lowest() - 1) || takes(validator, row.Highest() + 1);
    return within && !beyond ? ends(row.Lowest(), row.Highest())
                             : QStringLiteral("a pattern beyond the row's ends");
}

// The values the control offers, in the form ends() gives; empty for a control of no range.
QString offered(const FieldRow& row, QWidget* control)
{
    if (auto* box = qobject_cast<QSpinBox*>(control))
        return ends(box->minimum(), box->maximum());
    if (auto* box = qobject_cast<QDoubleSpinBox*>(control))
        return ends(box->minimum(), box->maximum());
    if (row.Control() == ControlKind::NumberLine)
        return typedEnds(static_cast<QLineEdit*>(control), row);
    if (row.Control() == ControlKind::IndexCombo)
        return ends(0, static_cast<QComboBox*>(control)->count() - 1);
    return QString();
}

QString rangeOf(const FieldRow& row)
{
    const bool ranged =
        row.Control() == ControlKind::Spin || row.Control() == ControlKind::DoubleSpin ||
        row.Control() == ControlKind::IndexCombo || row.Control() == ControlKind::NumberLine;
    return ranged ? ends(row.Lowest(), row.Highest()) : QString();
}

// The text the user reads beside the control (a check box's own).
QString shownText(QWidget* page, const FieldRow& row, QWidget* control)
{
    QWidget* label = row.LabelName() ? find(page, row.LabelName()) : control;
    if (auto* text = qobject_cast<QLabel*>(label))
        return text->text();
    if (auto* group = qobject_cast<QGroupBox*>(label))
        return group->title();
    if (auto* box = qobject_cast<QAbstractButton*>(label))
        return box->text();
    return QStringLiteral("<no label %1>").arg(named(row.LabelName()));
}

// Rows of a page's table that the page leaves to another, with the reason.
struct LeftToAnother
{
    const char* page;
    const char* key;
    const char* why;
};
const LeftToAnother kLeftToAnother[] = {
    {"Modbus RTU", "poll_cycle", "each serial line asks its devices in turn"},
    {"Modbus RTU", "ip_address1", "the TCP page's network"},
    {"Modbus RTU", "port1", "the TCP page's network"},
    {"Modbus RTU", "ip_address2", "the TCP page's network"},
    {"Modbus RTU", "port2", "the TCP page's network"},
    {"Modbus TCP", "com_port1", "the RTU page's serial lines"},
    {"Modbus TCP", "com_port2", "the RTU page's serial lines"},
    {"Modbus TCP", "speed1", "the RTU page's serial lines"},
    {"Modbus TCP", "speed2", "the RTU page's serial lines"},
    {"Modbus TCP", "parity_bit1", "the RTU page's serial lines"},
    {"Modbus TCP", "parity_bit2", "the RTU page's serial lines"},
    {"Modbus TCP", "count_bit_frame1", "the RTU page's serial lines"},
    {"Modbus TCP", "count_bit_frame2", "the RTU page's serial lines"},
    {"Modbus TCP", "count_stop_bit1", "the RTU page's serial lines"},
    {"Modbus TCP", "count_stop_bit2", "the RTU page's serial lines"},
    {"generator", "period_ms", "kept in step with the frequency by the page's own handlers"},
    {"generator", "dimension", "a generator has no Parameters group: no unit of its own"},
    {"generator", "to_archive", "a generator is never archived"},
};

bool leftToAnother(const char* page, const char* key, QSet<const LeftToAnother*>& used)
{
    for (const LeftToAnother& row : kLeftToAnother) {
        if (std::strcmp(row.page, page) == 0 && std::strcmp(row.key, key) == 0) {
            used << &row;
            return true;
        }
    }
    return false;
}

// One element of every kind this program makes, so that every settings table is built.
struct EveryTableBuilt
{
    EveryTableBuilt()
    {
        long id = 1;
        for (int number = kFirstElementType; number <= kLastElementType; ++number) {
            const auto type = static_cast<ZMElementType>(number);
            if (type != ZMElementType::Screen_Graphics_Item)
                made.emplace_back(ZMTreeNodeElementsFactory::GetTreeNodeElement(
                    nullptr, type, id++, QStringLiteral("E"), -1, QString(), false));
        }
        for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
            if (!ZMTreeNodeGraphicsElementFactory::HasCreator(row.id, row.library))
                continue;
            made.emplace_back(ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                nullptr, ZMElementType::Screen_Graphics_Item, id++, QStringLiteral("I"), row.id,
                row.LibraryName(), std::any(), false, nullptr));
        }
    }

    std::vector<std::unique_ptr<ZMCoreBaseElement>> made;
    const ZMProjectSettings project;
};

std::string demangled(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return text;
}

// Sheet rows whose editor offers less than the row keeps, by class and key, with the reason.
const char* const kSheetNarrower[][3] = {
    {"ZMScreenSettings", "popup_group",
     "0 is a screen of no group, set by the pop-up switch's trigger, never typed"},
};

bool sheetNarrower(const std::string& owner, const FieldRow& row)
{
    for (const auto& listed : kSheetNarrower) {
        if (owner == listed[0] && std::strcmp(row.Key(), listed[1]) == 0)
            return true;
    }
    return false;
}

// The ends a number editor of the sheet offers, or nothing for an editor of no number.
std::optional<QString> sheetEnds(const FieldRow& row)
{
    std::optional<ZMElementPropertiesEditorFactory::Range> stated;
    double lowest = 0;
    double highest = 0;
    if (zm_settings::FieldTable::SheetRangeOf(row, lowest, highest))
        stated = ZMElementPropertiesEditorFactory::Range{lowest, highest};
    QWidget parent;
    QWidget* editor =
        ZMElementPropertiesEditorFactory::GetEditor(&parent, row.Editor(), nullptr, false, stated);
    if (editor == nullptr)
        return std::nullopt;
    if (auto* box = editor->findChild<QSpinBox*>())
        return ends(box->minimum(), box->maximum());
    if (auto* box = editor->findChild<QDoubleSpinBox*>())
        return ends(box->minimum(), box->maximum());
    return std::nullopt;
}

// A row's ends as a control of that kind can hold them (an int spin box, a float one).
QString heldEnds(const FieldRow& row, const QString& shown)
{
    const bool whole = !shown.contains(QLatin1Char('.')) && !shown.contains(QLatin1Char('e'));
    if (whole && row.GetCodec() != zm_settings::Codec::Double)
        return ends(qBound(double(INT_MIN), row.Lowest(), double(INT_MAX)),
                    qBound(double(INT_MIN), row.Highest(), double(INT_MAX)));
    return ends(row.Lowest(), row.Highest());
}

} // namespace

class SettingsRowControlsTest : public QObject
{
    Q_OBJECT

private slots:
    // A control typed beside its row drifts from it: a spin box of another range, a label
    // without its text, a combo box with an item too many. Each bound control is compared with
    // the row that declares it.
    void everyBoundControlIsTheOneItsRowDeclares()
    {
        for (const PageKind& pageKind : pageKinds()) {
            auto project = projectWithDictionaries();
            TabView tabs;
            auto page = pageKind.open(*project, pageKind.make(*project), tabs);
            const zm_driver_pages::FieldBinder* binder = binderOf(page);
            QVERIFY2(binder, pageKind.name);
            for (std::size_t i = 0; i < binder->Bindings().size(); ++i) {
                const zm_driver_pages::FieldBinding& b = binder->Bindings()[i];
                const QString where = QStringLiteral("%1 \"%2\"").arg(pageKind.name, b.key);
                QVERIFY2(b.row != nullptr, qPrintable(where));
                const FieldRow& row = *b.row;
                QWidget* control = binder->Control(i);
                QCOMPARE(control, find(page.get(), row.ControlName()));
                QVERIFY2(ofItsKind(row, control),
                         qPrintable(where + " is a " + control->metaObject()->className()));
                QCOMPARE(where + " offers " + offered(row, control),
                         where + " offers " + rangeOf(row));
                // A page may caption a row it shares with others its own way: the read/write
                // tag's direction reads "Direction:" where a register's reads "IO Type:".
                const bool ownCaption = QLatin1String(pageKind.name) == QLatin1String("RW tag") &&
                                        b.key == QLatin1String("direction");
                const QString text = ownCaption
                                         ? QStringLiteral("Direction:")
                                         : QCoreApplication::translate("QObject", row.LabelText());
                QVERIFY2(!text.isEmpty(), qPrintable(where));
                QCOMPARE(where + ": " + shownText(page.get(), row, control), where + ": " + text);
            }
        }
    }

    // A row that declares its control but is bound on none of its table's pages shows nothing:
    // every such row of a page's table is bound there, or left to another page for the reason
    // named above.
    void everyRowThatDeclaresAControlIsBoundOnItsPage()
    {
        QSet<const LeftToAnother*> used;
        QStringList unbound;
        for (const PageKind& pageKind : pageKinds()) {
            auto project = projectWithDictionaries();
            TabView tabs;
            auto page = pageKind.open(*project, pageKind.make(*project), tabs);
            QSet<QByteArray> bound;
            for (const auto& b : binderOf(page)->Bindings())
                bound << b.key;
            for (const FieldRow& row : pageKind.rows()) {
                if (row.Control() == ControlKind::None || bound.contains(row.Key()) ||
                    leftToAnother(pageKind.name, row.Key(), used))
                    continue;
                unbound << QStringLiteral("%1: the row \"%2\" declares the control %3, which "
                                          "the page does not bind")
                               .arg(pageKind.name, row.Key(), row.ControlName());
            }
        }
        QVERIFY2(unbound.isEmpty(), qPrintable(unbound.join(QLatin1Char('\n'))));
        for (const LeftToAnother& row : kLeftToAnother)
            QVERIFY2(used.contains(&row),
                     qPrintable(QStringLiteral("%1 %2").arg(row.page, row.key)));
    }

    // The sheet's number editor of a row offers what the row keeps: a row of 0 to 50 shown with
    // the 0 to 100 "percent" editor must not offer 80 (which it would then not store), and one
    // that keeps more than its editor kind offers would show a stored value as another.
    void everySheetNumberEditorOffersItsRowsRange()
    {
        const EveryTableBuilt built;
        QStringList differing;
        int compared = 0;
        for (const zm_settings::FieldTable* table : zm_settings::FieldTable::Built()) {
            const std::string owner = demangled(table->SettingsType());
            for (const FieldRow& row : table->Rows()) {
                if (!row.IsShown() || !row.HasRange() || row.IsLink() || sheetNarrower(owner, row))
                    continue;
                const std::optional<QString> shown = sheetEnds(row);
                if (!shown)
                    continue;
                ++compared;
                if (*shown != heldEnds(row, *shown))
                    differing << QStringLiteral(
                                     "%1 \"%2\" (%3): the editor offers %4, the row keeps %5")
                                     .arg(QString::fromStdString(owner), row.Key(), row.Editor(),
                                          *shown, heldEnds(row, *shown));
            }
        }
        QVERIFY2(compared > 0, "no sheet number editor was compared");
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(SettingsRowControlsTest)
#include "tst_zm_settings_row_controls.moc"
