#pragma once

#include "platform/message_box.h"
#include "reference/taxpayer_entry.h"

#include <QString>

#include <functional>
#include <optional>

class Database;

// A message of the taxpayer register: its text, icon and title (OK only).
struct RegisterMessage {
    QString text;
    MessageIcon icon = MessageIcon::None;
    QString title;
};

// The outcome of 保 存.
struct TaxpayerSaveOutcome {
    enum Kind {
        Refused,       // blank code or an amount box without a number: nothing asked of the store
        CodeTestFailed,
        Inserted,
        InsertFailed,
        Updated,
        UpdateFailed,
    };
    Kind kind = Refused;
    qint64 id = 0;  // the inserted row's own key
    RegisterMessage message;
};

// The refusal of an amount box (租金, 原产值, 营业额) that is neither empty nor a number by the number rule
// of every other box ("1,234.50" and full-width digits are numbers, "1e5" and 16 significant digits are
// not); the message names the box. Nothing when every amount box may be stored.
std::optional<RegisterMessage> amount_box_refusal(const TaxpayerEntry& entry);

// Saves the boxes, after the checks of the code and of the amount boxes. The code test runs on
// `own_connection`: a code not yet registered is inserted, a registered one updates the row whose ID is
// the number in `record_number` (only when that row holds the code). Inserts and updates run on
// `window_database`.
TaxpayerSaveOutcome save_taxpayer(Database& own_connection, Database& window_database, const TaxpayerEntry& entry,
                                  const QString& record_number);

// The outcome of 删除.
struct TaxpayerDeleteOutcome {
    bool deleted = false;
    bool asked = false;  // the question was shown
    RegisterMessage message;  // empty text: the operator said No
};

// The question asked before a delete, answered by `confirm`.
QString delete_question();

// Deletes the taxpayer `name` / `id_text` of the selected row (both empty without a selection). The guard
// on `shared_connection` must answer: a name on any certificate line refuses the delete, and a closed
// handle or a failed guard query fails it. Then `confirm` is asked; the delete runs on `window_database`.
TaxpayerDeleteOutcome delete_selected_taxpayer(Database& shared_connection, Database& window_database,
                                               const QString& name, const QString& id_text,
                                               const std::function<bool()>& confirm);
