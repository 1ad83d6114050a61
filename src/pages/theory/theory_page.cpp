#include "pages/theory/theory_page.h"

#include "pages/theory/reader_rules.h"
#include "pages/theory/spread_canvas.h"
#include "pages/theory/spread_layout.h"
#include "ui/browser.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/page_controller.h"
#include "ui/resource_path.h"
#include "ui/screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
// Long enough to swallow a burst of resize events from a dragged window edge, short enough not
// to be noticed.
constexpr int redraw_delay_ms = 15;
// Arrow keys scroll by this many pixels.
constexpr int key_scroll_step = 60;
// The match shown, and the others on the pages drawn.
const QColor current_match_colour(255, 160, 40);
const QColor other_match_colour(255, 236, 110);

// Lets a field or list keep keys that the page binds (the widget gets them instead of the page's
// shortcut) and handles its own key presses before the widget does.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, QList<int> kept, std::function<bool(QKeyEvent*)> on_press)
        : QObject(parent), kept_(std::move(kept)), on_press_(std::move(on_press))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride &&
            kept_.contains(static_cast<QKeyEvent*>(event)->key())) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && on_press_) return on_press_(static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    QList<int> kept_;
    std::function<bool(QKeyEvent*)> on_press_;
};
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
    text_ = std::make_unique<TextIndex>(*doc);
    links_.resize(std::size_t(total_pages));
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
    QWidget* page_box = setup_page_field(bar);
    update_page_label();
    auto* back_btn = new QPushButton(QStringLiteral("🔙 Назад в меню"), bar);
    zoom_label_ = new QLabel(bar);
    zoom_label_->setObjectName(QStringLiteral("zoom_label"));
    fit_width_btn_ = new QPushButton(bar);
    fit_width_btn_->setObjectName(QStringLiteral("fit_width_btn"));
    fit_width_btn_->setCheckable(true);
    contents_btn_ = new QPushButton(bar);
    contents_btn_->setObjectName(QStringLiteral("contents_btn"));
    contents_btn_->setCheckable(true);
    search_btn_ = new QPushButton(bar);
    search_btn_->setObjectName(QStringLiteral("search_btn"));
    for (QWidget* w : {static_cast<QWidget*>(prev_btn), static_cast<QWidget*>(next_btn),
                       static_cast<QWidget*>(back_btn), static_cast<QWidget*>(zoom_label_),
                       static_cast<QWidget*>(fit_width_btn_), static_cast<QWidget*>(contents_btn_),
                       static_cast<QWidget*>(search_btn_)})
        w->setFont(font);

    // The bar never holds the window wider than the user makes it: below its natural width the
    // reading buttons keep only their signs (update_bar_texts), and below that it is cut off at
    // the right rather than stop the window.
    bar_layout->setSizeConstraint(QLayout::SetNoConstraint);
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar_layout->addWidget(prev_btn);
    bar_layout->addSpacing(20);
    bar_layout->addWidget(page_box);
    bar_layout->addSpacing(20);
    bar_layout->addWidget(zoom_label_);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(fit_width_btn_);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(contents_btn_);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(search_btn_);
    bar_layout->addStretch(1);
    bar_layout->addWidget(back_btn);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(next_btn);

    update_bar_texts();
    zoom_label_->setText(QStringLiteral("Масштаб: 400 %"));
    full_bar_width_ = bar->sizeHint().width() + outer_layout->contentsMargins().left() +
                      outer_layout->contentsMargins().right();
    update_bar_texts();

    connect(prev_btn, &QPushButton::clicked, this, &TheoryPage::prev_page);
    connect(next_btn, &QPushButton::clicked, this, &TheoryPage::next_page);
    connect(back_btn, &QPushButton::clicked, this, &TheoryPage::return_to_menu);
    connect(fit_width_btn_, &QPushButton::clicked, this, [this](bool on) { set_fit_width(on); });
    connect(contents_btn_, &QPushButton::clicked, this, [this] { toggle_contents(); });
    connect(search_btn_, &QPushButton::clicked, this, &TheoryPage::open_search);

    outer_layout->addWidget(setup_search_bar(outer));

    auto* view = new QWidget(outer);
    auto* view_layout = new QHBoxLayout(view);
    view_layout->setContentsMargins(0, 0, 0, 0);
    view_layout->setSpacing(5);
    view_layout->addWidget(setup_contents(view));
    canvas = new SpreadCanvas(view);
    view_layout->addWidget(canvas, 1);
    outer_layout->addWidget(view, 1);
    setup_keys(back_btn);
    fit_width_btn_->setToolTip(QStringLiteral("Одна страница во всю ширину окна; ещё раз — две страницы рядом"));

    redraw_timer_ = new QTimer(this);
    redraw_timer_->setSingleShot(true);
    redraw_timer_->setInterval(redraw_delay_ms);
    connect(redraw_timer_, &QTimer::timeout, this, &TheoryPage::on_canvas_configure);
    connect(canvas, &SpreadCanvas::size_changed, redraw_timer_, qOverload<>(&QTimer::start));

    // The text is read a page at a time between events once the page is first shown, so that
    // the first search finds it ready; a search before that reads what is left itself.
    text_timer_ = new QTimer(this);
    text_timer_->setInterval(0);
    connect(text_timer_, &QTimer::timeout, this, [this] {
        if (!text_->read_next_page()) text_timer_->stop();
    });

    connect(canvas, &SpreadCanvas::zoom_requested, this, &TheoryPage::zoom_by_steps);
    connect(canvas, &SpreadCanvas::zone_clicked, this, [this](int zone) {
        if (zone >= 0 && zone < int(shown_links_.size())) follow(shown_links_[std::size_t(zone)].target);
    });
    connect(canvas, &SpreadCanvas::pushed_past_end, this, &TheoryPage::on_wheel_past_end);
    canvas->setToolTip(QStringLiteral("Масштаб: Ctrl + колесо мыши, Ctrl+= и Ctrl+-; Ctrl+0 — по размеру окна"));
}

