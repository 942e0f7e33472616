#include "app/window_openers.h"

#include "certificates/certificate_form.h"
#include "core/app_context.h"

void install_window_openers(AppContext& context)
{
    WindowOpeners& openers = context.openers;
    openers.certificate_form = [&context](QWidget* parent) {
        CertificateForm form(context, parent);
        form.exec();
    };
}
