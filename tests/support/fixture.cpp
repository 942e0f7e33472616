/*
 * Builds a program folder for each test by copying one shared template database, then gives tests
 * fresh handles for looking at the stored data. The constructor reports no error itself; a failed
 * step shows in valid().
 */
#include "fixture.h"

#include "store/ini_file.h"
#include "store/initial_database.h"

#include <QDir>
#include <QFile>

namespace {

// The initial database is built once per test program (hashing the password is slow) and copied into
// every test folder.
QString template_database()
{
    // Static, so the template folder lasts until the test program ends. After a failed build the
    // flag stays false and the next call tries again.
    static QTemporaryDir folder;
    static bool built = false;
    const QString file = folder.path() + QStringLiteral("/date.mdb");
    if (!built) {
        QString error;
        built = build_initial_database(QStringLiteral(VELMORA_SQL_FOLDER), file, TestProgram::password,
                                       QString::fromLatin1(TestProgram::operator_password), &error);
        if (!built)
            qWarning("cannot build the initial database: %s", qPrintable(error));
    }
    return built ? file : QString();
}

} // namespace

TestProgram::TestProgram() : context(std::make_unique<AppContext>())
{
    // The services point into the platform member, which is declared before the context and so is
    // destroyed after it.
    context->services = platform.services();
    context->paths.program_folder = folder.path();
    context->database_password = password;
    const QString source = template_database();
    // The order matters: QFile::copy does not create folders, so the data folder must exist first.
    // The first failing step skips the rest and leaves built false.
    built = !source.isEmpty() && QDir().mkpath(context->paths.data_folder())
            && QFile::copy(source, context->paths.database_file())
            && write_ini_item(context->paths.program_ini_file(), database_password_section, database_password_key,
                              QString::fromLatin1(password));
    // QFile::copy carries the source's permissions over, so the owner's write access is set
    // explicitly.
    QFile::setPermissions(context->paths.database_file(), QFile::ReadOwner | QFile::WriteOwner);
}

bool TestProgram::open_shared_connection()
{
    return context->shared_connection.open(context->paths.database_file(), context->database_password);
}

std::unique_ptr<Database> TestProgram::open_database() const
{
    auto db = std::make_unique<Database>();
    if (!db->open(context->paths.database_file(), context->database_password))
        return nullptr;
    return db;
}

QString TestProgram::scalar(const QString& sql, const QVariantList& parameters) const
{
    const auto db = open_database();
    // Failures come back as marker texts, so a comparison in a test fails and shows which step
    // went wrong.
    if (!db)
        return QStringLiteral("<no database>");
    const auto result = db->query(sql, parameters);
    if (!result)
        return QStringLiteral("<query failed>");
    return result->text(0, 0);
}