void TheoryPage::update_bar_texts()
{
    if (!fit_width_btn_) return;
    const bool compact = full_bar_width_ > 0 && width() < full_bar_width_;
    fit_width_btn_->setText(compact ? QStringLiteral("↔") : QStringLiteral("↔ По ширине"));
    contents_btn_->setText(compact ? QStringLiteral("☰") : QStringLiteral("☰ Содержание"));
    search_btn_->setText(compact ? QStringLiteral("🔍") : QStringLiteral("🔍 Поиск"));
    QString zoom = zoom_text();
    if (compact) zoom.remove(QStringLiteral("Масштаб: "));
    zoom_label_->setText(zoom);
}

void TheoryPage::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    update_bar_texts();
}

QWidget* TheoryPage::setup_page_field(QWidget* bar)
{
    auto* box = new QWidget(bar);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    page_prefix_ = new QLabel(QStringLiteral("Стр."), box);
    page_field_ = new QLineEdit(box);
    page_field_->setObjectName(QStringLiteral("page_field"));
    page_suffix_ = new QLabel(box);
    for (QWidget* w : {static_cast<QWidget*>(page_prefix_), static_cast<QWidget*>(page_field_),
                       static_cast<QWidget*>(page_suffix_)})
        w->setFont(small_font());
    page_field_->setAlignment(Qt::AlignCenter);
    page_field_->setMaxLength(6);
    page_field_->setFixedWidth(page_field_->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    page_field_->setToolTip(QStringLiteral("Номер страницы: введите его и нажмите Enter (Ctrl+G)"));
    // Reached by a click or Ctrl+G, never by focus passing on from a button that was just
    // disabled: the arrow keys must go on paging, not move a cursor in the field.
    page_field_->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(page_prefix_);
    layout->addWidget(page_field_);
    layout->addWidget(page_suffix_);

    connect(page_field_, &QLineEdit::textEdited, this, [this] { page_field_->setStyleSheet(QString()); });
    // Left without Enter (Enter is taken below), the field names the page shown again.
    connect(page_field_, &QLineEdit::editingFinished, this, [this] {
        if (!page_field_->hasFocus()) update_page_label();
    });
    page_field_->installEventFilter(new KeyFilter(page_field_, {Qt::Key_Escape}, [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (enter_page_number(page_field_->text()).isEmpty() && canvas) canvas->setFocus();
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            update_page_label();
            if (canvas) canvas->setFocus();
            return true;
        }
        return false;
    }));
    return box;
}

