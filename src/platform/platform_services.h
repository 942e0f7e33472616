#pragma once

class MessageBoxService;
class FileDialogService;
class ShellService;
class Clock;
class ProgramExit;
class CertificatePrinter;
class GridPrinter;
class FontDialogService;
class ColourDialogService;
class WindowList;
class ReportPreviewService;

// The platform services handed to every window; the program uses the Qt ones, tests their fakes.
struct PlatformServices {
    MessageBoxService* messages = nullptr;
    FileDialogService* dialogs = nullptr;
    ShellService* shell = nullptr;
    Clock* clock = nullptr;
    ProgramExit* exit = nullptr;
    CertificatePrinter* certificate_printer = nullptr; // prints a certificate onto the paper form
    GridPrinter* grid_printer = nullptr;               // prints and previews a reference grid
    FontDialogService* font_dialog = nullptr;          // chooses a font with its colour
    ColourDialogService* colour_dialog = nullptr;
    WindowList* window_list = nullptr;                 // the program's visible top-level windows
    ReportPreviewService* report_preview = nullptr;    // the preview of a list report
};
