// Writes the manual's chapter of built-in FBD blocks from the block catalogue the palette uses,
// so that the chapter lists exactly the groups and blocks the program offers:
// zm_manual_fbd_blocks <output.html>.

#include "fbd/model/qzm_fbd_embedded.h"
#include "zm_common/files/zm_save_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

void writeGroup(QTextStream& out, unsigned number, const ZMFBDEmbeddedGroup& group)
{
    out << "<h2>" << QString::fromUtf8(zm_fbd_embedded::TabHeader.at(number)).toHtmlEscaped()
        << "</h2>\n<table>\n<tr><th>Block</th><th>Class id</th></tr>\n";
    for (const ZMFBDEmbeddedBlock& block : group.blocks) {
        if (!block.enabled)
            continue;
        out << "<tr><td>" << QString::fromUtf8(block.name).toHtmlEscaped() << "</td><td>"
            << block.classId << "</td></tr>\n";
    }
    out << "</table>\n";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // A file size limit fails the write (EFBIG) as a full disk does, told below, instead of
    // ending the tool without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: zm_manual_fbd_blocks <output.html>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>FBD blocks by group"
           "</title><link rel=\"stylesheet\" href=\"style.css\"></head>\n<body>\n"
           "<p class=\"nav\"><a href=\"index.html\">Contents</a></p>\n"
           "<h1>FBD blocks by group</h1>\n"
           "<p>An FBD program is drawn in the FBD tab of a program element: blocks are taken from "
           "the block palette, one tab per group, placed on the diagram and wired output to "
           "input. The tables list the built-in blocks the palette offers, group by group, in "
           "the palette's order. The class id is the block's number in the project file.</p>\n"
           "<h2 id=\"links\">Drawing a link</h2>\n"
           "<p>A link is drawn with <b>Ctrl</b> held: click the block to select it, then hold "
           "<b>Ctrl</b> and drag from its pin to the pin it is to be linked to, and let go there. "
           "A drag without <b>Ctrl</b> draws no link (the status bar then says how to draw "
           "one). A drag with <b>Ctrl</b> from the body of a selected block moves the block. "
           "While the program is simulated (<b>Debugging mode</b>, <b>F9</b>) the diagram is "
           "not edited: every edit is refused, and the status bar and the <b>Messages Log</b> "
           "say why; leave the debugging mode to edit again.</p>\n"
           "<p>A few blocks are kept only so that older diagrams still load: they compute "
           "nothing, and their outputs stay 0. The editor names such a block when it is placed "
           "and when the simulation starts, and the export for the runtime warns of it.</p>\n";
    for (int tab = 0; tab < zm_fbd_embedded::kGroups; ++tab) {
        const unsigned number = unsigned(zm_fbd_embedded::TabNumber.at(tab));
        const auto group = zm_fbd_embedded::fbds_map.find(number);
        if (group != zm_fbd_embedded::fbds_map.end())
            writeGroup(out, number, *group->second);
    }
    out << "</body></html>\n";
    // Every byte on disk before the step counts as done: a full disk would leave a chapter cut
    // short for the help collection.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.flush()) {
        const QString why = zm_save_file::WriteFailure(file);
        // Closed first: QFile::remove refuses a file whose close failed.
        file.close();
        QFile::remove(file.fileName());
        std::fprintf(stderr, "Cannot write %s: %s\n", argv[1], qPrintable(why));
        return 1;
    }
    return 0;
}