QWidget* TheoryPage::setup_search_bar(QWidget* parent)
{
    search_bar_ = new QFrame(parent);
    search_bar_->setObjectName(QStringLiteral("search_bar"));
    auto* layout = new QHBoxLayout(search_bar_);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->setSpacing(6);
    auto* caption = new QLabel(QStringLiteral("Найти:"), search_bar_);
    search_field_ = new QLineEdit(search_bar_);
    search_field_->setObjectName(QStringLiteral("search_field"));
    search_field_->setPlaceholderText(QStringLiteral("слово или фраза"));
    search_field_->setMinimumWidth(search_field_->fontMetrics().horizontalAdvance(QLatin1Char('m')) * 24);
    auto* previous_btn = new QPushButton(QStringLiteral("▲"), search_bar_);
    previous_btn->setToolTip(QStringLiteral("Предыдущее совпадение: Shift+Enter, Shift+F3"));
    auto* next_match_btn = new QPushButton(QStringLiteral("▼"), search_bar_);
    next_match_btn->setToolTip(QStringLiteral("Следующее совпадение: Enter, F3"));
    search_status_ = new QLabel(search_bar_);
    search_status_->setObjectName(QStringLiteral("search_status"));
    auto* close_btn = new QPushButton(QStringLiteral("✕"), search_bar_);
    close_btn->setToolTip(QStringLiteral("Закрыть поиск: Esc"));
    for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(search_field_),
                       static_cast<QWidget*>(previous_btn), static_cast<QWidget*>(next_match_btn),
                       static_cast<QWidget*>(search_status_), static_cast<QWidget*>(close_btn)})
        w->setFont(small_font());
    for (QPushButton* b : {previous_btn, next_match_btn, close_btn})
        b->setFixedWidth(b->fontMetrics().height() * 3);
    layout->addWidget(caption);
    layout->addWidget(search_field_);
    layout->addWidget(previous_btn);
    layout->addWidget(next_match_btn);
    layout->addWidget(search_status_);
    layout->addStretch(1);
    layout->addWidget(close_btn);
    search_bar_->hide();

    connect(previous_btn, &QPushButton::clicked, this, &TheoryPage::find_previous);
    connect(next_match_btn, &QPushButton::clicked, this, &TheoryPage::find_next);
    connect(close_btn, &QPushButton::clicked, this, &TheoryPage::close_search);
    // A changed query is a new search: the old matches go.
    connect(search_field_, &QLineEdit::textEdited, this, [this] { clear_search(); });
    search_field_->installEventFilter(new KeyFilter(search_field_, {Qt::Key_Escape}, [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            find(!(event->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            close_search();
            return true;
        }
        return false;
    }));
    return search_bar_;
}

void TheoryPage::load_contents()
{
    if (contents_loaded_ || !contents_list_) return;
    contents_loaded_ = true;
    outline_ = doc->outline();
    std::vector<QTreeWidgetItem*> parents;  // the last item at each depth
    for (std::size_t i = 0; i < outline_.size(); ++i) {
        const PdfOutlineEntry& entry = outline_[i];
        const int depth = std::clamp(entry.depth, 0, int(parents.size()));
        QTreeWidgetItem* item = depth == 0 ? new QTreeWidgetItem(contents_list_)
                                           : new QTreeWidgetItem(parents[std::size_t(depth - 1)]);
        item->setText(0, entry.title);
        item->setToolTip(0, entry.title);
        item->setData(0, Qt::UserRole, int(i));
        if (entry.target.page < 0 && !entry.target.external) item->setDisabled(true);
        parents.resize(std::size_t(depth));
        parents.push_back(item);
    }
    contents_list_->expandAll();
    if (outline_.empty()) {
        contents_btn_->setEnabled(false);
        contents_btn_->setToolTip(QStringLiteral("В документе нет содержания"));
    }
}

