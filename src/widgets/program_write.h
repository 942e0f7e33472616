#pragma once

// Marks the program's own changes of a grid while it lives, so that the change signals they fire
// (QTableWidget::cellChanged fires for every write) are not taken for the operator's edits. The grid
// keeps the counter; a counter above 0 means a write of the program is under way.
class ProgramWrite {
public:
    explicit ProgramWrite(int& counter) : counter_(counter) { ++counter_; }
    ~ProgramWrite() { --counter_; }
    ProgramWrite(const ProgramWrite&) = delete;
    ProgramWrite& operator=(const ProgramWrite&) = delete;

private:
    int& counter_;
};
