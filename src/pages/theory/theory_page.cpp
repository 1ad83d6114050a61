// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/theory_page.h"

#include "pages/theory/contents_list.h"
#include "pages/theory/document_error_view.h"
#include "pages/theory/outside_link.h"
#include "pages/theory/page_field.h"
#include "pages/theory/reading_bar.h"
#include "pages/theory/reader_rules.h"
#include "pages/theory/search_bar.h"
#include "pages/theory/spread_canvas.h"
#include "pages/theory/spread_layout.h"
#include "pages/theory/spread_painter.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/page_controller.h"
#include "ui/resource_path.h"

#include <QHBoxLayout>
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

// When the document does not open, doc_, text_ and painter_ stay unset and only the error view is
// built. Otherwise the order matters: the index and the painter both hold references to *doc_, so
// it must be in place before either is made, and must outlive them.
TheoryPage::TheoryPage(QWidget* parent, PageController* controller) : QFrame(parent), controller_(controller)
{
    pdf_path_ = get_resource_path({QStringLiteral("images"), QStringLiteral("theory.pdf")});
    auto document = std::make_unique<PdfDocument>();
    const QString error = document->open(pdf_path_);
    if (!error.isEmpty()) {
        setup_error(error);
        return;
    }
    doc_ = std::move(document);
    total_pages_ = doc_->page_count();
    text_ = std::make_unique<TextIndex>(*doc_);
    setup_viewer();
    show_page(current_page_num_);
    update_nav_buttons();
}

TheoryPage::~TheoryPage() = default;

// The bar, the canvas and the search bar are not created on this path, which is why the other
// methods check their pointers before using them.
void TheoryPage::setup_error(const QString& error)
{
    show_message(this, MessageKind::ERROR, QStringLiteral("Ошибка PDF"),
                 QStringLiteral("Не удалось открыть PDF файл:\n%1").arg(error));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new DocumentErrorView(this, error);
    layout->addWidget(view);
    error_label_ = view->label();
    connect(view->back_button(), &QPushButton::clicked, this, &TheoryPage::return_to_menu);
    setup_keys(view->back_button());
}

void TheoryPage::setup_viewer()
{
    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QFrame(this);
    page_layout->addWidget(outer);
    auto* outer_layout = new QVBoxLayout(outer);
    outer_layout->setContentsMargins(5, 5, 5, 5);
    outer_layout->setSpacing(0);

    bar_ = new ReadingBar(outer);
    outer_layout->addWidget(bar_);
    update_page_label();
    // The bar is measured once with its full texts and a long sample zoom, after the page field
    // has been filled, so that full_bar_width_ covers the contents it was measured with. The call
    // to update_bar_texts below then puts the real zoom text back.
    bar_->show_texts(false, QStringLiteral("Масштаб: 400 %"));
    full_bar_width_ =
        bar_->sizeHint().width() + outer_layout->contentsMargins().left() + outer_layout->contentsMargins().right();
    update_bar_texts();

    search_bar_ = new SearchBar(outer);
    outer_layout->addWidget(search_bar_);

    auto* view = new QWidget(outer);
    auto* view_layout = new QHBoxLayout(view);
    view_layout->setContentsMargins(0, 0, 0, 0);
    view_layout->setSpacing(5);
    contents_list_ = new ContentsList(view);
    view_layout->addWidget(contents_list_);
    canvas_ = new SpreadCanvas(view);
    view_layout->addWidget(canvas_, 1);
    outer_layout->addWidget(view, 1);
    // The painter keeps references to the document and the canvas, so it can only be made once
    // both exist. zoom_text copes with its absence during the measuring above.
    painter_ = std::make_unique<SpreadPainter>(*doc_, *canvas_);
    setup_keys(bar_->back_button());
    canvas_->setToolTip(QStringLiteral("Масштаб: Ctrl + колесо мыши, Ctrl+= и Ctrl+-; Ctrl+0 — по размеру окна"));
    connect_parts();
}

