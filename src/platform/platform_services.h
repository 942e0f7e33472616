#pragma once

class MessageBoxService;
class FileDialogService;
class ShellService;
class Clock;
class ProgramExit;

// The platform services handed to every window; the program uses the Qt ones, tests their fakes.
struct PlatformServices {
    MessageBoxService* messages = nullptr;
    FileDialogService* dialogs = nullptr;
    ShellService* shell = nullptr;
    Clock* clock = nullptr;
    ProgramExit* exit = nullptr;
};
