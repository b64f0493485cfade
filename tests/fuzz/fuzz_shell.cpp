// Fuzz target of the command line: the input is the line the switches are
// read from (up to its first zero byte, as the program is given it); the
// options are then set back, and a debug log the line opened closed.
#include "tests/fuzz/fuzz_targets.h"

#include <string>

#include "vxflight/shell/vxmain.h"

FUZZ_TARGET(command_line)
{
    fuzz_work_folder();   // a "-d" switch opens its log in the working folder
    const std::string line(reinterpret_cast<const char*>(data), size);
    command_line_reset();
    command_line_parse(line.c_str());
    command_line_reset();
    return 0;
}