void TheoryPage::connect_parts()
{
    connect(bar_->prev_button(), &QPushButton::clicked, this, &TheoryPage::prev_page);
    connect(bar_->next_button(), &QPushButton::clicked, this, &TheoryPage::next_page);
    connect(bar_->back_button(), &QPushButton::clicked, this, &TheoryPage::return_to_menu);
    connect(bar_->fit_width_button(), &QPushButton::clicked, this, [this](bool on) { set_fit_width(on); });
    connect(bar_->contents_button(), &QPushButton::clicked, this, [this] { toggle_contents(); });
    connect(bar_->search_button(), &QPushButton::clicked, this, &TheoryPage::open_search);
    PageField* page_field = bar_->page_field();
    connect(page_field, &PageField::entered, this, [this](const QString& text) {
        // An empty answer means the entry was accepted or nothing was typed, and the keys go back
        // to the canvas. After a refusal the focus stays in the field, so the number can be
        // corrected.
        if (enter_page_number(text).isEmpty()) canvas_->setFocus();
    });
    connect(page_field, &PageField::cancelled, this, [this] { canvas_->setFocus(); });
    connect(search_bar_, &SearchBar::find_requested, this, &TheoryPage::find);
    connect(search_bar_, &SearchBar::matches_cleared, this, &TheoryPage::update_overlays);
    connect(search_bar_, &SearchBar::closed, this, [this] { canvas_->setFocus(); });
    connect(contents_list_, &ContentsList::entry_chosen, this, &TheoryPage::open_contents_entry);

    redraw_timer_ = new QTimer(this);
    redraw_timer_->setSingleShot(true);
    redraw_timer_->setInterval(redraw_delay_ms);
    connect(redraw_timer_, &QTimer::timeout, this, &TheoryPage::on_canvas_configure);
    // Starting a running timer restarts it, so the redraw comes one delay after the last resize:
    // events at 0, 10 and 20 ms give a single redraw at about 35 ms.
    connect(canvas_, &SpreadCanvas::size_changed, redraw_timer_, qOverload<>(&QTimer::start));

    // The text is read a page at a time between events once the page is first shown, so that
    // the first search finds it ready; a search before that reads what is left itself.
    text_timer_ = new QTimer(this);
    // A zero interval fires each time the event loop has handled its pending events, so each tick
    // reads one page and input is served in between.
    text_timer_->setInterval(0);
    connect(text_timer_, &QTimer::timeout, this, [this] {
        if (!text_->read_next_page()) text_timer_->stop();
    });

    connect(canvas_, &SpreadCanvas::zoom_requested, this, &TheoryPage::zoom_by_steps);
    connect(canvas_, &SpreadCanvas::zone_clicked, this, [this](int zone) {
        if (const PdfLink* link = painter_->zone_link(zone)) follow(link->target);
    });
    connect(canvas_, &SpreadCanvas::pushed_past_end, this, &TheoryPage::on_wheel_past_end);
}

void TheoryPage::update_bar_texts()
{
    // The width check is skipped until full_bar_width_ has been measured, because a resize may
    // arrive before that.
    if (bar_) bar_->show_texts(full_bar_width_ > 0 && width() < full_bar_width_, zoom_text());
}

QPushButton* TheoryPage::prev_button() const { return bar_ ? bar_->prev_button() : nullptr; }
QPushButton* TheoryPage::next_button() const { return bar_ ? bar_->next_button() : nullptr; }

void TheoryPage::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    update_bar_texts();
}

// Draws without changing current_page_num_ or the scroll position, and leaves the old picture if
// the page is out of range or the canvas has no real size yet. The overlays are placed after the
// draw because they depend on where the pages went, and the bar's texts come last because they
// show the zoom just drawn.
void TheoryPage::show_page(int p)
{
    if (!doc_ || p < 0 || p >= total_pages_ || !canvas_) return;
    const QSize size = canvas_->canvas_size();
    if (size.width() <= 1 || size.height() <= 1) return;
    painter_->draw(p, fit_width_, zoom_percent_, size);
    update_overlays();
    update_bar_texts();
}

void TheoryPage::update_overlays()
{
    if (painter_) painter_->place_overlays(search_bar_->hits(), search_bar_->current_hit());
}

// The empty pixmap is static because the method returns a reference, which must outlive the call
// when there is no painter.
const QPixmap& TheoryPage::first_image() const
{
    static const QPixmap none;
    return painter_ ? painter_->first_image() : none;
}

const QPixmap& TheoryPage::second_image() const
{
    static const QPixmap none;
    return painter_ ? painter_->second_image() : none;
}

int TheoryPage::spreads_drawn() const { return painter_ ? painter_->views_drawn() : 0; }

void TheoryPage::next_page()
{
    const int next = step_view(current_page_num_, total_pages_, fit_width_, true);
    // step_view returning the page it was given means there is nowhere to go, so nothing is
    // redrawn and the scroll position stays.
    if (next != current_page_num_) go_to(next);
}

