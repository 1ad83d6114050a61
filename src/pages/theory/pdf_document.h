// A PDF document opened with MuPDF, reduced to what the theory viewer needs: open, count pages,
// read a page's bounds and render a page into a QImage. MuPDF stays inside the .cpp.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();  // drops the document before MuPDF's context
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Opens the file at `path`, closing any document opened before. Returns an empty string on
    // success, otherwise the reason in Russian for the user; the document is then closed.
    // A document without pages is refused: "PDF файл пуст." (or a "damaged" text when MuPDF had
    // to repair the file, since a cut-off PDF usually repairs to zero pages). Never throws;
    // MuPDF's own error and warning lines never reach stderr.
    QString open(const QString& path);

    bool is_open() const;
    int page_count() const;  // >= 1 while open, 0 otherwise

    // Bounds of page `index` (from 0) in points (1/72 inch); nullopt when the page cannot be
    // loaded or has no area.
    std::optional<QSizeF> page_size(int index) const;

    // Page `index` at `zoom` pixels per point, on white, without alpha; a null image when the page
    // cannot be loaded or drawn, with MuPDF's reason in `*error` when given.
    QImage render_page(int index, double zoom, QString* error = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
