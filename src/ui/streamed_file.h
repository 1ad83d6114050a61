// Streamed, atomic writing of a file the user saves.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

// Takes the file's bytes in order; returns false once they could not be written.
using ByteSink = std::function<bool(std::string_view)>;

// Creates or replaces `path` with what `produce` hands to its sink, piece by piece, through a
// temporary file in the same folder that is renamed over the target only once it is complete. A
// failure (a folder that cannot be written, a full disk, `produce` returning false) leaves no
// temporary file behind and never touches an existing file at `path`. One exception: where the
// folder refuses the temporary file but the existing file at `path` may be written, the file is
// written in place, and a failure part way then leaves it incomplete. Returns the system's reason
// for a failure, empty on success.
QString write_file_streamed(const QString& path, const std::function<bool(const ByteSink&)>& produce);
