// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/streamed_file.h"

#include <QDir>

#include <cerrno>
#include <cstring>

QString russian_file_reason(const QString& system_reason)
{
    struct Meaning {
        int code;
        const char* russian;
    };
    static constexpr Meaning meanings[] = {
        {EACCES, "нет прав на запись в эту папку или в этот файл"},
        {EPERM, "операция не разрешена (нет прав на запись)"},
        {ENOENT, "такой папки нет"},
        {ENOTDIR, "в пути к файлу стоит файл, а не папка"},
        {ENAMETOOLONG, "слишком длинное имя файла"},
        {ENOSPC, "на диске нет места"},
        {EDQUOT, "превышена дисковая квота"},
        {EFBIG, "файл слишком велик для этого диска"},
        {EROFS, "диск доступен только для чтения"},
        {EISDIR, "на месте файла стоит папка"},
        {EIO, "ошибка ввода-вывода на диске"},
        {EMFILE, "открыто слишком много файлов"},
    };
    for (const Meaning& m : meanings)
        if (system_reason.contains(QString::fromLocal8Bit(std::strerror(m.code)), Qt::CaseInsensitive))
            return QString::fromUtf8(m.russian);
    if (system_reason.isEmpty() || system_reason == QStringLiteral("Unknown error"))
        return QStringLiteral("неизвестная ошибка");
    return QStringLiteral("системная ошибка: ") + system_reason;
}

StreamedFile::StreamedFile(const QString& path) : path_(path), file_(path)
{
    // A folder the user may not create files in (a shared folder holding a file of theirs) refuses
    // the temporary file, while the file itself may be written: then it is written in place. The
    // user asked to replace that very file, and without this it could not be saved at all.
    file_.setDirectWriteFallback(true);
    open_ = file_.open(QIODevice::WriteOnly);
}

bool StreamedFile::write(std::string_view piece)
{
    // A short write (the disk filled up part way) is retried, so that the failure that follows
    // carries the system's reason.
    while (!piece.empty()) {
        const qint64 written = file_.write(piece.data(), qint64(piece.size()));
        if (written <= 0) return false;
        piece.remove_prefix(std::size_t(written));
    }
    return true;
}

QString StreamedFile::finish(bool produced)
{
    if (open_ && produced && file_.commit()) return {};
    // The producer stops at the first piece the file refused; the file knows why.
    const QString reason = russian_file_reason(file_.errorString());
    if (open_ && !produced) file_.cancelWriting();
    open_ = false;
    return QDir::toNativeSeparators(path_) + QLatin1Char('\n') + reason;
}
