// A process of its own that writes a log through the shared file logger, for the tests of
// several processes on one log folder. Each line of standard input becomes one line of the log;
// "ok" and the file written to go to standard output after each. It ends at the end of its input.
//
//   zm_file_logger_writer_helper LOG

#include "zm_common/process/zm_file_logger.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string path = argv[1];
    std::string line;
    while (std::getline(std::cin, line)) {
        zm_file_logger::Log(zm_file_logger::INFO, path) << line;
        std::cout << "ok " << zm_file_logger::LogFilePool::GetLogger(path)->Path() << std::endl;
    }
    return 0;
}
