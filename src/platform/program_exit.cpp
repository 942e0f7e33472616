#include "platform/program_exit.h"

#include <cstdio>
#include <unistd.h>

void ProcessExit::end_program()
{
    run_cleanup_once();
    // Nothing is written at exit: the streams are flushed and the process leaves without unwinding the
    // open windows and modal loops.
    std::fflush(nullptr);
    ::_exit(0);
}
