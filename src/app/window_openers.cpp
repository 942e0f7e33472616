#include "app/window_openers.h"

#include "certificates/certificate_form.h"
#include "core/app_context.h"
#include "reference/taxpayer_register_window.h"

void install_window_openers(AppContext& context)
{
    WindowOpeners& openers = context.openers;
    openers.certificate_form = [&context](QWidget* parent) {
        CertificateForm form(context, parent);
        form.exec();
    };
    // The register opened without a pick never hands anything back.
    openers.taxpayer_register = [&context](QWidget* parent) {
        context.state.taxpayer_pick_mode = false;
        TaxpayerRegisterWindow window(context, parent);
        window.exec();
    };
    openers.pick_taxpayer = [&context](QWidget* parent) -> std::optional<TaxpayerPick> {
        context.state.taxpayer_pick_mode = true;
        TaxpayerRegisterWindow window(context, parent);
        window.exec();
        return window.pick();
    };
}
