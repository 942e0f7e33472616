#pragma once

struct AppContext;

// Fills the context's window openers with the windows of every feature, so that one feature opens
// another's window without including it. The main window calls it once; tests that drive a feature's
// window without the main window call it too.
void install_window_openers(AppContext& context);
