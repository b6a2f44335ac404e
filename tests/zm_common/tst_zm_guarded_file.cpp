// The opener of names others may plant at: what stands in the way of a name is told for what it
// is, with its mend where a link is followed.

#include "zm_common/files/zm_guarded_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using zm_guarded_file::Links;

TEST(GuardedFile, ALinkThatLeadsRoundOrToNothingIsNamedWithItsMend)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string round = folder + "/round";
    const std::string gone = folder + "/gone";
    const std::string file = folder + "/file";
    ASSERT_EQ(::symlink((round + "2").c_str(), round.c_str()), 0);
    ASSERT_EQ(::symlink(round.c_str(), (round + "2").c_str()), 0);
    ASSERT_EQ(::symlink("moved", gone.c_str()), 0);
    {
        QFile made(QFile::decodeName(file.c_str()));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    const struct
    {
        std::string path;
        Links links;
        std::string why;
    } cases[] = {
        {round, Links::Follow,
         round + " is a symbolic link that cannot be followed (Too many levels of symbolic "
                 "links): mend the link, or name the file itself"},
        {gone, Links::Follow,
         gone + " is a symbolic link to moved, which does not exist: mend the link, or name the "
                "file itself"},
        // A name the program picked itself never follows a link, whatever it leads to.
        {round, Links::Refuse, round + " is a symbolic link: it is not followed"},
        {gone, Links::Refuse, gone + " is a symbolic link: it is not followed"},
        {folder + "/none", Links::Follow, folder + "/none: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_LT(zm_guarded_file::OpenForReading(c.path, 1024, why, c.links), 0) << c.path;
        EXPECT_EQ(why, c.why);
    }
    // Nothing at the name, or something that can be reached, stands in no way.
    EXPECT_EQ(zm_guarded_file::WhyNotReached(folder + "/none"), "");
    EXPECT_EQ(zm_guarded_file::WhyNotReached(file), "");
}

} // namespace
