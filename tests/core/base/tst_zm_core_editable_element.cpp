// Elements with an editor tab: one editor at a time, made on first request through the creator
// registered for the element's editor key, forgotten and deleted once it is being closed.

#include "core/base/zm_core_editable_element.h"

#include "core/base/izm_element_editor.h"
#include "core/base/zm_core_group_element.h"
#include "tests/core/zm_core_test_support.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace {

using namespace zm_test;

constexpr char kProbeEditor[] = "ZMProbeEditorWidget";

class ProbeElement : public ZMCoreEditableElement<kProbeEditor>
{
public:
    explicit ProbeElement(long id)
        : ZMCoreEditableElement(nullptr, ZMElementType::Channel, id, QStringLiteral("V"), -1,
                                QString())
    {
    }
};

// An editor as the environment's editor base class behaves towards the element.
class ProbeEditor : public QObject, public IZMElementEditor
{
public:
    // Never dereferenced by the element: an identity to compare.
    QWidget* EditorWidget() override { return reinterpret_cast<QWidget*>(this); }
    QObject* EditorObject() override { return this; }
    void UpdateProperties() override { ++m_iUpdates; }
    void Repaint() override { ++m_iRepaints; }
    void SetClosingHandler(std::function<void()> handler) override { m_Closing = handler; }
    // What closing the tab does: tell the element.
    void close() { m_Closing(); }

    int m_iUpdates = 0;
    int m_iRepaints = 0;
    std::function<void()> m_Closing;
};

class EditableElementTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ZMCoreIDEServices::instance()->RegisterEditor(
            QString::fromLatin1(kProbeEditor), [this](ZMCoreBaseElement* element, QWidget*) {
                EXPECT_NE(dynamic_cast<ProbeElement*>(element), nullptr);
                m_lMade << new ProbeEditor;
                return m_lMade.last().data();
            });
    }
    // The main tab view deletes the editors whose tabs are still open when the project closes;
    // the element never does.
    void TearDown() override
    {
        for (const QPointer<ProbeEditor>& editor : std::as_const(m_lMade))
            delete editor.data();
        CoreTest::TearDown();
    }
    static void runDeferredDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int m_iArgc = 1;
    char m_Name[5] = "test";
    char* m_Argv[1] = {m_Name};
    QCoreApplication m_App{m_iArgc, m_Argv};
    QList<QPointer<ProbeEditor>> m_lMade;
};

TEST_F(EditableElementTest, OneEditorUntilItIsClosed)
{
    ProbeElement element(1);
    EXPECT_TRUE(element.IsEditable());
    bool existed = true;
    QWidget* first = element.GetEditor(nullptr, &existed);
    EXPECT_FALSE(existed);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(element.GetEditor(nullptr, &existed), first);
    EXPECT_TRUE(existed);
    EXPECT_EQ(m_lMade.size(), 1);

    m_lMade.first()->close();
    runDeferredDeletes();
    EXPECT_TRUE(m_lMade.first().isNull()); // deleted later, not by the element at once
    QWidget* second = element.GetEditor(nullptr, &existed);
    EXPECT_FALSE(existed);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(m_lMade.size(), 2);
}

TEST_F(EditableElementTest, NameChangesRefreshTheEditorWithoutRepaint)
{
    ProbeElement element(1);
    element.ElementNameChanged(); // no editor yet: nothing to refresh
    element.GetEditor(nullptr, nullptr);
    ProbeEditor& editor = *m_lMade.first();
    element.ElementNameChanged();
    EXPECT_EQ(editor.m_iUpdates, 1);
    EXPECT_EQ(editor.m_iRepaints, 0);
    element.UpdateFormProperties(true);
    EXPECT_EQ(editor.m_iUpdates, 2);
    EXPECT_EQ(editor.m_iRepaints, 1);
}

TEST_F(EditableElementTest, AnEditorClosedAfterItsElementWentIsStillDeleted)
{
    auto element = std::make_unique<ProbeElement>(1);
    element->GetEditor(nullptr, nullptr);
    element.reset();
    EXPECT_FALSE(m_lMade.first().isNull()); // the element never deletes its editor
    m_lMade.first()->close();
    runDeferredDeletes();
    EXPECT_TRUE(m_lMade.first().isNull());
}

TEST_F(EditableElementTest, WithoutARegisteredEditorThereIsNone)
{
    ZMCoreIDEServices::instance()->RegisterEditor(QString::fromLatin1(kProbeEditor), {});
    ProbeElement element(1);
    bool existed = true;
    EXPECT_EQ(element.GetEditor(nullptr, &existed), nullptr);
    EXPECT_FALSE(existed);

    ZMCoreGroupElement folder(nullptr, ZMElementType::Group, 2, QStringLiteral("F"), -1, QString());
    existed = true;
    EXPECT_FALSE(folder.IsEditable());
    EXPECT_EQ(folder.GetEditor(nullptr, &existed), nullptr);
    EXPECT_FALSE(existed);
}

} // namespace
