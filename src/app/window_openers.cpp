/*
 * Stores closures in the context that create a feature's window on the stack, run it modally and,
 * for the two pick openers, return the choice. They capture the context by reference while being
 * stored in it, so a copied or moved AppContext would carry openers that still refer to the first
 * one.
 */
#include "app/window_openers.h"

#include "certificates/certificate_form.h"
#include "core/app_context.h"
#include "collection/collection_details_window.h"
#include "reference/frequent_taxpayer_window.h"
#include "reference/registration_type_window.h"
#include "reference/tax_item_picker_dialog.h"
#include "reference/tax_item_table_window.h"
#include "reference/taxpayer_register_window.h"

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
    // The register opened without a pick never hands anything back.
    openers.taxpayer_register = [&context](QWidget* parent) {
        context.state.taxpayer_pick_mode = false;
        TaxpayerRegisterWindow window(context, parent);
        window.exec();
    };
    openers.pick_taxpayer = [&context](QWidget* parent) -> std::optional<TaxpayerPick> {
        // Set before the window is created and not reset here afterwards, so both register openers
        // write the flag themselves.
        context.state.taxpayer_pick_mode = true;
        TaxpayerRegisterWindow window(context, parent);
        window.exec();
        // Read while the window object still exists: exec has returned, but the window is
        // destroyed only when the closure ends.
        return window.pick();
    };
    openers.registration_types = [&context](QWidget* parent) {
        RegistrationTypeWindow window(context, parent);
        window.exec();
    };
    openers.tax_items = [&context](QWidget* parent) {
        TaxItemTableWindow window(context, parent);
        window.exec();
    };
    openers.frequent_taxpayers = [&context](QWidget* parent) {
        FrequentTaxpayerWindow window(context, parent);
        window.exec();
    };
    openers.pick_tax_item = [&context](QWidget* parent) -> std::optional<TaxItemPick> {
        TaxItemPickerDialog picker(context, parent);
        picker.exec();
        return picker.picked();
    };
}