QWidget* TheoryPage::setup_contents(QWidget* parent)
{
    contents_list_ = new QTreeWidget(parent);
    contents_list_->setObjectName(QStringLiteral("contents_list"));
    contents_list_->setFont(small_font());
    contents_list_->setHeaderLabel(QStringLiteral("Содержание"));
    contents_list_->setColumnCount(1);
    contents_list_->header()->setStretchLastSection(true);
    contents_list_->setFixedWidth(std::clamp(screen_size().width() / 5, 220, 380));
    contents_list_->setWordWrap(true);
    contents_list_->hide();
    auto open = [this](QTreeWidgetItem* item) {
        if (item && !item->isDisabled()) open_contents_entry(item->data(0, Qt::UserRole).toInt());
    };
    connect(contents_list_, &QTreeWidget::itemClicked, this, open);
    connect(contents_list_, &QTreeWidget::itemActivated, this, open);
    // The list keeps the keys it moves through its entries with.
    contents_list_->installEventFilter(new KeyFilter(
        contents_list_,
        {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
         Qt::Key_PageDown},
        nullptr));
    return contents_list_;
}

void TheoryPage::show_page(int p)
{
    if (!doc || p < 0 || p >= total_pages || !canvas) return;
    const QSize size = canvas->canvas_size();
    if (size.width() <= 1 || size.height() <= 1) return;

    canvas->clear();
    page_image_tk = QPixmap();
    page_image_tk2 = QPixmap();
    drawn_.clear();
    shown_links_.clear();
    if (fit_width_)
        draw_width(p, size);
    else
        draw_spread(p, size);
    update_overlays();
    update_bar_texts();
}

void TheoryPage::draw_spread(int p, QSize size)
{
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
        drawn_.push_back({index, placed_box(placed.back()).topLeft(), zoom});
    };
    draw(p, layout.left_zoom, layout.left_centre, page_image_tk);
    if (has_right) draw(p + 1, layout.right_zoom, layout.right_centre, page_image_tk2);
    canvas->set_scroll_region(scroll_region(placed));
}

void TheoryPage::draw_width(int p, QSize size)
{
    if (size.width() <= 2 * width_view_margin || size.height() <= 2 * width_view_margin) return;
    const double fit = fit_width_zoom(size, doc->page_size(p).value_or(QSizeF()));
    const double factor = zoom_percent / 100.0;
    const int margin = int(width_view_margin * factor);
    const int centre_x = int(size.width() / 2 * factor);
    ++spreads_drawn;
    const double ratio = canvas->devicePixelRatioF();
    QImage image = fit > 0.0 ? doc->render_page(p, fit * factor * ratio) : QImage();
    if (image.isNull()) {
        canvas->add_note(QStringLiteral("Страницу %1 не удалось показать").arg(p + 1),
                         QPoint(centre_x, size.height() / 2));
        return;
    }
    image.setDevicePixelRatio(ratio);
    page_image_tk = QPixmap::fromImage(std::move(image));
    const QSize shown = logical_size(page_image_tk);
    const PlacedImage placed{QPoint(centre_x, margin + shown.height() / 2), shown};
    canvas->add_image(page_image_tk, placed.centre);
    drawn_.push_back({p, placed_box(placed).topLeft(), fit * factor});
    // The margin below the page as above it, so that its foot does not touch the view's edge.
    canvas->set_scroll_region(scroll_region({placed}).adjusted(0, 0, margin, margin));
}

const std::vector<PdfLink>& TheoryPage::page_links(int index)
{
    std::optional<std::vector<PdfLink>>& slot = links_[std::size_t(index)];
    if (!slot) slot = doc->links(index);
    return *slot;
}

std::optional<QRectF> TheoryPage::on_canvas(int page, const QRectF& points) const
{
    for (const DrawnPage& drawn : drawn_)
        if (drawn.index == page)
            return QRectF(QPointF(drawn.top_left) + points.topLeft() * drawn.zoom, points.size() * drawn.zoom);
    return std::nullopt;
}

void TheoryPage::update_overlays()
{
    if (!canvas) return;
    std::vector<SpreadCanvas::Zone> zones;
    shown_links_.clear();
    for (const DrawnPage& drawn : drawn_) {
        for (const PdfLink& link : page_links(drawn.index)) {
            const QRectF box = *on_canvas(drawn.index, link.area);
            zones.push_back({box.toAlignedRect(), link.target.external ? link.target.uri : QString()});
            shown_links_.push_back(link);
        }
    }
    canvas->set_zones(std::move(zones));

    std::vector<SpreadCanvas::Mark> marks;
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        const QColor colour = current_hit_ == i ? current_match_colour : other_match_colour;
        for (const QRectF& box : hits_[i].boxes)
            if (const std::optional<QRectF> shown = on_canvas(hits_[i].page, box))
                marks.push_back({shown->toAlignedRect(), colour});
    }
    canvas->set_marks(std::move(marks));
}

