#include "pages/theory/theory_page.h"

#include "pages/theory/pdf_document.h"
#include "pages/theory/spread_canvas.h"
#include "pages/theory/spread_layout.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/page_controller.h"
#include "ui/resource_path.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Long enough to swallow a burst of resize events from a dragged window edge, short enough not
// to be noticed.
constexpr int redraw_delay_ms = 15;
}  // namespace

TheoryPage::TheoryPage(QWidget* parent, PageController* controller) : QFrame(parent), controller(controller)
{
    pdf_path = get_resource_path({QStringLiteral("images"), QStringLiteral("theory.pdf")});
    auto document = std::make_unique<PdfDocument>();
    const QString error = document->open(pdf_path);
    if (!error.isEmpty()) {
        setup_error(error);
        return;
    }
    doc = std::move(document);
    total_pages = doc->page_count();
    setup_viewer();
    show_page(current_page_num);
    update_nav_buttons();
}

TheoryPage::~TheoryPage() = default;

void TheoryPage::setup_error(const QString& error)
{
    show_message(this, MessageKind::ERROR, QStringLiteral("Ошибка PDF"),
                 QStringLiteral("Не удалось открыть PDF файл:\n%1").arg(error));
    auto* layout = new QVBoxLayout(this);
    error_label = new QLabel(QStringLiteral("Ошибка загрузки PDF:\n%1").arg(error), this);
    error_label->setFont(arial(14));
    error_label->setStyleSheet(QStringLiteral("color: red;"));
    error_label->setAlignment(Qt::AlignCenter);
    error_label->setWordWrap(true);
    // Without a way back the user could only leave by closing the program, losing a running walk.
    auto* back_btn = new QPushButton(QStringLiteral("🔙 Назад в меню"), this);
    back_btn->setFont(small_font());
    connect(back_btn, &QPushButton::clicked, this, &TheoryPage::return_to_menu);
    // The label's centre is the page's centre: equal stretches above and below, and above the
    // label an empty space as tall as the button and its gap below it.
    layout->addStretch(1);
    layout->addSpacing(back_btn->sizeHint().height() + layout->spacing());
    layout->addWidget(error_label, 0, Qt::AlignCenter);
    layout->addWidget(back_btn, 0, Qt::AlignCenter);
    layout->addStretch(1);
    setup_keys(back_btn);
}

void TheoryPage::setup_viewer()
{
    const QFont font = small_font();

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QFrame(this);
    page_layout->addWidget(outer);
    auto* outer_layout = new QVBoxLayout(outer);
    outer_layout->setContentsMargins(5, 5, 5, 5);
    outer_layout->setSpacing(0);

    auto* bar = new QFrame(outer);
    auto* bar_layout = new QHBoxLayout(bar);
    bar_layout->setContentsMargins(5, 5, 5, 5);
    bar_layout->setSpacing(0);
    outer_layout->addWidget(bar);

    prev_btn = new QPushButton(QStringLiteral("◀ Предыдущие 2"), bar);
    next_btn = new QPushButton(QStringLiteral("Следующие 2 ▶"), bar);
    page_label = new QLabel(bar);
    update_page_label();
    auto* back_btn = new QPushButton(QStringLiteral("🔙 Назад в меню"), bar);
    for (QWidget* w : {static_cast<QWidget*>(prev_btn), static_cast<QWidget*>(next_btn),
                       static_cast<QWidget*>(page_label), static_cast<QWidget*>(back_btn)})
        w->setFont(font);

    bar_layout->addWidget(prev_btn);
    bar_layout->addSpacing(20);
    bar_layout->addWidget(page_label);
    bar_layout->addSpacing(20);
    bar_layout->addStretch(1);
    bar_layout->addWidget(back_btn);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(next_btn);

    connect(prev_btn, &QPushButton::clicked, this, &TheoryPage::prev_page);
    connect(next_btn, &QPushButton::clicked, this, &TheoryPage::next_page);
    connect(back_btn, &QPushButton::clicked, this, &TheoryPage::return_to_menu);
    setup_keys(back_btn);

    canvas = new SpreadCanvas(outer);
    outer_layout->addWidget(canvas, 1);

    redraw_timer_ = new QTimer(this);
    redraw_timer_->setSingleShot(true);
    redraw_timer_->setInterval(redraw_delay_ms);
    connect(redraw_timer_, &QTimer::timeout, this, &TheoryPage::on_canvas_configure);
    connect(canvas, &SpreadCanvas::size_changed, redraw_timer_, qOverload<>(&QTimer::start));

    connect(canvas, &SpreadCanvas::zoom_requested, this, &TheoryPage::zoom_by_steps);
    canvas->setToolTip(QStringLiteral("Масштаб: Ctrl + колесо мыши, Ctrl+= и Ctrl+-; Ctrl+0 — по размеру окна"));
}