void TheoryPage::prev_page()
{
    const int previous = step_view(current_page_num_, total_pages_, fit_width_, false);
    if (previous != current_page_num_) go_to(previous);
}

void TheoryPage::first_spread()
{
    if (total_pages_ > 0 && current_page_num_ != 0) go_to(0);
}

void TheoryPage::last_spread()
{
    const int last = last_view_start(total_pages_, fit_width_);
    if (last >= 0 && current_page_num_ != last) go_to(last);
}

// The way to a new view for paging, links and search; `p` is stored unchecked, so callers pass a
// valid first page. Scrolling comes last, because the scroll range belongs to the new view only
// after show_page has drawn it.
void TheoryPage::go_to(int p)
{
    current_page_num_ = p;
    show_page(current_page_num_);
    update_page_label();
    update_nav_buttons();
    scroll_to_top();
}

QString TheoryPage::page_label_text() const { return bar_ ? bar_->page_field()->text() : QString(); }

void TheoryPage::update_page_label()
{
    if (bar_) bar_->page_field()->show_view(current_page_num_, total_pages_, !fit_width_);
}

void TheoryPage::update_nav_buttons()
{
    if (bar_) bar_->set_can_step(current_page_num_ > 0, current_page_num_ < total_pages_ - 1);
}

// Runs after the canvas settles at a new size, the first one included, so work that can wait for
// the window to appear starts here: the contents, the background reading of the text and the
// automatic choice of view.
void TheoryPage::on_canvas_configure()
{
    if (!canvas_) return;
    const QSize size = canvas_->canvas_size();
    if (size.width() <= 1 || size.height() <= 1) return;
    load_contents();
    if (!text_timer_->isActive() && !text_->complete()) text_timer_->start();
    // The order of the test matters: choose_view changes the state, so it must not run once the
    // user has picked a view. When it does switch, go_to has already drawn the page and the plain
    // redraw below would repeat it.
    if (!user_chose_view_ && choose_view(preferred_view())) {
        go_to(current_page_num_);
        return;
    }
    show_page(current_page_num_);
}

void TheoryPage::return_to_menu()
{
    if (controller_) controller_->show_page(PageId::START);
}

void TheoryPage::scroll_to_top()
{
    // A new view is read from its top; the horizontal place, one page or the other, stays.
    if (canvas_) canvas_->scroll_to(QPoint(canvas_->scroll_position().x(), canvas_->verticalScrollBar()->minimum()));
}

// Both the old scroll position and the old percent are needed to find the new place, so they are
// read before zoom_percent_ changes. The redraw then has to come before the scrolling, which needs
// the range of the enlarged view.
void TheoryPage::set_zoom(int percent, QPoint anchor)
{
    percent = std::clamp(percent, min_zoom_percent, max_zoom_percent);
    if (percent == zoom_percent_ || !canvas_) return;
    // The view grows about the canvas's origin in proportion to the zoom, so the point under the
    // anchor moves to its old place times the ratio.
    const double ratio = double(percent) / zoom_percent_;
    // With the view scrolled to (100, 200) and the anchor at (300, 150), going from 100 to 125
    // percent moves the point from (400, 350) to (500, 437.5). Taking the anchor off again gives
    // the new scroll position (200, 288).
    const QPointF under_anchor = QPointF(canvas_->scroll_position() + anchor) * ratio;
    zoom_percent_ = percent;
    show_page(current_page_num_);
    canvas_->scroll_to((under_anchor - QPointF(anchor)).toPoint());
}

void TheoryPage::zoom_by_steps(int steps, QPoint anchor)
{
    // `steps` may be negative, and a large count simply stops at the limit, since set_zoom clamps
    // the sum.
    set_zoom(zoom_percent_ + steps * zoom_step_percent, anchor);
}

void TheoryPage::zoom_in() { zoom_by_steps(1, canvas_centre()); }
void TheoryPage::zoom_out() { zoom_by_steps(-1, canvas_centre()); }
// min_zoom_percent is also the zoom choose_view gives a newly chosen view, so a reset returns to
// that state.
void TheoryPage::reset_zoom() { set_zoom(min_zoom_percent, canvas_centre()); }

QPoint TheoryPage::canvas_centre() const { return canvas_ ? canvas_->viewport()->rect().center() : QPoint(); }

QString TheoryPage::zoom_text() const
{
    const std::optional<double> zoom = painter_ ? painter_->first_zoom() : std::nullopt;
    if (!zoom) return {};
    // The figure comes from the zoom of the first page drawn and the screen's logical DPI, so it
    // differs from zoom_percent_, which is relative to the fitted view.
    return QStringLiteral("Масштаб: %1 %").arg(scale_percent(*zoom, canvas_->logicalDpiX()));
}

