#include "app/window_openers.h"

#include "certificates/certificate_form.h"
#include "core/app_context.h"
#include "receipts/collection_details_window.h"

void install_window_openers(AppContext& context)
{
    WindowOpeners& openers = context.openers;
    openers.certificate_form = [&context](QWidget* parent) {
        CertificateForm form(context, parent);
        form.exec();
    };
    openers.collection_details = [&context](QWidget* parent) {
        CollectionDetailsWindow window(context, parent);
        window.exec();
    };
}
