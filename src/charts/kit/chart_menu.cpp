// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/kit/chart_menu.h"

#include "charts/kit/point_scale.h"
#include "ui/dialogs.h"
#include "ui/streamed_file.h"
#include "walk/files/byte_sink.h"
#include "walk/files/csv_writer.h"

#include <qcustomplot.h>

#include <algorithm>

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

const QString ChartMenu::save_picture_text = QStringLiteral("Сохранить изображение…");
const QString ChartMenu::save_as_shown_text = QStringLiteral("Сохранить изображение как на экране…");
const QString ChartMenu::copy_picture_text = QStringLiteral("Копировать изображение");
const QString ChartMenu::save_data_text = QStringLiteral("Сохранить данные (CSV)…");

namespace {

// An XMP packet with the document's title and description (Dublin Core), for the PDF's
// metadata stream; the texts XML-escaped.
QByteArray xmp_packet(const QString& title, const QString& description)
{
    const auto alt = [](const QString& text) {
        return QStringLiteral("<rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>")
            .arg(text.toHtmlEscaped());
    };
    return QStringLiteral(
               "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>%1</dc:title>"
               "<dc:description>%2</dc:description></rdf:Description></rdf:RDF></x:xmpmeta>"
               "<?xpacket end=\"w\"?>")
        .arg(alt(title), alt(description))
        .toUtf8();
}

// A saved or copied picture has this many pixels per pixel of the chart on the screen.
constexpr double picture_scale = 2.0;
// The resolution a PDF page is drawn at, dots per inch.
constexpr int pdf_dpi = 300;

// Paints `chart` at its own size in pixels into `painter`, whose transform maps that size onto
// the target. A figure of the plotting library is drawn afresh (vectors stay vectors, texts and
// lines are sharp at any scale); any other widget paints itself through render().
void paint_chart(QWidget* chart, QCPPainter& painter, bool vector)
{
    if (auto* plot = qobject_cast<QCustomPlot*>(chart)) {
        painter.setMode(QCPPainter::pmNonCosmetic);
        if (vector) painter.setMode(QCPPainter::pmVectorized);
        plot->toPainter(&painter, chart->width(), chart->height());
        return;
    }
    chart->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

// Draws a chart at the normal look for as long as it lives (a picture being painted), then as
// before; nothing changes for the other look or for a widget without a display scale.
class LookFor {
public:
    LookFor(QWidget* chart, ChartMenu::Look look) : chart_(chart), scaled_(dynamic_cast<PointScale*>(chart))
    {
        if (!scaled_ || look == ChartMenu::Look::AS_SHOWN || scaled_->display_scale() == normal_scale) {
            scaled_ = nullptr;
            return;
        }
        shown_ = scaled_->display_scale();
        scaled_->set_display_scale(normal_scale);
    }
    ~LookFor()
    {
        if (!scaled_) return;
        scaled_->set_display_scale(shown_);
        // The figure laid itself out for the picture: the screen gets its own layout back.
        if (auto* plot = qobject_cast<QCustomPlot*>(chart_)) plot->replot(QCustomPlot::rpQueuedReplot);
        chart_->update();
    }
    LookFor(const LookFor&) = delete;
    LookFor& operator=(const LookFor&) = delete;

private:
    QWidget* chart_;
    PointScale* scaled_;
    DisplayScale shown_;
};

}  // namespace

ChartMenu::ChartMenu(QWidget* chart, ChartExport data)
    : QObject(chart), chart_(chart), data_(std::move(data)), menu_(new QMenu(chart))
{
    connect(menu_->addAction(save_picture_text), &QAction::triggered, this, [this] { save_picture(); });
    connect(menu_->addAction(copy_picture_text), &QAction::triggered, this, &ChartMenu::copy_picture);
    connect(menu_->addAction(save_data_text), &QAction::triggered, this, &ChartMenu::save_data);
    // Last, and only while the projector mode enlarges the chart: the other three keep their places.
    QAction* as_shown = menu_->addAction(save_as_shown_text);
    as_shown->setVisible(false);
    connect(as_shown, &QAction::triggered, this, [this] { save_picture(Look::AS_SHOWN); });
    connect(menu_, &QMenu::aboutToShow, this, [this, as_shown] {
        const auto* scaled = dynamic_cast<const PointScale*>(chart_);
        as_shown->setVisible(scaled && scaled->display_scale() != normal_scale);
        const bool allowed = !data_.refusal || data_.refusal().isEmpty();
        for (QAction* action : menu_->actions()) action->setEnabled(allowed);
    });
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(chart_->mapToGlobal(at)); });
}

