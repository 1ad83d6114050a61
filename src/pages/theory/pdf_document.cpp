// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/pdf_document.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>

#include <mupdf/fitz.h>

namespace {
// Larger renders would be a broken page box, not a page on a screen.
constexpr int max_render_side = 16384;

// Copies the message out of the context, whose buffer a later MuPDF error overwrites; take it
// before making further calls.
QString caught_message(fz_context* ctx) { return QString::fromUtf8(fz_caught_message(ctx)); }

// Where `uri` leads inside `doc`: the page (from 0, or -1) and the point in MuPDF's page space.
struct Resolved {
    int page = -1;
    float x = NAN, y = NAN;
};

// An error while resolving counts as an unresolved link, so one bad target does not stop the
// reading of an outline or a page's links.
Resolved resolve(fz_context* ctx, fz_document* doc, const char* uri)
{
    Resolved r;
    // MuPDF's fz_try is built on setjmp and longjmp. A local changed inside the block and read
    // after an error must be marked with fz_var, or its value may be lost; the same holds for each
    // fz_var below.
    fz_var(r);
    fz_try(ctx)
    {
        const fz_location location = fz_resolve_link(ctx, doc, uri, &r.x, &r.y);
        // A location is a chapter and a page within it; the viewer uses one running page number,
        // so it is converted here.
        r.page = location.page < 0 ? -1 : fz_page_number_from_location(ctx, doc, location);
    }
    fz_catch(ctx) { r.page = -1; }
    return r;
}
}  // namespace

// Owns the MuPDF context and the open document. The document is set only when the context exists
// and at least one page was counted, so the const methods test doc alone before using ctx.
struct PdfDocument::Impl {
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    int pages = 0;
    bool repaired = false;  // MuPDF warned that it rebuilt a broken file while opening it

    static void on_error(void*, const char*) {}
    static void on_warning(void* user, const char* message)
    {
        // The flag is only ever raised here; open lowers it before each file.
        if (std::strstr(message, "repair")) static_cast<Impl*>(user)->repaired = true;
    }

    // The target of `uri`, its point measured from the target page's top-left corner.
    PdfTarget target(const char* uri, const PdfDocument& owner) const
    {
        PdfTarget t;
        t.uri = QString::fromUtf8(uri ? uri : "");
        t.point = QPointF(NAN, NAN);
        // An outline entry may have no address at all; it gets an empty uri, page -1 and a NaN
        // point.
        if (!uri) return t;
        if (fz_is_external_link(ctx, uri)) {
            t.external = true;
            return t;
        }
        const Resolved r = resolve(ctx, doc, uri);
        if (r.page < 0 || r.page >= pages) return t;
        t.page = r.page;
        // page_bounds fails for a page that cannot be loaded; the origin is then (0, 0) and the
        // point stays in MuPDF's coordinates. With an origin of (10, 20) a point (110, 220)
        // becomes (100, 200), while a NaN coordinate stays NaN through the subtraction.
        const QPointF origin = owner.page_bounds(r.page).value_or(QRectF()).topLeft();
        t.point = QPointF(r.x - origin.x(), r.y - origin.y());
        return t;
    }

    // Clearing the pointer and the count makes a repeated call harmless: open calls this first,
    // and the destructor calls it again.
    void close()
    {
        if (doc) fz_drop_document(ctx, doc);
        doc = nullptr;
        pages = 0;
    }
    ~Impl()
    {
        close();
        if (ctx) {
            // Flushing may still report held-back warnings through on_warning, which writes to
            // this object, so it is done while the object exists.
            fz_flush_warnings(ctx);
            fz_drop_context(ctx);
        }
    }
};

// The context is stored in impl_ only once the document handlers are registered. After a failure
// impl_->ctx stays null, and open reports that instead of the constructor throwing.
PdfDocument::PdfDocument() : impl_(std::make_unique<Impl>())
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) return;
    fz_set_error_callback(ctx, &Impl::on_error, impl_.get());
    // The callbacks keep a raw pointer to Impl; it stays valid because Impl lives on the heap and
    // outlasts the context that it drops.
    fz_set_warning_callback(ctx, &Impl::on_warning, impl_.get());
    bool registered = true;
    fz_try(ctx) { fz_register_document_handlers(ctx); }
    fz_catch(ctx) { registered = false; }
    if (!registered) {
        fz_drop_context(ctx);
        return;
    }
    impl_->ctx = ctx;
}

