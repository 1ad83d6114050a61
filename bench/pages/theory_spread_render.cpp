// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Time to render one spread of the shipped theory document at the medium tier's canvas size
// (about 1700 x 850 pixels), as the theory page does on every resize and page step: two page
// renders and their conversion into displayable pixmaps. Goal: under 60 ms per spread.
#include "pages/theory/pdf_document.h"
#include "pages/theory/spread_layout.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {
QString shipped_pdf() { return QStringLiteral(SKITALIYA_SOURCE_DIR "/images/theory.pdf"); }

void render_spread(benchmark::State& state)
{
    PdfDocument doc;
    if (const QString error = doc.open(shipped_pdf()); !error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const QSize canvas(1700, 850);
    int left = 0;
    for (auto _ : state) {
        const SpreadLayout layout = layout_spread(canvas, *doc.page_size(left), doc.page_size(left + 1));
        const QPixmap left_image = QPixmap::fromImage(doc.render_page(left, layout.left_zoom));
        const QPixmap right_image = QPixmap::fromImage(doc.render_page(left + 1, layout.right_zoom));
        benchmark::DoNotOptimize(left_image.cacheKey() + right_image.cacheKey());
        left = (left + 2) % (doc.page_count() - 1);  // every spread in turn, text and figures alike
    }
}
BENCHMARK(render_spread)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
