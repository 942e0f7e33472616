#pragma once

#include "platform/message_box.h"

#include <QString>

// A message box that a reference-data rule asks its window to show.
struct ReferenceMessage {
    QString text;
    MessageIcon icon = MessageIcon::None;
    QString title;
};
