#pragma once

#include <QString>

// Bytes of a text in the GBK code page; a character that GBK cannot hold counts as 2 bytes.
int gbk_byte_count(const QString& text);
