#include "ui/streamed_file.h"

#include <QSaveFile>

QString write_file_streamed(const QString& path, const std::function<bool(const ByteSink&)>& produce)
{
    QSaveFile file(path);
    // A folder the user may not create files in (a shared folder holding a file of theirs) refuses
    // the temporary file, while the file itself may be written: then it is written in place. The
    // user asked to replace that very file, and without this it could not be saved at all.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write (the disk filled up part way) is retried, so that the failure that follows
    // carries the system's reason.
    const ByteSink sink = [&file](std::string_view piece) {
        while (!piece.empty()) {
            const qint64 written = file.write(piece.data(), qint64(piece.size()));
            if (written <= 0) return false;
            piece.remove_prefix(std::size_t(written));
        }
        return true;
    };
    if (!produce(sink)) {
        // The producer stops at the first piece the file refused; the file knows why.
        QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}