void TheoryPage::next_page()
{
    const int c = current_page_num, n = total_pages;
    if (fit_width_) {
        if (c < n - 1) go_to(c + 1);
    } else if (c < n - 2) {
        go_to(c + 2);
    } else if (c == n - 2) {
        go_to(c + 1);
    }
}

void TheoryPage::prev_page()
{
    const int c = current_page_num;
    if (fit_width_) {
        if (c > 0) go_to(c - 1);
    } else if (c >= 2) {
        go_to(c - 2);
    } else if (c == 1) {
        go_to(0);
    }
}

void TheoryPage::first_spread()
{
    if (total_pages > 0 && current_page_num != 0) go_to(0);
}

void TheoryPage::last_spread()
{
    const int last = fit_width_ || total_pages % 2 != 0 ? total_pages - 1 : total_pages - 2;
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
    const auto scroll = [this](QPoint delta) {
        if (canvas) canvas->scroll_by(delta);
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
        {keys({Qt::Key_Down}), QString(), nullptr, [scroll] { scroll(QPoint(0, key_scroll_step)); }},
        {keys({Qt::Key_Up}), QString(), nullptr, [scroll] { scroll(QPoint(0, -key_scroll_step)); }},
        {keys({Qt::SHIFT | Qt::Key_Right}), QString(), nullptr, [scroll] { scroll(QPoint(key_scroll_step, 0)); }},
        {keys({Qt::SHIFT | Qt::Key_Left}), QString(), nullptr, [scroll] { scroll(QPoint(-key_scroll_step, 0)); }},
        {keys({Qt::CTRL | Qt::Key_F}), QStringLiteral("Ctrl+F"), search_btn_, [this] { open_search(); }},
        {keys({Qt::Key_F3}), QString(), nullptr, [this] { if (search_shown()) find_next(); }},
        {keys({Qt::SHIFT | Qt::Key_F3}), QString(), nullptr, [this] { if (search_shown()) find_previous(); }},
        {keys({Qt::Key_F9}), QStringLiteral("F9"), contents_btn_, [this] { toggle_contents(); }},
        {keys({Qt::CTRL | Qt::Key_G}), QString(), nullptr, [this] {
             if (!page_field_) return;
             page_field_->setFocus();
             page_field_->selectAll();
         }},
    });
}

QString TheoryPage::page_label_text() const
{
    if (!page_field_) return {};
    return page_prefix_->text() + QLatin1Char(' ') + page_field_->text() + QLatin1Char(' ') + page_suffix_->text();
}

void TheoryPage::update_page_label()
{
    if (!page_field_) return;
    const int c = current_page_num, n = total_pages;
    page_field_->setText(QString::number(c + 1));
    page_field_->setStyleSheet(QString());
    if (!fit_width_ && c + 1 < n)
        page_suffix_->setText(QStringLiteral("- %1 из %2").arg(c + 2).arg(n));
    else
        page_suffix_->setText(QStringLiteral("из %1").arg(n));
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
    if (size.width() <= 1 || size.height() <= 1) return;
    load_contents();
    if (!text_timer_->isActive() && !text_->complete()) text_timer_->start();
    if (!user_chose_view_ && choose_view(preferred_view())) {
        go_to(current_page_num);
        return;
    }
    show_page(current_page_num);
}

void TheoryPage::return_to_menu()
{
    if (controller) controller->show_page(QStringLiteral("StartPage"));
}

void TheoryPage::scroll_to_top()
{
    // A new view is read from its top; the horizontal place, one page or the other, stays.
    if (canvas) canvas->scroll_to(QPoint(canvas->scroll_position().x(), canvas->verticalScrollBar()->minimum()));
}