QString ChartMenu::picture_description() const
{
    return data_.describe ? QString::fromStdString(data_.describe()) : QString();
}

QImage ChartMenu::picture(double scale, Look look) const
{
    const LookFor drawn(chart_, look);
    QImage image(chart_->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paint_chart(chart_, painter, false);
    painter.end();
    return image;
}

QString ChartMenu::write_pdf(QIODevice& device, Look look) const
{
    const LookFor drawn(chart_, look);
    QPdfWriter writer(&device);
    writer.setCreator(QGuiApplication::applicationDisplayName());
    writer.setTitle(data_.file_stem);
    if (const QString description = picture_description(); !description.isEmpty())
        writer.setDocumentXmpMetadata(xmp_packet(data_.file_stem, description));
    // One page of the chart's size at the screen's resolution, without margins: a pixel of the
    // chart is a pixel of the page, so texts sized in points come out as on the screen. The page
    // is drawn at pdf_dpi: the lines' rasters at that resolution, embedded without loss.
    const int dpi = chart_->logicalDpiX();
    // A widget outside the plotting library (the 3D view) renders itself at the screen's scale.
    writer.setResolution(qobject_cast<QCustomPlot*>(chart_) ? std::max(pdf_dpi, dpi) : dpi);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(chart_->size()) * 72.0 / dpi, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QCPPainter painter;
    if (!painter.begin(&writer)) return QStringLiteral("не удалось начать запись PDF");
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setWindow(chart_->rect());
    paint_chart(chart_, painter, true);
    painter.end();
    return {};
}

bool ChartMenu::refused() const
{
    const QString reason = data_.refusal ? data_.refusal() : QString();
    if (reason.isEmpty()) return false;
    show_message(chart_->window(), MessageKind::INFORMATION, QStringLiteral("Сохранение"), reason);
    return true;
}

void ChartMenu::save_picture(Look look)
{
    if (refused()) return;
    const QString path = ask_save_file_name(chart_, {QStringLiteral("png"),
                                                     {QStringLiteral("PNG (*.png)"), QStringLiteral("PDF (*.pdf)")},
                                                     data_.file_stem + QStringLiteral(".png")});
    if (path.isEmpty()) return;
    // A picture is bounded by the chart's size (the long series are rasters even in the PDF), so
    // it is encoded in memory and then written in one piece.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QString reason;
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        reason = write_pdf(encoded, look);
    } else {
        QImageWriter writer(&encoded, "png");
        if (const QString description = picture_description(); !description.isEmpty())
            writer.setText(QStringLiteral("Description"), description);
        if (!writer.write(picture(picture_scale * chart_->devicePixelRatioF(), look))) reason = writer.errorString();
    }
    if (reason.isEmpty())
        reason = write_file_streamed(path, [&encoded](const ByteSink& sink) {
            return sink(std::string_view(encoded.data().constData(), std::size_t(encoded.data().size())));
        });
    if (!reason.isEmpty()) report_failure(reason);
}

void ChartMenu::copy_picture()
{
    if (refused()) return;
    // The same pixels as the saved picture.
    QImage image = picture(picture_scale * chart_->devicePixelRatioF());
    image.setDevicePixelRatio(picture_scale * chart_->devicePixelRatioF());
    QGuiApplication::clipboard()->setImage(image);
}

void ChartMenu::save_data()
{
    if (refused()) return;
    if (data_.save_data) {
        data_.save_data();
        return;
    }
    if (!data_.write_csv) return;
    const QString path = ask_save_file_name(chart_, {QStringLiteral("csv"),
                                                     {QStringLiteral("CSV (*.csv)")},
                                                     data_.file_stem + QStringLiteral(".csv")});
    if (path.isEmpty()) return;
    const QString reason = write_file_streamed(path, [this](const ByteSink& sink) {
        CsvWriter csv(sink);
        data_.write_csv(csv);
        return csv.finish();
    });
    if (!reason.isEmpty()) report_failure(reason);
}

void ChartMenu::report_failure(const QString& reason) const
{
    show_message(chart_->window(), MessageKind::ERROR, QStringLiteral("Ошибка сохранения"),
                 QStringLiteral("Не удалось сохранить файл:\n") + reason);
}

ChartMenu* install_chart_menu(QWidget* chart, ChartExport data) { return new ChartMenu(chart, std::move(data)); }

ChartMenu* chart_menu_of(const QWidget* chart)
{
    return chart->findChild<ChartMenu*>(QString(), Qt::FindDirectChildrenOnly);
}
