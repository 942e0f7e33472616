// Stored passwords: the hash of the password without its spaces, and plain passwords of older rows.

#include "store/password.h"

#include <QtTest>

// Checks the two forms a stored password can take, and that matching ignores spaces in both.
class PasswordTest : public QObject {
    Q_OBJECT

private slots:
    void hash_form_is_not_the_plain_password();
    void matches_data();
    void matches();
};

// Hashes one password twice, since only a second result can show that the salt varies.
void PasswordTest::hash_form_is_not_the_plain_password()
{
    const QString first = password_hash("123456");
    const QString second = password_hash("123456");
    QVERIFY(is_password_hash(first));
    QVERIFY(!first.contains("123456"));
    // Salted: the same password never gives the same stored text twice.
    QVERIFY(first != second);
    QVERIFY(!is_password_hash("123456"));
}

// "hashed" chooses how stored_password is stored for the row: through password_hash, or as it
// stands.
void PasswordTest::matches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored_password");
    QTest::addColumn<bool>("hashed");
    QTest::addColumn<bool>("match");
    QTest::newRow("hash, same") << "123456" << "123456" << true << true;
    QTest::newRow("hash, wrong") << "123457" << "123456" << true << false;
    QTest::newRow("hash, typed with spaces") << " 12 3456 " << "123456" << true << true;
    // Spaces are dropped when hashing too, so "123 456" and "123456" match each other.
    QTest::newRow("hash of a spaced password") << "123456" << "123 456" << true << true;
    // U+3000, the ideographic space, is dropped like a plain one.
    QTest::newRow("hash, full-width space") << QString("123") + QChar(0x3000) + "456" << "123456" << true << true;
    QTest::newRow("hash, case matters") << "abc" << "ABC" << true << false;
    QTest::newRow("plain, same") << "secret" << "secret" << false << true;
    QTest::newRow("plain with a space, typed without") << "abcd" << "ab cd" << false << true;
    QTest::newRow("plain with a space, typed with extra") << " a b c d " << "ab cd" << false << true;
    QTest::newRow("plain, wrong") << "abce" << "ab cd" << false << false;
    // Typed spaces reduce to an empty text, which matches only a stored password that is itself
    // empty once its spaces are dropped.
    QTest::newRow("spaces only against empty plain") << "   " << "" << false << true;
    QTest::newRow("spaces only against spaces plain") << "  " << " " << false << true;
    QTest::newRow("spaces only against a password") << "   " << "x" << false << false;
    QTest::newRow("spaces only against empty hash") << "  " << "" << true << true;
}

void PasswordTest::matches()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored_password);
    QFETCH(bool, hashed);
    QFETCH(bool, match);
    // The hash is made afresh for the row, because its salt rules out a fixed expected text.
    const QString stored = hashed ? password_hash(stored_password) : stored_password;
    QCOMPARE(password_matches(typed, stored), match);
}

QTEST_APPLESS_MAIN(PasswordTest)
#include "test_password.moc"