// ---- Views ----

bool TheoryPage::preferred_view() const
{
    const QSize size = canvas_->canvas_size();
    // The third state of the question, which page is shown now, is left out: -2 goes where
    // go_to_page passes the current view's start, and neither -2 nor -1 is a page of the document.
    const int left = view_start_for(current_page_num_, -2, total_pages_, false);
    std::optional<QSizeF> right;
    if (left + 1 < total_pages_) right = doc_->page_size(left + 1).value_or(QSizeF());
    // The fitted spread is computed even while a single page is shown, so the answer depends on
    // the canvas and the document and not on the present view. Nothing is drawn for it.
    const SpreadLayout spread = layout_spread(size, doc_->page_size(left).value_or(QSizeF()), right);
    // The first call may read several pages at once to measure the body text; later calls use the
    // stored size.
    return fit_width_preferred(spread.left_zoom, text_->body_points());
}

// Only changes the state and the button; true tells the caller that it must redraw with go_to.
// False means the view was already of this kind, and the zoom and page are untouched.
bool TheoryPage::choose_view(bool fit_width)
{
    if (fit_width == fit_width_) return false;
    fit_width_ = fit_width;
    // A percentage is relative to the fit of its own kind of view, so one chosen for a spread
    // would mean a different size at fit width.
    zoom_percent_ = min_zoom_percent;
    // The page shown first stays in view: at fit width alone, in a spread in the spread of its pair.
    if (!fit_width_) current_page_num_ = view_start_for(current_page_num_, -2, total_pages_, false);
    if (bar_) bar_->show_view_kind(fit_width_);
    return true;
}

void TheoryPage::set_fit_width(bool on)
{
    if (!canvas_) return;
    // Set even if the view does not change, so that asking for the present view also stops later
    // resizes from switching it.
    user_chose_view_ = true;
    if (choose_view(on)) go_to(current_page_num_);
    // Called again for the case where choose_view returned early, so that the button agrees with
    // the view whatever the click did to it.
    bar_->show_view_kind(fit_width_);
}

void TheoryPage::on_wheel_past_end(int direction)
{
    // Only a single page reads on into the next one; a spread keeps its own paging.
    if (!fit_width_) return;
    if (direction > 0 && current_page_num_ < total_pages_ - 1) {
        go_to(current_page_num_ + 1);
    } else if (direction < 0 && current_page_num_ > 0) {
        go_to(current_page_num_ - 1);
        // Reading backwards continues from the foot of the previous page. This must follow go_to,
        // which scrolls to the top and sets up the scroll range that maximum() reads.
        canvas_->scroll_to(QPoint(canvas_->scroll_position().x(), canvas_->verticalScrollBar()->maximum()));
    }
}

// ---- Going to a place ----

void TheoryPage::go_to_page(int index, QPointF point)
{
    if (!doc_ || !canvas_ || index < 0 || index >= total_pages_) return;
    const int start = view_start_for(index, current_page_num_, total_pages_, fit_width_);
    // A page already in view is not drawn again; only the scroll position may change.
    if (start != current_page_num_) go_to(start);
    // Without a usable y, or when the page could not be drawn, there is no position and the view
    // stays where it is: at the top after a change of view, otherwise unmoved.
    if (const std::optional<QPoint> position = painter_->scroll_showing(index, point)) canvas_->scroll_to(*position);
}

void TheoryPage::follow(const PdfTarget& target)
{
    if (!target.external) {
        // go_to_page takes the page and the point by value. That matters for a clicked zone, whose
        // target lives in the painter's shown_links_, a list that the redraw clears.
        if (target.page >= 0) go_to_page(target.page, target.point);
        return;
    }
    offer_outside_link(this, target.uri);
}

