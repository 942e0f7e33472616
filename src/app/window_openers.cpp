#include "app/window_openers.h"

#include "core/app_context.h"

void install_window_openers(AppContext& context)
{
    WindowOpeners& openers = context.openers;
    (void)openers;
}