// Defined here, where Impl is a complete type, as unique_ptr needs in order to delete it.
PdfDocument::~PdfDocument() = default;

QString PdfDocument::open(const QString& path)
{
    // The earlier document goes first, so a failed open leaves nothing open rather than the old
    // file.
    impl_->close();
    if (!impl_->ctx) return QStringLiteral("Библиотека MuPDF не запустилась (не хватает памяти).");

    // MuPDF would read a directory as an archive and report missing or forbidden files in
    // English; these cases are told apart here, where they are plain.
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("Файл не найден: %1").arg(path);
    if (info.isDir()) return QStringLiteral("Вместо файла найдена папка: %1").arg(path);
    // The file is opened only to test the right to read; it closes again at the end of this if
    // statement.
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return QStringLiteral("Нет прав на чтение файла: %1").arg(path);

    fz_context* ctx = impl_->ctx;
    const QByteArray native = QFile::encodeName(path);
    fz_document* doc = nullptr;
    int pages = 0;
    bool locked = false;
    fz_var(doc);
    fz_var(pages);
    fz_var(locked);
    // Reset before the file is touched, so that the flag speaks of this file alone.
    impl_->repaired = false;
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, native.constData());
        locked = fz_needs_password(ctx, doc);
        // Pages are counted only without a password; for a locked file the count stays 0, which is
        // why locked is tested before the empty case below.
        if (!locked) pages = fz_count_pages(ctx, doc);
    }
    fz_catch(ctx)
    {
        const QString reason = caught_message(ctx);
        // doc is still null when opening itself failed; MuPDF's drop functions accept null, and
        // the error paths below rely on that too.
        fz_drop_document(ctx, doc);
        return QStringLiteral("Файл повреждён или не является PDF: %1\n(%2)").arg(path, reason);
    }
    if (locked || pages <= 0) {
        fz_drop_document(ctx, doc);
        if (locked) return QStringLiteral("PDF файл защищён паролем: %1").arg(path);
        if (impl_->repaired) return QStringLiteral("PDF файл повреждён: в нём не найдено ни одной страницы.");
        return QStringLiteral("PDF файл пуст.");
    }
    // Only a fully checked document reaches impl_; each earlier return leaves it closed with a
    // count of 0.
    impl_->doc = doc;
    impl_->pages = pages;
    return {};
}

bool PdfDocument::is_open() const { return impl_->doc != nullptr; }

int PdfDocument::page_count() const { return impl_->pages; }

std::optional<QSizeF> PdfDocument::page_size(int index) const
{
    const std::optional<QRectF> bounds = page_bounds(index);
    if (!bounds) return std::nullopt;
    return bounds->size();
}