// Returns the reason for a refusal, also shown in the field, or an empty string when there is
// nothing to correct. The index in the entry is used only when no problem was found.
QString TheoryPage::enter_page_number(const QString& text)
{
    if (!bar_) return {};
    const PageNumberEntry entry = parse_page_number(text.toStdString(), total_pages_);
    QString reason;
    switch (entry.problem) {
    case PageNumberProblem::NONE:
        go_to_page(entry.index);
        // Needed although go_to updates the field: when the page is already in view go_to is not
        // called, and the typed text would remain.
        update_page_label();
        return {};
    case PageNumberProblem::EMPTY:
        // Nothing typed: the field shows the current page again.
        update_page_label();
        return {};
    case PageNumberProblem::NOT_A_NUMBER:
        reason = QStringLiteral("Номер страницы пишется цифрами: от 1 до %1.").arg(total_pages_);
        break;
    case PageNumberProblem::OUT_OF_RANGE:
        reason = QStringLiteral("Такой страницы нет: в документе страницы с 1 по %1.").arg(total_pages_);
        break;
    }
    bar_->page_field()->refuse(reason);
    return reason;
}

// ---- Contents ----

bool TheoryPage::contents_shown() const { return contents_list_ && contents_list_->isVisibleTo(this); }

// Fills the list once, on the first sized canvas or the first press of the button, whichever comes
// sooner. A document without an outline gets its button disabled, as there would be nothing to
// open.
void TheoryPage::load_contents()
{
    if (!contents_list_ || contents_list_->filled()) return;
    contents_list_->fill(doc_->outline());
    if (contents_list_->entries().empty()) {
        bar_->disable_contents();
    }
}

const std::vector<PdfOutlineEntry>& TheoryPage::contents() const
{
    static const std::vector<PdfOutlineEntry> none;
    return contents_list_ ? contents_list_->entries() : none;
}

void TheoryPage::toggle_contents()
{
    load_contents();
    if (!contents_list_ || contents().empty()) return;
    contents_list_->setVisible(!contents_shown());
    // The button follows the list's actual state instead of trusting its own toggle, so the two
    // cannot drift apart when toggle_contents is called from elsewhere.
    bar_->contents_button()->setChecked(contents_shown());
}

void TheoryPage::open_contents_entry(int index)
{
    if (index >= 0 && index < int(contents().size())) follow(contents()[std::size_t(index)].target);
}

// ---- Search ----

bool TheoryPage::search_shown() const { return search_bar_ && search_bar_->isVisibleTo(this); }

void TheoryPage::open_search()
{
    if (search_bar_) search_bar_->open();
}

void TheoryPage::close_search()
{
    if (search_bar_) search_bar_->close();
}

void TheoryPage::find_next() { find(true); }
void TheoryPage::find_previous() { find(false); }

QString TheoryPage::search_status() const { return search_bar_ ? search_bar_->status() : QString(); }

const std::vector<SearchHit>& TheoryPage::search_hits() const
{
    static const std::vector<SearchHit> none;
    return search_bar_ ? search_bar_->hits() : none;
}

std::optional<std::size_t> TheoryPage::current_hit() const
{
    return search_bar_ ? search_bar_->current_hit() : std::nullopt;
}

// Steps from the pages now in view, then moves the view in two stages: first to the hit's page,
// then to its boxes, which have canvas coordinates only once that page is drawn.
void TheoryPage::find(bool forward)
{
    if (!search_bar_ || !text_) return;
    // The second page of a spread counts as shown if it exists: in a document of 10 pages, a
    // spread starting at 9 ends at min(10, 9) = 9.
    const int last_shown = fit_width_ ? current_page_num_ : std::min(current_page_num_ + 1, total_pages_ - 1);
    const SearchHit* hit = search_bar_->step(*text_, current_page_num_, last_shown, forward);
    if (!hit) {
        // A search without a result may still have changed the list of hits, so the old marks must
        // be replaced.
        update_overlays();
        return;
    }
    go_to_page(hit->page);
    // Needed even after go_to_page, which redraws nothing if the page is already in view, while
    // the current match has moved and must change colour.
    update_overlays();
    QRectF box;
    // The boxes of a match running over several lines are joined, so the whole of it is brought
    // into view. If the page was not drawn, the box stays null and nothing scrolls.
    for (const QRectF& part : hit->boxes)
        if (const std::optional<QRectF> shown = painter_->on_canvas(hit->page, part)) box = box.united(*shown);
    if (!box.isNull()) reveal(box);
}

void TheoryPage::reveal(const QRectF& box)
{
    const QRect visible = canvas_->visible_rect();
    // A match wholly in view moves nothing, so stepping through matches on the same screen keeps
    // the text still.
    if (visible.contains(box.toAlignedRect())) return;
    // Puts the middle of the box in the middle of the view: a centre of (900, 1200) in a view of
    // 800 x 600 gives the scroll position (500, 900).
    canvas_->scroll_to((box.center() - QPointF(visible.width() / 2.0, visible.height() / 2.0)).toPoint());
}