void TheoryPage::set_zoom(int percent, QPoint anchor)
{
    percent = std::clamp(percent, min_zoom_percent, max_zoom_percent);
    if (percent == zoom_percent || !canvas) return;
    // The view grows about the canvas's origin in proportion to the zoom, so the point under the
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

QString TheoryPage::zoom_text() const
{
    if (drawn_.empty() || !canvas) return {};
    return QStringLiteral("Масштаб: %1 %").arg(scale_percent(drawn_.front().zoom, canvas->logicalDpiX()));
}

// ---- Views ----

bool TheoryPage::preferred_view() const
{
    const QSize size = canvas->canvas_size();
    const int left = view_start_for(current_page_num, -2, total_pages, false);
    std::optional<QSizeF> right;
    if (left + 1 < total_pages) right = doc->page_size(left + 1).value_or(QSizeF());
    const SpreadLayout spread = layout_spread(size, doc->page_size(left).value_or(QSizeF()), right);
    return fit_width_preferred(spread.left_zoom, text_->body_points());
}

bool TheoryPage::choose_view(bool fit_width)
{
    if (fit_width == fit_width_) return false;
    fit_width_ = fit_width;
    zoom_percent = min_zoom_percent;
    // The page shown first stays in view: at fit width alone, in a spread in the spread of its pair.
    if (!fit_width_) current_page_num = view_start_for(current_page_num, -2, total_pages, false);
    update_view_controls();
    return true;
}

void TheoryPage::update_view_controls()
{
    if (!prev_btn) return;
    prev_btn->setText(fit_width_ ? QStringLiteral("◀ Предыдущая") : QStringLiteral("◀ Предыдущие 2"));
    next_btn->setText(fit_width_ ? QStringLiteral("Следующая ▶") : QStringLiteral("Следующие 2 ▶"));
    fit_width_btn_->setChecked(fit_width_);
}

void TheoryPage::set_fit_width(bool on)
{
    if (!canvas) return;
    user_chose_view_ = true;
    if (choose_view(on)) go_to(current_page_num);
    update_view_controls();
}

void TheoryPage::on_wheel_past_end(int direction)
{
    // Only a single page reads on into the next one; a spread keeps its own paging.
    if (!fit_width_) return;
    if (direction > 0 && current_page_num < total_pages - 1) {
        go_to(current_page_num + 1);
    } else if (direction < 0 && current_page_num > 0) {
        go_to(current_page_num - 1);
        canvas->scroll_to(QPoint(canvas->scroll_position().x(), canvas->verticalScrollBar()->maximum()));
    }
}

// ---- Going to a place ----

void TheoryPage::go_to_page(int index, QPointF point)
{
    if (!doc || !canvas || index < 0 || index >= total_pages) return;
    const int start = view_start_for(index, current_page_num, total_pages, fit_width_);
    if (start != current_page_num) go_to(start);
    if (!std::isfinite(point.y())) return;
    const QPointF place(std::isfinite(point.x()) ? point.x() : 0.0, point.y());
    const std::optional<QRectF> target = on_canvas(index, QRectF(place, QSizeF(0, 0)));
    if (!target) return;
    // The target's line at the top of the view with a little room above it; sideways only when
    // the place is out of view.
    QPoint position = canvas->scroll_position();
    position.setY(int(target->top()) - width_view_margin);
    const QRect visible = canvas->visible_rect();
    if (target->left() < visible.left() || target->left() >= visible.right())
        position.setX(int(target->left()) - width_view_margin);
    canvas->scroll_to(position);
}

void TheoryPage::follow(const PdfTarget& target)
{
    if (!target.external) {
        if (target.page >= 0) go_to_page(target.page, target.point);
        return;
    }
    const QString title = QStringLiteral("Внешняя ссылка");
    const QUrl url(target.uri, QUrl::StrictMode);
    if (!opens_in_browser(target.uri.toStdString()) || !url.isValid()) {
        show_message(this, MessageKind::INFORMATION, title,
                     QStringLiteral("Эта ссылка ведёт за пределы документа и из программы не открывается:\n%1")
                         .arg(target.uri));
        return;
    }
    if (!ask_question(this, title, QStringLiteral("Открыть ссылку в браузере?\n%1").arg(target.uri))) return;
    if (!open_in_browser(url))
        show_message(this, MessageKind::WARNING, title, QStringLiteral("Не удалось открыть ссылку:\n%1").arg(target.uri));
}

QString TheoryPage::enter_page_number(const QString& text)
{
    if (!page_field_) return {};
    const PageNumberEntry entry = parse_page_number(text.toStdString(), total_pages);
    QString reason;
    switch (entry.problem) {
    case PageNumberProblem::NONE:
        go_to_page(entry.index);
        update_page_label();
        return {};
    case PageNumberProblem::EMPTY:
        // Nothing typed: the field shows the current page again.
        update_page_label();
        return {};
    case PageNumberProblem::NOT_A_NUMBER:
        reason = QStringLiteral("Номер страницы пишется цифрами: от 1 до %1.").arg(total_pages);
        break;
    case PageNumberProblem::OUT_OF_RANGE:
        reason = QStringLiteral("Такой страницы нет: в документе страницы с 1 по %1.").arg(total_pages);
        break;
    }
    refuse_page_number(reason);
    return reason;
}

void TheoryPage::refuse_page_number(const QString& reason)
{
    // Refused in place: the field turns red and says why next to itself; the typed text stays,
    // selected, for the user to correct.
    page_field_->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd6d6; }"));
    page_field_->selectAll();
    QToolTip::showText(page_field_->mapToGlobal(QPoint(0, page_field_->height())), reason, page_field_);
}