QImage PdfDocument::render_page(int index, double zoom, QString* error) const
{
    auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return QImage();
    };
    if (!impl_->doc || index < 0 || index >= impl_->pages)
        return fail(QStringLiteral("нет страницы %1").arg(index + 1));
    // Infinite and NaN zooms are refused here, before they reach the size computation.
    if (!std::isfinite(zoom) || zoom <= 0) return fail(QStringLiteral("неверный масштаб"));

    fz_context* ctx = impl_->ctx;
    const float z = float(zoom);
    fz_page* page = nullptr;
    fz_irect bbox{};
    fz_var(page);
    fz_var(bbox);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, impl_->doc, index);
        // The scaled bounds are rounded to whole pixels: a page of 595 x 842 points at zoom 2
        // gives 1190 x 1684.
        bbox = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, page), fz_scale(z, z)));
    }
    fz_catch(ctx)
    {
        const QString reason = caught_message(ctx);
        fz_drop_page(ctx, page);
        return fail(reason);
    }
    const int w = bbox.x1 - bbox.x0, h = bbox.y1 - bbox.y0;
    // Checked before the image is allocated, so a huge page box costs no memory.
    if (w <= 0 || h <= 0 || w > max_render_side || h > max_render_side) {
        fz_drop_page(ctx, page);
        return fail(QStringLiteral("размер страницы вне допустимых пределов"));
    }

    // MuPDF draws straight into the image. Qt pads each RGB888 row to 4 bytes while MuPDF's own
    // pixmaps are packed, so the image's row stride is handed over explicitly.
    QImage image(w, h, QImage::Format_RGB888);
    if (image.isNull()) {
        fz_drop_page(ctx, page);
        return fail(QStringLiteral("не хватает памяти"));
    }
    unsigned char* bits = image.bits();
    // For w = 5 a row holds 15 bytes of colour but takes 16 in the image, so the stride is 16.
    const int stride = int(image.bytesPerLine());
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    bool ok = true;
    fz_var(pix);
    fz_var(dev);
    fz_var(ok);
    fz_try(ctx)
    {
        // The pixmap borrows the image's memory and does not free it, so the image must outlive
        // the pixmap.
        pix = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), w, h, nullptr, 0, stride, bits);
        // A new QImage holds undefined pixels, and a page paints only its own marks; this supplies
        // the white paper.
        fz_clear_pixmap_with_value(ctx, pix, 255);
        // Scales first, then moves the box's corner to the image's (0, 0). At zoom 2 a page
        // starting at x = 10 has bbox.x0 = 20, so its left edge lands on 20 - 20 = 0.
        const fz_matrix ctm = fz_concat(fz_scale(z, z), fz_translate(-bbox.x0, -bbox.y0));
        dev = fz_new_draw_device(ctx, ctm, pix);
        fz_run_page(ctx, page, dev, fz_identity, nullptr);
        // Closing finishes any pending drawing and may raise an error itself, so it belongs inside
        // the try block.
        fz_close_device(ctx, dev);
    }
    // Runs after success and failure alike; dev or pix may still be null here.
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) { ok = false; }
    if (!ok) return fail(caught_message(ctx));
    return image;
}

std::optional<QRectF> PdfDocument::page_bounds(int index) const
{
    if (!impl_->doc || index < 0 || index >= impl_->pages) return std::nullopt;
    fz_context* ctx = impl_->ctx;
    fz_page* page = nullptr;
    fz_rect bounds{};
    bool ok = true;
    fz_var(page);
    fz_var(bounds);
    fz_var(ok);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, impl_->doc, index);
        bounds = fz_bound_page(ctx, page);
    }
    fz_always(ctx) { fz_drop_page(ctx, page); }
    fz_catch(ctx) { ok = false; }
    const double w = bounds.x1 - bounds.x0, h = bounds.y1 - bounds.y0;
    // Written as !(w > 0) so that a NaN size is refused along with zero and negative ones.
    if (!ok || !(w > 0) || !(h > 0)) return std::nullopt;
    return QRectF(bounds.x0, bounds.y0, w, h);
}

std::vector<PdfOutlineEntry> PdfDocument::outline() const
{
    std::vector<PdfOutlineEntry> entries;
    if (!impl_->doc) return entries;
    fz_context* ctx = impl_->ctx;
    fz_outline* root = nullptr;
    fz_var(root);
    fz_try(ctx) { root = fz_load_outline(ctx, impl_->doc); }
    fz_catch(ctx) { root = nullptr; }
    // Depth first, without recursion: a damaged outline may nest deeply.
    std::vector<std::pair<fz_outline*, int>> stack;
    if (root) stack.emplace_back(root, 0);
    while (!stack.empty()) {
        // Copied out of the stack because the entry is popped and new ones are pushed while item
        // and depth are still in use.
        auto [item, depth] = stack.back();
        stack.pop_back();
        // The sibling is pushed before the child, so the child is popped first. An entry A with
        // child A1 and sibling B comes out as A (0), A1 (1), B (0).
        if (item->next) stack.emplace_back(item->next, depth);
        if (item->down) stack.emplace_back(item->down, depth + 1);
        PdfOutlineEntry entry;
        entry.title = QString::fromUtf8(item->title ? item->title : "").simplified();
        entry.depth = depth;
        entry.target = impl_->target(item->uri, *this);
        entries.push_back(std::move(entry));
    }
    // The stack holds pointers into this tree, so it can be dropped only after the loop.
    fz_drop_outline(ctx, root);
    return entries;
}