void TheoryPage::show_page(int p)
{
    if (!doc || p < 0 || p >= total_pages || !canvas) return;
    const QSize size = canvas->canvas_size();
    if (size.width() <= 1 || size.height() <= 1) return;

    canvas->clear();
    page_image_tk = QPixmap();
    page_image_tk2 = QPixmap();

    const std::optional<QSizeF> left_points = doc->page_size(p);
    std::optional<QSizeF> right_points;
    const bool has_right = p + 1 < total_pages;
    if (has_right) right_points = doc->page_size(p + 1).value_or(QSizeF());
    // A zoomed spread is the fitted spread magnified about the canvas's origin, rendered afresh at
    // its own size, so that it stays sharp.
    const SpreadLayout fit = layout_spread(size, left_points.value_or(QSizeF()), right_points);
    if (!fit.drawable()) return;
    const SpreadLayout layout = magnified(fit, zoom_percent / 100.0);
    ++spreads_drawn;

    // Rendered at the screen's device pixels and shown at the layout's logical size, so that a
    // screen scaled x2 gets twice the pixels instead of a stretched picture.
    const double ratio = canvas->devicePixelRatioF();
    // A page that cannot be loaded or drawn leaves a short note in its place; the other page and
    // the navigation go on working.
    std::vector<PlacedImage> placed;
    auto draw = [&](int index, double zoom, QPoint centre, QPixmap& slot) {
        QImage image = zoom > 0.0 ? doc->render_page(index, zoom * ratio) : QImage();
        if (image.isNull()) {
            canvas->add_note(QStringLiteral("Страницу %1 не удалось показать").arg(index + 1), centre);
            return;
        }
        image.setDevicePixelRatio(ratio);
        slot = QPixmap::fromImage(std::move(image));
        canvas->add_image(slot, centre);
        placed.push_back({centre, logical_size(slot)});
    };
    draw(p, layout.left_zoom, layout.left_centre, page_image_tk);
    if (has_right) draw(p + 1, layout.right_zoom, layout.right_centre, page_image_tk2);
    canvas->set_scroll_region(scroll_region(placed));
}

void TheoryPage::next_page()
{
    const int c = current_page_num, n = total_pages;
    if (c < n - 2)
        go_to(c + 2);
    else if (c == n - 2)
        go_to(c + 1);
}

void TheoryPage::prev_page()
{
    const int c = current_page_num;
    if (c >= 2)
        go_to(c - 2);
    else if (c == 1)
        go_to(0);
}

void TheoryPage::first_spread()
{
    if (total_pages > 0 && current_page_num != 0) go_to(0);
}

void TheoryPage::last_spread()
{
    const int last = total_pages % 2 == 0 ? total_pages - 2 : total_pages - 1;
    if (last >= 0 && current_page_num != last) go_to(last);
}

void TheoryPage::go_to(int p)
{
    current_page_num = p;
    show_page(current_page_num);
    update_page_label();
    update_nav_buttons();
    scroll_to_top();
}

void TheoryPage::setup_keys(QPushButton* back_btn)
{
    const auto keys = [](std::initializer_list<QKeyCombination> list) {
        QList<QKeySequence> sequences;
        for (QKeyCombination key : list) sequences.append(QKeySequence(key));
        return sequences;
    };
    install_page_shortcuts(this, {
        {keys({Qt::Key_Right, Qt::Key_PageDown}), QStringLiteral("→ / PageDown"), next_btn, [this] { next_page(); }},
        {keys({Qt::Key_Left, Qt::Key_PageUp}), QStringLiteral("← / PageUp"), prev_btn, [this] { prev_page(); }},
        {keys({Qt::Key_Home}), QString(), nullptr, [this] { first_spread(); }},
        {keys({Qt::Key_End}), QString(), nullptr, [this] { last_spread(); }},
        {keys({Qt::Key_Escape}), QStringLiteral("Esc"), back_btn, [this] { return_to_menu(); }},
        {keys({Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::Key_Plus}), QString(), nullptr, [this] { zoom_in(); }},
        {keys({Qt::CTRL | Qt::Key_Minus}), QString(), nullptr, [this] { zoom_out(); }},
        {keys({Qt::CTRL | Qt::Key_0}), QString(), nullptr, [this] { reset_zoom(); }},
    });
}

void TheoryPage::update_page_label()
{
    if (!page_label) return;
    const int c = current_page_num, n = total_pages;
    if (c + 1 < n)
        page_label->setText(QStringLiteral("Стр. %1 - %2 из %3").arg(c + 1).arg(c + 2).arg(n));
    else
        page_label->setText(QStringLiteral("Стр. %1 из %2").arg(c + 1).arg(n));
}

void TheoryPage::update_nav_buttons()
{
    if (!prev_btn || !next_btn) return;
    prev_btn->setEnabled(current_page_num > 0);
    next_btn->setEnabled(current_page_num < total_pages - 1);
}

void TheoryPage::on_canvas_configure()
{
    if (!canvas) return;
    const QSize size = canvas->canvas_size();
    if (size.width() > 1 && size.height() > 1) show_page(current_page_num);
}

void TheoryPage::return_to_menu()
{
    if (controller) controller->show_page(QStringLiteral("StartPage"));
}

void TheoryPage::scroll_to_top()
{
    // A new spread is read from its top; the horizontal place, one page or the other, stays.
    if (canvas) canvas->scroll_to(QPoint(canvas->scroll_position().x(), canvas->verticalScrollBar()->minimum()));
}

void TheoryPage::set_zoom(int percent, QPoint anchor)
{
    percent = std::clamp(percent, min_zoom_percent, max_zoom_percent);
    if (percent == zoom_percent || !canvas) return;
    // The spread grows about the canvas's origin in proportion to the zoom, so the point under the
    // anchor moves to its old place times the ratio.
    const double ratio = double(percent) / zoom_percent;
    const QPointF under_anchor = QPointF(canvas->scroll_position() + anchor) * ratio;
    zoom_percent = percent;
    show_page(current_page_num);
    canvas->scroll_to((under_anchor - QPointF(anchor)).toPoint());
}

void TheoryPage::zoom_by_steps(int steps, QPoint anchor)
{
    set_zoom(zoom_percent + steps * zoom_step_percent, anchor);
}

void TheoryPage::zoom_in() { zoom_by_steps(1, canvas_centre()); }
void TheoryPage::zoom_out() { zoom_by_steps(-1, canvas_centre()); }
void TheoryPage::reset_zoom() { set_zoom(min_zoom_percent, canvas_centre()); }

QPoint TheoryPage::canvas_centre() const
{
    return canvas ? canvas->viewport()->rect().center() : QPoint();
}
