#pragma once

#include <functional>

// The one way the program ends: the exit clean-up runs once, then the process ends with code 0.
class ProgramExit {
public:
    virtual ~ProgramExit() = default;

    // The clean-up that runs once whenever the program ends, whichever way it ends.
    void register_cleanup(std::function<void()> cleanup) { cleanup_ = std::move(cleanup); }

    // Runs the registered clean-up unless it ran already.
    void run_cleanup_once()
    {
        if (cleanup_done_)
            return;
        cleanup_done_ = true;
        if (cleanup_)
            cleanup_();
    }
    bool cleanup_done() const { return cleanup_done_; }

    // Ends the program at once with exit code 0, from wherever it is called (also inside a modal loop).
    virtual void end_program() = 0;

private:
    std::function<void()> cleanup_;
    bool cleanup_done_ = false;
};

class ProcessExit : public ProgramExit {
public:
    [[noreturn]] void end_program() override;
};