std::vector<PdfLink> PdfDocument::links(int index) const
{
    std::vector<PdfLink> result;
    if (!impl_->doc || index < 0 || index >= impl_->pages) return result;
    fz_context* ctx = impl_->ctx;
    fz_page* page = nullptr;
    fz_link* head = nullptr;
    fz_rect bounds{};
    fz_var(page);
    fz_var(head);
    fz_var(bounds);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, impl_->doc, index);
        bounds = fz_bound_page(ctx, page);
        head = fz_load_links(ctx, page);
    }
    // The page may have loaded before the failure; the loop is then skipped and the drops below
    // still release it.
    fz_catch(ctx) { head = nullptr; }
    for (fz_link* link = head; link; link = link->next) {
        // An empty rectangle gives nothing to click.
        if (fz_is_empty_rect(link->rect)) continue;
        PdfLink out;
        // Moved by the page's origin, to match the points that Impl::target returns.
        out.area = QRectF(link->rect.x0 - bounds.x0, link->rect.y0 - bounds.y0, link->rect.x1 - link->rect.x0,
                          link->rect.y1 - link->rect.y0);
        out.target = impl_->target(link->uri, *this);
        result.push_back(std::move(out));
    }
    fz_drop_link(ctx, head);
    fz_drop_page(ctx, page);
    return result;
}

PdfPageText PdfDocument::page_text(int index, QString* error) const
{
    PdfPageText result;
    if (!impl_->doc || index < 0 || index >= impl_->pages) {
        if (error) *error = QStringLiteral("нет страницы %1").arg(index + 1);
        return result;
    }
    fz_context* ctx = impl_->ctx;
    fz_page* page = nullptr;
    fz_stext_page* text = nullptr;
    fz_rect bounds{};
    fz_var(page);
    fz_var(text);
    fz_var(bounds);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, impl_->doc, index);
        bounds = fz_bound_page(ctx, page);
        text = fz_new_stext_page_from_page(ctx, page, nullptr);
    }
    fz_catch(ctx)
    {
        if (error) *error = caught_message(ctx);
        fz_drop_page(ctx, page);
        return result;
    }
    int line_number = 0;
    // Text, boxes, lines and sizes are parallel: index i means the same character in all four, so
    // they must grow and shrink together.
    auto add = [&](char32_t c, QRectF box, double size) {
        result.text.push_back(c);
        result.boxes.push_back(box);
        result.lines.push_back(line_number);
        result.sizes.push_back(size);
    };
    // A word hyphenated at a line's end (a letter, then a hyphen) is joined again without the
    // hyphen when the next line goes on with a letter, as it is read, so that search finds it.
    // Done here rather than by MuPDF's own option, which leaks the line's font in this version.
    const auto ends_hyphenated = [&] {
        const std::size_t n = result.text.size();
        if (n < 2 || !QChar::isLetter(result.text[n - 2])) return false;
        const char32_t last = result.text[n - 1];
        return last == U'-' || last == U'\u00AD' || last == U'\u2010';
    };
    for (fz_stext_block* block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            if (!line->first_char) continue;
            // "сло-" followed by "во" becomes "слово": the hyphen leaves all four vectors and no
            // space is added. The two halves keep their own line numbers, so a match across them
            // can still be told apart by line.
            if (ends_hyphenated() && QChar::isLetter(char32_t(line->first_char->c))) {
                result.text.pop_back();
                result.boxes.pop_back();
                result.lines.pop_back();
                result.sizes.pop_back();
            } else if (!result.text.empty()) {
                // line_number has already moved on, so the joining space counts as part of the
                // line that it precedes.
                add(U' ', QRectF(), 0.0);
            }
            for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                const fz_rect r = fz_rect_from_quad(ch->quad);
                add(char32_t(ch->c), QRectF(r.x0 - bounds.x0, r.y0 - bounds.y0, r.x1 - r.x0, r.y1 - r.y0), ch->size);
            }
            // Lines without characters were skipped above and take no number.
            ++line_number;
        }
    }
    fz_drop_stext_page(ctx, text);
    fz_drop_page(ctx, page);
    return result;
}
