#include "platform/gbk.h"

#include <QStringEncoder>

int gbk_byte_count(const QString& text)
{
    QStringEncoder encoder("GBK");
    int bytes = 0;
    // Character by character, so that one character GBK cannot hold counts as 2 and not as the
    // encoder's replacement byte.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, length);
        if (character.size() == 1 && character.at(0).unicode() < 0x80) {
            bytes += 1;
        } else {
            const QByteArray encoded = encoder.encode(character);
            bytes += encoder.hasError() || encoded.isEmpty() || encoded == "?" ? 2 : int(encoded.size());
            encoder.resetState();
        }
        i += length;
    }
    return bytes;
}
