// The history file of a walk and its safe writing.
#pragma once

#include "walk/walk.h"

#include <QByteArray>
#include <QString>

#include <string>

// Header (six "#" lines: title, mode's display name, current dt in its shortest round-trip form
// with at least one decimal, record count, column names, rule) and one line per recorded position:
// time, x, y separated by tabs, each fixed-point with six correctly rounded decimals ("-0.000000"
// keeps its sign). A missing y is written as 0. The time of record i is i x the current dt, so the
// times agree with the dt written in the header. Lines end with the platform's line ending.
// UTF-8, no byte-order mark.
std::string history_file_text(const Walk& walk);

// What the name window writes: the file's bytes and the number of data lines in it.
struct HistoryExport {
    QByteArray text;
    qsizetype count = 0;
};

// Creates or replaces `path` with `bytes` through a temporary file in the same folder that is
// renamed over the target only once it is complete, so a failure never leaves a damaged file and
// never touches the file being replaced. Returns the system's reason on failure, empty on success.
QString write_file_atomically(const QString& path, const QByteArray& bytes);