// ---- Contents ----

bool TheoryPage::contents_shown() const { return contents_list_ && contents_list_->isVisibleTo(this); }

void TheoryPage::toggle_contents()
{
    load_contents();
    if (!contents_list_ || outline_.empty()) return;
    contents_list_->setVisible(!contents_shown());
    contents_btn_->setChecked(contents_shown());
}

void TheoryPage::open_contents_entry(int index)
{
    if (index >= 0 && index < int(outline_.size())) follow(outline_[std::size_t(index)].target);
}

// ---- Search ----

bool TheoryPage::search_shown() const { return search_bar_ && search_bar_->isVisibleTo(this); }

void TheoryPage::open_search()
{
    if (!search_bar_) return;
    search_bar_->show();
    search_field_->setFocus();
    search_field_->selectAll();
}

void TheoryPage::close_search()
{
    if (!search_bar_) return;
    search_bar_->hide();
    clear_search();
    if (canvas) canvas->setFocus();
}

void TheoryPage::find_next() { find(true); }
void TheoryPage::find_previous() { find(false); }

QString TheoryPage::search_status() const { return search_status_ ? search_status_->text() : QString(); }

void TheoryPage::set_search_status(const QString& text, bool failed)
{
    search_status_->setText(text);
    search_status_->setStyleSheet(failed ? QStringLiteral("color: #b00000;") : QString());
}

void TheoryPage::clear_search()
{
    searched_.clear();
    hits_.clear();
    current_hit_.reset();
    if (search_status_) set_search_status(QString(), false);
    update_overlays();
}

void TheoryPage::find(bool forward)
{
    if (!search_field_ || !text_) return;
    const QString query = search_field_->text();
    if (search_key(query.toStdU32String()).empty()) {
        clear_search();
        return;
    }
    if (query != searched_) {
        hits_ = text_->find(query);
        searched_ = query;
        current_hit_.reset();
    }
    std::vector<int> pages;
    pages.reserve(hits_.size());
    for (const SearchHit& hit : hits_) pages.push_back(hit.page);
    const int last_shown = fit_width_ ? current_page_num : std::min(current_page_num + 1, total_pages - 1);
    current_hit_ = step_match(pages, current_hit_, current_page_num, last_shown, forward);
    if (!current_hit_) {
        set_search_status(QStringLiteral("не найдено"), true);
        update_overlays();
        return;
    }
    const SearchHit& hit = hits_[*current_hit_];
    go_to_page(hit.page);
    update_overlays();
    QRectF box;
    for (const QRectF& part : hit.boxes)
        if (const std::optional<QRectF> shown = on_canvas(hit.page, part)) box = box.united(*shown);
    if (!box.isNull()) reveal(box);
    set_search_status(QStringLiteral("%1 из %2").arg(*current_hit_ + 1).arg(hits_.size()), false);
}

void TheoryPage::reveal(const QRectF& box)
{
    const QRect visible = canvas->visible_rect();
    if (visible.contains(box.toAlignedRect())) return;
    canvas->scroll_to((box.center() - QPointF(visible.width() / 2.0, visible.height() / 2.0)).toPoint());
}
