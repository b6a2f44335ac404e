// The FBD program settings: the 32-byte diagram record, the stored form with and without the
// runtime's save flags, the execution method, and the link field.

#include "core/settings/zm_program_fbd_settings.h"

#include "tests/core/settings/zm_program_settings_test_support.h"
#include "tests/core/zm_core_test_support.h"

#include <cstring>

namespace {

using namespace zm_test;

QByteArray bytesOf(double value)
{
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8); // the test host is little-endian
    return bytes;
}

TEST(PageParams, HaveTheirExactStoredForm)
{
    ZMPageParams params;
    QByteArray expected = bytesOf(1.0) + QByteArray::fromHex("64000000") + QByteArray(4, '\0') +
                          bytesOf(0.0) + bytesOf(0.0);
    EXPECT_EQ(params.ToBytes(), expected);

    params.zoom = 0.25;
    params.zoom_percent = -7;
    params.center_x = 0.1;
    params.center_y = 1.0 / 3.0;
    expected = bytesOf(0.25) + QByteArray::fromHex("f9ffffff") + QByteArray(4, '\0') +
               bytesOf(0.1) + bytesOf(1.0 / 3.0);
    EXPECT_EQ(params.ToBytes(), expected);

    ZMPageParams back;
    QByteArray withPadding = expected;
    withPadding[12] = char(0x55); // padding is ignored on reading
    ASSERT_TRUE(back.FromBytes(withPadding));
    EXPECT_EQ(back, params);
    EXPECT_FALSE(back.FromBytes(expected.left(24)));
    EXPECT_FALSE(back.FromBytes(expected + '\0'));
    EXPECT_EQ(back, params);
}

TEST(ProgramFBDSettings, NewProgramStoresDefaultsAndTheRuntimeFileHasNoDiagramParams)
{
    const ZMProgramFBDSettings settings;
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_fbd_intrpr"));
    EXPECT_EQ(settings.InputPanelWidth(), 200u);
    EXPECT_EQ(settings.OutputPanelWidth(), 200u);
    EXPECT_EQ(settings.Direction(), tdIN);
    EXPECT_EQ(settings.Dimension(), dtDINT);

    ptree project;
    settings.Save(project, SaveFlags());
    EXPECT_EQ(storedNames(project),
              (std::vector<std::string>{"execution_method", "diagram_params"}));
    EXPECT_EQ(storedValue(project, "execution_method"), "0");
    const QByteArray stored =
        QByteArray::fromBase64(QByteArray::fromStdString(storedValue(project, "diagram_params")));
    ASSERT_EQ(stored.size(), 32);
    EXPECT_EQ(stored.left(12), bytesOf(1.0) + QByteArray::fromHex("64000000"));

    // The export's word holds the ST bits too.
    ptree runtime;
    settings.Save(runtime, SaveFlags(7));
    EXPECT_EQ(storedNames(runtime), (std::vector<std::string>{"execution_method"}));
}

TEST(ProgramFBDSettings, StoredFormRoundTripsAndIgnoresDamagedDiagramParams)
{
    ZMProgramFBDSettings source;
    ZMPageParams params;
    params.zoom = 1.5;
    params.zoom_percent = 150;
    params.center_x = 0.25;
    params.center_y = 0.75;
    source.setDiagramParams(params);
    source.setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
    source.setInputPanelWidth(50);
    ptree node;
    source.Save(node, SaveFlags());

    ZMProgramFBDSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.ExecutionMethod(), 1u);
    EXPECT_EQ(loaded.DiagramParams(), params);
    EXPECT_EQ(loaded.InputPanelWidth(), 200u); // panel widths start again at 200

    const std::string damaged[] = {QByteArray(24, '\x11').toBase64().toStdString(), // 24 bytes
                                   "", "not*base64!",
                                   QByteArray(33, '\x11').toBase64().toStdString()};
    for (const std::string& value : damaged) {
        ZMProgramFBDSettings settings;
        settings.Load(elementNode("<property name=\"diagram_params\" value=\"" + value + "\"/>" +
                                  "<property name=\"execution_method\" value=\"-1\"/>"));
        EXPECT_EQ(settings.DiagramParams(), ZMPageParams()) << value;
        EXPECT_EQ(settings.ExecutionMethod(), 0u);
    }
}

TEST(ProgramFBDSettings, PropertySheetChangesTheExecutionMethod)
{
    ZMProgramFBDSettings settings;
    ptree tree;
    settings.GetProperties(tree);
    const ptree& row = tree.get_child("group").get_child("property");
    EXPECT_EQ(zm_ptree::AttributeText(tree.get_child("group"), "title"), "Execution");
    EXPECT_EQ(zm_ptree::AttributeText(row, "name"), "execution_method");
    EXPECT_EQ(zm_ptree::AttributeText(row, "editor"), "execution_method");
    EXPECT_EQ(zm_ptree::AttributeText(row, "value"), "0");

    tree.get_child("group").get_child("property").put("<xmlattr>.value", "1");
    settings.UpdateProperties(tree, QVariant());
    ptree node;
    settings.Save(node, SaveFlags());
    EXPECT_EQ(storedValue(node, "execution_method"), "1");
}

TEST_F(CoreTest, ProgramFBDLinksAreSingleAndEmptiedByANodeWithoutLinks)
{
    ZMProgramFBDSettings settings;
    EXPECT_EQ(settings.GetLinks().GetAddLinkMode(), ZMLinkBase::single);
    ASSERT_TRUE(settings.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false,
                                 QStringLiteral("run"), QString(), false));
    ptree node;
    settings.Save(node, SaveFlags());
    EXPECT_EQ(countChildren(node, "link"), 1);

    ZMProgramFBDSettings copy(settings);
    EXPECT_EQ(copy.GetLinks().GetLinkRecords(), settings.GetLinks().GetLinkRecords());

    settings.Load(elementNode("<property name=\"execution_method\" value=\"1\"/>"));
    EXPECT_FALSE(settings.IsLinks());
    copy.Load(node);
    EXPECT_EQ(copy.GetLinks().GetLinkRecords().size(), 1);
}

} // namespace
