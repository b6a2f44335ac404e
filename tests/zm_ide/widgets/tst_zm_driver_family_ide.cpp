// The data-source families' rows in the development environment: the project tree's menus offer
// each family where its row says (captions translated in the menu's context, actions making the
// row's kinds), every picture a row names is in the program's resources and is the one the tree
// shows, every value links in the role of its direction, the export checks the limits of every
// tag and tells its archiving and the ids read from another station as its row says, and every
// page a row names opens on an element of its kind once the editors are
// registered, the general groups with their tables.

#include "core/base/izm_element_editor.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_driver_family.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_general_group_element.h"
#include "core/settings/zm_arm_settings.h"
#include "tests/zm_ide/editors/drivers/zm_driver_pages_test_support.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_registration.h"
#include "zm_ide/dialogs/zm_export_checks.h"
#include "zm_ide/dialogs/zm_link_roles.h"
#include "zm_ide/editors/drivers/zm_driver_editors_registration.h"
#include "zm_ide/widgets/zm_projects_tree_model_pixmap_factory.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QWidget>
#include <QtTest>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using T = ZMElementType;
using zm_driver_pages_test::Project;

struct Offer
{
    QString caption;
    T type;
    bool operator==(const Offer& other) const
    {
        return caption == other.caption && type == other.type;
    }
};

QString menuCaption(const ZMDriverFamilyKind& kind)
{
    return QCoreApplication::translate("ZMProjectsTreeWidget", kind.caption);
}

Offer offerOf(const ZMDriverFamilyKind& kind)
{
    return {menuCaption(kind), kind.type};
}

// Reads element back from its own stored node with the given properties added after it, as a
// project file that holds them.
void loadWith(ZMCoreBaseElement* element,
              const std::vector<std::pair<const char*, std::string>>& properties)
{
    boost::property_tree::ptree node;
    element->Save(node, std::string());
    for (const auto& [key, value] : properties)
        zm_ptree::AppendProperty(node, key, value);
    element->Load(node, std::string());
}

char* describe(const QVector<Offer>& offers)
{
    QStringList texts;
    for (const Offer& offer : offers)
        texts << offer.caption + QLatin1Char('=') + QString::number(static_cast<int>(offer.type));
    return qstrdup(texts.join(QLatin1String(", ")).toUtf8().constData());
}

} // namespace

namespace QTest {
template <> char* toString(const QVector<Offer>& offers)
{
    return describe(offers);
}
} // namespace QTest

class DriverFamilyIdeTest : public QObject
{
    Q_OBJECT

    // What the node's "Add" menu offers (separators as an empty caption), and its own entries.
    QVector<Offer> addsOf(T type, QString* entries = nullptr)
    {
        QMenu menu;
        m_Tree.GetProjectsTreeMenu(&menu, nullptr, type, QModelIndex());
        QVector<Offer> offers;
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                for (QAction* add : action->menu()->actions())
                    offers.push_back(
                        {add->isSeparator() ? QString() : add->text(),
                         add->isSeparator() ? T::Undefined : add->data().value<MenuInfo>().type});
            } else if (entries && !action->isSeparator()) {
                *entries += action->text().left(1);
            }
        }
        return offers;
    }

    // The letters of a row's entries as the menu shows them (Create by Template is 'C').
    static QString shown(const char* entries)
    {
        return QString::fromLatin1(entries).replace(QLatin1Char('T'), QLatin1Char('C'));
    }

    ZMProjectsTreeWidget m_Tree;

