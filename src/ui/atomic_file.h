// Writing a file so that a failure never leaves it damaged.
#pragma once

#include <QByteArray>
#include <QString>

// Creates or replaces `path` with `bytes` through a temporary file in the same folder that is
// renamed over the target only once it is complete, so a failure never leaves a damaged file and
// never touches the file being replaced. Returns the system's reason on failure, empty on success.
QString write_file_atomically(const QString& path, const QByteArray& bytes);
