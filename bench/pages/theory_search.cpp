// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Time of a search of the theory document, from Enter to the match on screen. Goal: at most 100 ms
// for a word on a document of 20 pages or more. Three measures, each for a common word, a phrase,
// a rare name and a word that is nowhere:
//   cold   a fresh index: every page's text read from the document, then matched (the first
//          search made before the page had read the text while idle);
//   warm   the matching alone over text already read (every later search);
//   page   the theory page at the narrow tier (a 1366 x 768 screen, fit to width), its text read:
//          a new query's Enter on the last page, the page of the match drawn and the canvas
//          repainted.
// Cold and warm run on the shipped document and on a longer one of 21 pages or more typeset here
// from the shipped document's own text (12 pt, A4). Prints min / median / max in ms. Run it from
// the repository root, where the page finds images/theory.pdf as the program does:
//   ./build/bench/theory_search [rounds]
#include "pages/theory/pdf_document.h"
#include "pages/theory/spread_canvas.h"
#include "pages/theory/text_index.h"
#include "pages/theory/theory_page.h"
#include "ui/dialogs.h"
#include "ui/resource_path.h"
#include "ui/screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const char* const words[] = {"диффузии", "коэффициент диффузии", "Ланжевена", "ёжик"};
constexpr int min_long_pages = 21;

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void report(const QString& name, std::vector<double> ms, std::size_t hits)
{
    std::sort(ms.begin(), ms.end());
    // Padded as characters, not bytes, so that Cyrillic names line up.
    std::printf("  %s %7.1f / %7.1f / %7.1f ms  (%zu matches, %zu runs)\n", qPrintable(name.leftJustified(44)),
                ms.front(), ms[ms.size() / 2], ms.back(), hits, ms.size());
}

// The shipped document's text typed anew on A4 in 12 pt, repeated until it fills at least
// min_long_pages pages.
QString write_long_document(const QString& dir, const PdfDocument& shipped)
{
    TextIndex index(shipped);
    QString text;
    for (int p = 0; p < shipped.page_count(); ++p) text += QString::fromStdU32String(index.page(p).text) + "\n\n";
    const QString path = dir + "/long.pdf";
    for (QString body = text;; body += text) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QTextDocument document;
        QFont font("Arial");
        font.setPointSize(12);
        document.setDefaultFont(font);
        document.setPlainText(body);
        document.print(&writer);
        PdfDocument check;
        if (!check.open(path).isEmpty()) return {};
        if (check.page_count() >= min_long_pages) return path;
    }
}

void time_document(const QString& title, const QString& path, int rounds)
{
    PdfDocument doc;
    if (const QString error = doc.open(path); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    std::printf("%s: %d pages\n", qPrintable(title), doc.page_count());
    QElapsedTimer timer;
    TextIndex warm_index(doc);
    for (const char* word : words) {
        const QString query = QString::fromUtf8(word);
        std::vector<double> cold, warm;
        std::size_t hits = 0;
        for (int round = 0; round < rounds; ++round) {
            TextIndex index(doc);
            timer.start();
            hits = index.find(query).size();
            cold.push_back(timer.nsecsElapsed() / 1e6);
            warm_index.find(query);
            timer.start();
            warm_index.find(query);
            warm.push_back(timer.nsecsElapsed() / 1e6);
        }
        report("cold \"" + query + "\"", cold, hits);
        report("warm \"" + query + "\"", warm, hits);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    set_message_hook([](const ShownMessage& message) { std::fprintf(stderr, "%s\n", qPrintable(message.text)); });

    const QString shipped_path = get_resource_path({QStringLiteral("images"), QStringLiteral("theory.pdf")});
    time_document("shipped document", shipped_path, rounds);
    QTemporaryDir dir;
    PdfDocument shipped;
    if (!shipped.open(shipped_path).isEmpty()) return 1;
    const QString long_path = write_long_document(dir.path(), shipped);
    if (long_path.isEmpty()) return 1;
    time_document("the shipped text typeset longer", long_path, rounds);

    set_screen_size_override(QSize(1366, 768));
    TheoryPage page(nullptr, nullptr);
    if (!page.has_document()) return 1;
    page.resize(1297, 691);  // the narrow tier's main window
    page.show();
    settle(1500);  // shown, drawn, and the text read while idle
    std::printf("theory page at 1366 x 768: canvas %d x %d, %s\n", page.canvas()->canvas_size().width(),
                page.canvas()->canvas_size().height(), page.fit_width() ? "fit to width" : "spread");
    auto* field = page.findChild<QLineEdit*>(QStringLiteral("search_field"));
    QElapsedTimer timer;
    for (const char* word : words) {
        const QString query = QString::fromUtf8(word);
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round) {
            page.close_search();
            // From the last page, so that the match shown is on another page, drawn for it.
            page.go_to_page(page.total_pages() - 1);
            page.canvas()->viewport()->repaint();
            page.open_search();
            field->setText(query);
            timer.start();
            page.find_next();
            page.canvas()->viewport()->repaint();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        report("page \"" + query + "\" -> " + page.search_status(), ms, page.search_hits().size());
    }
    return 0;
}
