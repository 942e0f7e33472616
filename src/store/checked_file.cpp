/*
 * Puts new content in place through a temporary file in the target's own folder. The two writers
 * fill that file through write_all_bytes; for content a library writes, create_temporary_beside
 * hands out the name and commit_temporary_file opens the result again. All three ways end in
 * finish, which takes over the descriptor, so its callers must not close it afterwards. An errno
 * is copied into a plain int before clean-up calls can change it, then worded by errno_text and
 * handed on by fail.
 */
#include "store/checked_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves as the copy buffer's size and as the most bytes asked of one write call: 600 KiB go out
// as 256, 256 and 88 KiB when no write falls short.
constexpr qint64 chunk_size = 256 * 1024;

// The constant false lets a caller store the message and return in one expression; `error` may be
// null.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString errno_text(const QString& what, const QString& path, int code)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(code)));
}

// A regular file already at the target decides the mode, and `mode` counts only when there is
// none. The mask 07777 drops the file-type bits that st_mode also carries.
mode_t mode_for(const QByteArray& target, NewFileMode mode)
{
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    if (mode == NewFileMode::Private)
        return 0600;
    // The umask can only be read by setting it, so the old value is put back at once. A mask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A temporary file beside the target, opened for writing; -1 when none can be created.
int open_temporary(const QString& target, QByteArray* path, int* code)
{
    *path = QFile::encodeName(QFileInfo(target).absoluteFilePath()) + ".XXXXXX";
    // mkostemp writes the final name over the X's in `path` and creates the file with mode 0600,
    // which is why finish sets the mode later.
    const int fd = ::mkostemp(path->data(), O_CLOEXEC);
    if (fd < 0)
        *code = errno;
    return fd;
}

// Syncs and closes `fd` (always closed), sets the mode and renames the file over the target; removes the
// temporary file on failure.
bool finish(int fd, const QByteArray& temporary, const QString& target, NewFileMode mode, QString* error)
{
    const QByteArray target_path = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    const QString shown = QFile::decodeName(temporary);
    // Names the first step that failed; while it is null, the next step may run.
    const char* step = nullptr;
    int code = 0;
    if (::fchmod(fd, mode_for(target_path, mode)) != 0)
        step = "cannot set the mode of";
    else if (::fsync(fd) != 0)
        step = "cannot sync";
    if (step)
        code = errno;
    // The close runs even after a failure, but an earlier error keeps its place in the message.
    if (::close(fd) != 0 && !step) {
        step = "cannot close";
        code = errno;
    }
    if (!step && ::rename(temporary.constData(), target_path.constData()) != 0) {
        step = "cannot rename";
        code = errno;
    }
    if (step) {
        ::unlink(temporary.constData());
        return fail(error, errno_text(QString::fromLatin1(step), shown, code));
    }
    // The file is whole under its name; a folder that cannot be synced leaves the rename's durability open,
    // which the caller hears of.
    if (!sync_folder(QFileInfo(target).absolutePath(), &code))
        return fail(error, errno_text(QStringLiteral("cannot sync the folder of"), target, code));
    return true;
}

} // namespace

bool write_file_replacing(const QString& target, const QByteArray& bytes, QString* error, NewFileMode mode)
{
    QByteArray temporary;
    int code = 0;
    const int fd = open_temporary(target, &temporary, &code);
    if (fd < 0)
        return fail(error, errno_text(QStringLiteral("cannot create a temporary file for"), target, code));
    if (!write_all_bytes(fd, bytes.constData(), bytes.size(), &code)) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, errno_text(QStringLiteral("cannot write"), QFile::decodeName(temporary), code));
    }
    return finish(fd, temporary, target, mode, error);
}

bool copy_file_checked(const QString& source, const QString& target, QString* error)
{
    // The source is opened first, so an unreadable one leaves no temporary file behind.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    QByteArray temporary;
    int code = 0;
    const int fd = open_temporary(target, &temporary, &code);
    if (fd < 0)
        return fail(error, errno_text(QStringLiteral("cannot create a temporary file for"), target, code));
    const auto abandon = [&](const QString& text) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, text);
    };
    QByteArray buffer(chunk_size, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        // A read error must not pass for the end of the file, or a cut-off copy would replace the
        // target.
        if (read < 0)
            return abandon(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        if (read == 0)
            break;
        if (!write_all_bytes(fd, buffer.constData(), read, &code))
            return abandon(errno_text(QStringLiteral("cannot write"), QFile::decodeName(temporary), code));
    }
    return finish(fd, temporary, target, NewFileMode::Shared, error);
}

QString create_temporary_beside(const QString& target, QString* error)
{
    QByteArray temporary;
    int code = 0;
    const int fd = open_temporary(target, &temporary, &code);
    if (fd < 0) {
        fail(error, errno_text(QStringLiteral("cannot create a temporary file for"), target, code));
        return QString();
    }
    ::close(fd);
    return QFile::decodeName(temporary);
}

bool commit_temporary_file(const QString& temporary, const QString& target, QString* error, NewFileMode mode)
{
    const QByteArray path = QFile::encodeName(temporary);
    // Reading access is enough here, since finish only syncs the file and changes its mode.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        ::unlink(path.constData());
        return fail(error, errno_text(QStringLiteral("cannot open"), temporary, code));
    }
    return finish(fd, path, target, mode, error);
}

bool is_temporary_name_of(const QString& name, const QString& target_name)
{
    // For "data.db" the prefix has 8 characters, so "data.db.a1B2c3" with its 14 matches.
    const QString prefix = target_name + u'.';
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    return std::all_of(name.cbegin() + prefix.size(), name.cend(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

bool write_all_bytes(int fd, const char* data, qint64 length, int* code)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(length, chunk_size)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *code = errno;
            return false;
        }
        // A write of zero bytes sets no errno; reporting a full disk ends a loop that might
        // otherwise never finish.
        if (written == 0) {
            *code = ENOSPC;
            return false;
        }
        // After a short write the loop goes on behind the bytes already taken: 100 of 250 written
        // leaves 150.
        data += written;
        length -= written;
    }
    return true;
}

bool sync_folder(const QString& folder, int* code)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *code = errno;
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        *code = errno;
    ::close(fd);
    return synced;
}
