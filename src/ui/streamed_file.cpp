#include "ui/streamed_file.h"

StreamedFile::StreamedFile(const QString& path) : file_(path)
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
    QString reason = file_.errorString();
    if (open_ && !produced) file_.cancelWriting();
    open_ = false;
    return reason.isEmpty() || reason == QStringLiteral("Unknown error") ? QStringLiteral("неизвестная ошибка") : reason;
}
