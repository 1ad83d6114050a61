// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Streamed, atomic writing of a file the user saves.
#pragma once

#include <QSaveFile>
#include <QString>

#include <string_view>

// A file being written piece by piece: through a temporary file in the same folder that is renamed
// over the target only once it is complete. A failure (a folder that cannot be written, a full
// disk, the producer giving up) leaves no temporary file behind and never touches an existing file
// at the path. One exception: where the folder refuses the temporary file but the existing file at
// the path may be written, the file is written in place, and a failure part way then leaves it
// incomplete.
class StreamedFile {
public:
    explicit StreamedFile(const QString& path);
    bool is_open() const { return open_; }
    // Appends a piece; false once the file refused one.
    bool write(std::string_view piece);
    // Commits the file if `produced` (the producer handed over every piece), else discards it.
    // Returns the reason for a failure, empty on success: the file's path and, on the next line,
    // the system's reason in Russian (russian_file_reason).
    QString finish(bool produced);

private:
    QString path_;
    QSaveFile file_;
    bool open_ = false;
};

// The system's description of a file failure (as the C library words it) in Russian: the common
// reasons (no permission, no such folder, a name too long, a full disk, a read-only disk, a file
// too large, a folder in the file's place ...) by their meaning; any other as "системная ошибка:"
// with the system's own words.
QString russian_file_reason(const QString& system_reason);

// Creates or replaces `path` with what `produce` hands, piece by piece, to the sink it is called
// with (a callable bool(std::string_view)); `produce` returns false when it stopped early. Returns
// the reason for a failure, empty on success (see StreamedFile).
template <typename Produce>
QString write_file_streamed(const QString& path, Produce&& produce)
{
    StreamedFile file(path);
    if (!file.is_open()) return file.finish(false);
    return file.finish(produce([&file](std::string_view piece) { return file.write(piece); }));
}