private slots:
    void initTestCase() { InitProjectTreeResources(); }

    void theMenusOfferEachFamilyWhereItsRowSays()
    {
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            const QByteArray name(family.name);
            const ZMDriverFamilyKind& top = family.driver ? *family.driver : *family.group;
            QString entries;
            const QVector<Offer> inCategory = addsOf(family.category, &entries);
            QVERIFY2(inCategory.contains(offerOf(top)), name);
            QCOMPARE(entries, QString("D"));

            QVector<Offer> tags;
            for (const ZMDriverFamilyKind* tag : family.tags)
                tags.push_back(offerOf(*tag));
            const bool groupOffered = family.group && family.group->caption;
            if (family.driver) {
                entries.clear();
                const QVector<Offer> inDriver = addsOf(family.driver->type, &entries);
                QCOMPARE(inDriver, groupOffered ? QVector<Offer>{offerOf(*family.group)} : tags);
                QCOMPARE(entries, shown(family.driver->entries));
            }
            if (groupOffered) {
                entries.clear();
                QVector<Offer> expected = tags;
                if (family.nestedGroups)
                    expected << Offer{QString(), T::Undefined} << offerOf(*family.group);
                QCOMPARE(addsOf(family.group->type, &entries), expected);
                QCOMPARE(entries, shown(family.group->entries));
            }
            for (const ZMDriverFamilyKind* kind : family.tags) {
                entries.clear();
                QVERIFY2(addsOf(kind->type, &entries).isEmpty(), kind->typeName);
                QCOMPARE(entries, shown(kind->entries));
            }
        }
        // Each category offers its families in table order and nothing else.
        QVector<T> categories;
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            if (!categories.contains(family.category))
                categories << family.category;
        }
        for (T category : categories) {
            QVector<Offer> expected;
            for (const ZMDriverFamily& family : GetDriverFamilies()) {
                if (family.category == category)
                    expected << offerOf(family.driver ? *family.driver : *family.group);
            }
            QCOMPARE(addsOf(category), expected);
        }
    }

    void everyPictureOfARowIsInTheResourcesAndShownInTheTree()
    {
        Project project;
        for (const ZMDriverFamilyKind* kind : GetDriverFamilyKinds()) {
            ZMCoreBaseElement* element = project.add(project.m_pSources, kind->type);
            const QString shownPath = QString::fromLatin1(
                ZMProjectTreeModelPixmapFactory::ResourcePath(element, kind->type));
            QVERIFY2(QFile::exists(shownPath), qPrintable(shownPath));
            if (kind->picture) {
                QCOMPARE(shownPath, QStringLiteral(":/") + QString::fromLatin1(kind->picture));
                QVERIFY(
                    !ZMProjectTreeModelPixmapFactory::GetProjectTreeModelPixmap(element, kind->type)
                         .isNull());
            } else {
                const ZMDriverFamily* family = FindDriverFamily(kind->type);
                const bool group = family->group && family->group->type == kind->type;
                const int direction = static_cast<int>(element->GetDirection());
                const char* byDirection = direction == 0   ? RESOURCE::VALUE_IN
                                          : direction == 1 ? RESOURCE::VALUE_OUT
                                                           : RESOURCE::VALUE_INOUT;
                QCOMPARE(shownPath, QString::fromLatin1(group ? RESOURCE::FOLDER : byDirection));
            }
        }
        for (const ZMDriverFamily& family : GetDriverFamilies())
            QCOMPARE(ZMProjectTreeModelPixmapFactory::ResourcePath(nullptr, family.category),
                     RESOURCE::FOLDER);
    }

    // A value of a family links as its direction says (an input gives, an output takes, one of
    // both ways does both), whichever direction it stores; what the runtime makes (status
    // variables, generators, which are drivers themselves) only gives. A kind the link roles do
    // not know would do both.
    void everyValueOfARowHasTheLinkRoleOfItsDirection()
    {
        Project project;
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            for (const auto* kinds : {&family.tags, &family.status}) {
                for (const ZMDriverFamilyKind* kind : *kinds) {
                    for (const char* stored : {"0", "1", "2"}) {
                        ZMCoreBaseElement* element = project.add(project.m_pSources, kind->type);
                        loadWith(element, {{"direction", stored}});
                        const int direction = static_cast<int>(element->GetDirection());
                        const bool givesOnly = kinds == &family.status || !family.driver;
                        const zm_link_roles::Roles roles = zm_link_roles::Of(element);
                        const QByteArray what = QByteArray(kind->typeName) + " stored " + stored;
                        QVERIFY2(roles.gives == (givesOnly || direction != 1), what);
                        QVERIFY2(roles.takes == (!givesOnly && direction != 0), what);
                    }
                }
            }
        }
    }

    // The export checks the limits of every tag by its own value-processing part: with limit
    // checking on, limits that do not rise strictly fail, rising ones pass.
    void theExportChecksTheLimitsOfEveryTagOfARow()
    {
        Project project;
        const ZMARMSettings arm;
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            for (const ZMDriverFamilyKind* kind : family.tags) {
                for (const bool rising : {true, false}) {
                    ZMCoreBaseElement* element = project.add(project.m_pSources, kind->type);
                    loadWith(element, {{"processing_used", "1"},
                                       {"borders_used", "1"},
                                       {"ll", "1"},
                                       {"la", "2"},
                                       {"lw", "3"},
                                       {"hw", "4"},
                                       {"ha", "5"},
                                       {"hl", rising ? "6" : "0"}});
                    QStringList errors;
                    ZMExportChecks checks(
                        arm, QString(),
                        [&errors](ZMExportMessageCategory category, const QString& text) {
                            if (category == ZMExportMessageCategory::Error)
                                errors << text;
                        });
                    checks.Record(*element);
                    const QString refused =
                        QStringLiteral("ERROR: \"%1\" contains incorrect borders values. HA (5) "
                                       "is not below HL (0), and the limits rise LL < LA < LW < "
                                       "HW < HA < HL: mend them on its page (double-click this "
                                       "line).")
                            .arg(ZMExportChecks::QuotedPath(*element));
                    QVERIFY2(errors == (rising ? QStringList() : QStringList{refused}),
                             qPrintable(QString::fromLatin1(kind->typeName) + QLatin1String(": ") +
                                        errors.join(QLatin1String(" / "))));
                }
            }
        }
    }

    // What the export tells of a tag by its row: a tag marked for archiving of a family whose
    // runtime archives it needs the workstation's archive (off here), and one read by id from
    // another station, below a driver whose row takes external data with it switched on, must
    // have an id R5 carries (this one's is above).
    void theExportTellsArchivingAndExternalDataOfEveryTagAsItsRowSays()
    {
        Project project;
        ZMARMSettings arm;
        arm.setUseArchive(false);
        long id = 70000;
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            for (const bool external : {false, true}) {
                ZMCoreBaseElement* holder = project.m_pSources;
                if (family.driver) {
                    holder = project.add(holder, family.driver->type);
                    loadWith(holder, {{"use_extd", external ? "1" : "0"}});
                }
                for (const ZMDriverFamilyKind* kind : family.tags) {
                    ZMCoreBaseElement* tag = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                        holder, kind->type, -1, QString(), ++id);
                    holder->Add(tag);
                    loadWith(tag, {{"to_archive", "1"}});
                    QStringList told;
                    ZMExportChecks checks(arm, QString(),
                                          [&told](ZMExportMessageCategory, const QString& text) {
                                              if (text.contains(QLatin1String("archiving")) ||
                                                  text.contains(QLatin1String("R5 cannot")))
                                                  told << text;
                                          });
                    checks.Record(*tag);
                    const QString path = ZMExportChecks::QuotedPath(*tag);
                    QStringList expected;
                    if (external && family.externalData)
                        expected << QStringLiteral("WARNING: The tag \"%1\" has the id %2, "
                                                   "above 65535: R5 cannot carry it.")
                                        .arg(path)
                                        .arg(id);
                    if (family.archived)
                        expected << QStringLiteral("WARNING: \"%1\" is marked for archiving, but "
                                                   "the workstation's archive is switched off.")
                                        .arg(path);
                    QVERIFY2(told == expected,
                             qPrintable(QString::fromLatin1(kind->typeName) + QLatin1String(": ") +
                                        told.join(QLatin1String(" / "))));
                }
            }
        }
    }

    void everyPageOfARowOpensOnItsKindAndGeneralGroupsHaveTheirTables()
    {
        Project project;
        zm_ide::RegisterDriverEditors();
        zm_ide::RegisterDriverGroupEditors();
        for (const ZMDriverFamilyKind* kind : GetDriverFamilyKinds()) {
            ZMCoreBaseElement* element = project.add(project.m_pSources, kind->type);
            if (IsGeneralDriverGroup(*kind)) {
                auto* group = dynamic_cast<ZMCoreGeneralGroupElement*>(element);
                QVERIFY2(group, kind->typeName);
                QVERIFY2(group->GetModel() && group->GetDelegate(), kind->typeName);
            }
            if (!kind->editor)
                continue;
            IZMElementEditor* editor = ZMCoreIDEServices::CreateEditor(
                QString::fromLatin1(kind->editor), element, nullptr);
            QVERIFY2(editor, kind->typeName);
            delete editor->EditorWidget();
        }
        for (T group : GetGeneralDriverGroupKinds())
            ZMCoreGeneralGroupElement::SetTableMaker(group, {});
    }
};

QTEST_MAIN(DriverFamilyIdeTest)
#include "tst_zm_driver_family_ide.moc"
