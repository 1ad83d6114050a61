#include "pages/theory/pdf_document.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>

#include <mupdf/fitz.h>

namespace {
// Larger renders would be a broken page box, not a page on a screen.
constexpr int max_render_side = 16384;

QString caught_message(fz_context* ctx) { return QString::fromUtf8(fz_caught_message(ctx)); }
}  // namespace

struct PdfDocument::Impl {
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    int pages = 0;
    bool repaired = false;  // MuPDF warned that it rebuilt a broken file while opening it

    static void on_error(void*, const char*) {}
    static void on_warning(void* user, const char* message)
    {
        if (std::strstr(message, "repair")) static_cast<Impl*>(user)->repaired = true;
    }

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
            fz_flush_warnings(ctx);
            fz_drop_context(ctx);
        }
    }
};

PdfDocument::PdfDocument() : impl_(std::make_unique<Impl>())
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) return;
    fz_set_error_callback(ctx, &Impl::on_error, impl_.get());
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

PdfDocument::~PdfDocument() = default;

QString PdfDocument::open(const QString& path)
{
    impl_->close();
    if (!impl_->ctx) return QStringLiteral("Библиотека MuPDF не запустилась (не хватает памяти).");

    // MuPDF would read a directory as an archive and report missing or forbidden files in
    // English; these cases are told apart here, where they are plain.
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("Файл не найден: %1").arg(path);
    if (info.isDir()) return QStringLiteral("Вместо файла найдена папка: %1").arg(path);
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
    impl_->repaired = false;
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, native.constData());
        locked = fz_needs_password(ctx, doc);
        if (!locked) pages = fz_count_pages(ctx, doc);
    }
    fz_catch(ctx)
    {
        const QString reason = caught_message(ctx);
        fz_drop_document(ctx, doc);
        return QStringLiteral("Файл повреждён или не является PDF: %1\n(%2)").arg(path, reason);
    }
    if (locked || pages <= 0) {
        fz_drop_document(ctx, doc);
        if (locked) return QStringLiteral("PDF файл защищён паролем: %1").arg(path);
        if (impl_->repaired)
            return QStringLiteral("PDF файл повреждён: в нём не найдено ни одной страницы.");
        return QStringLiteral("PDF файл пуст.");
    }
    impl_->doc = doc;
    impl_->pages = pages;
    return {};
}

bool PdfDocument::is_open() const { return impl_->doc != nullptr; }

int PdfDocument::page_count() const { return impl_->pages; }

std::optional<QSizeF> PdfDocument::page_size(int index) const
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
    if (!ok || !(w > 0) || !(h > 0)) return std::nullopt;
    return QSizeF(w, h);
}

QImage PdfDocument::render_page(int index, double zoom, QString* error) const
{
    auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return QImage();
    };
    if (!impl_->doc || index < 0 || index >= impl_->pages)
        return fail(QStringLiteral("нет страницы %1").arg(index + 1));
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
        bbox = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, page), fz_scale(z, z)));
    }
    fz_catch(ctx)
    {
        const QString reason = caught_message(ctx);
        fz_drop_page(ctx, page);
        return fail(reason);
    }
    const int w = bbox.x1 - bbox.x0, h = bbox.y1 - bbox.y0;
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
    const int stride = int(image.bytesPerLine());
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    bool ok = true;
    fz_var(pix);
    fz_var(dev);
    fz_var(ok);
    fz_try(ctx)
    {
        pix = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), w, h, nullptr, 0, stride, bits);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        const fz_matrix ctm = fz_concat(fz_scale(z, z), fz_translate(-bbox.x0, -bbox.y0));
        dev = fz_new_draw_device(ctx, ctm, pix);
        fz_run_page(ctx, page, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);
    }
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
