#pragma once

// Injected file faults for the tests of the program's writers. Every test program runs with the fault
// library preloaded (see tests/CMakeLists.txt); when armed, it makes the matching write, pwrite, writev,
// fwrite, fsync, fdatasync, rename or open-for-writing call fail.

#include <QString>

#include <cerrno>
#include <functional>

namespace fault_injection {

enum Calls : unsigned { Writes = 1, Syncs = 2, Renames = 4, OpensForWriting = 8, AllCalls = 15 };

struct Plan {
    QString path_part;        // only calls on a path containing this text count (say, a test's own folder)
    int fail_at = 0;          // the 1-based number of the matching call that fails; 0 only counts
    int error = EIO;          // errno of a failed call
    bool persistent = false;  // false: only that call fails; true: it and every later one (a full disk)
    unsigned calls = AllCalls;
    int spare_at = 0;         // a later call that passes all the same, for a fault that a step in between escapes
};

// True when the fault library is loaded into this program.
bool available();
void arm(const Plan& plan);
void disarm();
// Matching calls and injected faults since the last arm().
int matching_calls();
int injected_faults();

// One run of an operation with a fault at one call position.
struct Trial {
    int position = 0;
    int of = 0; // positions in all
    bool persistent = false; // true: ENOSPC from that call on; false: one EIO at that call
    QString label() const; // e.g. "call 3 of 7, ENOSPC from then on"
};

// Counts the matching calls of `operation` on a fresh `prepare()`, then for every position and for both
// kinds of fault (a full disk: ENOSPC from that call on; one EIO at that call only) runs prepare(), the
// operation under the fault, then `check(trial)`. Stops at the first trial after which the test failed.
// The count of positions is returned (0 when the operation made no matching call: a test should verify
// that it reached the writer at all).
int sweep(const Plan& base, const std::function<void()>& prepare, const std::function<void()>& operation,
          const std::function<void(const Trial&)>& check);

// Disarms when it goes out of scope, so that a failed QVERIFY never leaves the faults armed.
struct Disarm {
    ~Disarm() { disarm(); }
};

} // namespace fault_injection
