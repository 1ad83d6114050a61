// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The export's name window: asks for a file name, then for the path, and writes the history file.
// Application-modal without blocking (the walk's timer keeps running); Enter saves, Escape cancels.
#pragma once

#include "ui/streamed_file.h"
#include "walk/files/byte_sink.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

// What the name window writes: the file's bytes, handed to a sink piece by piece (false once the
// sink refused one), and the number of data lines in them.
struct HistoryExport {
    std::function<bool(const ByteSink&)> write;
    qsizetype count = 0;
};

class ExportNameWindow : public QDialog {
    Q_OBJECT
public:
    // `snapshot` gives the file's writer at the moment of writing; it is run at once. The window deletes itself when
    // closed.
    ExportNameWindow(QWidget* parent, std::function<HistoryExport()> snapshot);

    // Shows the window with the proposed name selected and focused.
    void open_window();
    // Checks the name, asks for the path and writes; stays open after any refusal or failure.
    void save_history();
    void cancel_export();

    QLineEdit* name_entry = nullptr;
    QPushButton* save_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

private:
    std::function<HistoryExport()> snapshot;
};
