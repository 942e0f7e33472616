#pragma once

class QWidget;
struct AppContext;

// Empties the certificate lines and the receipt stock in one transaction on the shared connection, after
// the operator confirmed. Answers whether the tables were emptied.
bool initialise_system(AppContext& context, QWidget* parent);
