// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// TheoryPage: the course's theory document, two pages side by side, stepped two pages at a time;
// or, on a view too narrow for a spread's text to be read (or at the user's choice), one page at
// the width of the view. Links and the contents list lead through the document, a page-number
// field goes to a page, and Ctrl+F searches the text. The page wires its parts: the bar
// (ReadingBar) with its page field (PageField), the search bar (SearchBar), the contents list
// (ContentsList) and the canvas (SpreadCanvas), drawn by a SpreadPainter.
#pragma once

#include "pages/theory/pdf_document.h"
#include "pages/theory/text_index.h"

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

class ContentsList;
class PageController;
class QLabel;
class QPushButton;
class QTimer;
class ReadingBar;
class SearchBar;
class SpreadCanvas;
class SpreadPainter;

class TheoryPage : public QFrame {
    Q_OBJECT
public:
    // Opens the shipped images/theory.pdf once (see get_resource_path). If it cannot be used,
    // shows the "Ошибка PDF" box and the page holds only a red error label and the way back to
    // the menu from then on.
    TheoryPage(QWidget* parent, PageController* controller);
    ~TheoryPage() override;

    // Draws the view whose first page is `p` (from 0) at the canvas's current size times the
    // zoom: the spread of p and p + 1, or p alone at the view's width (fit_width()); does nothing
    // without a document, for p outside [0, total_pages) or while the canvas is 1 pixel or less.
    // Pages are rendered at the screen's device pixel ratio.
    void show_page(int p);
    // Step by a spread (the rules of the two-page view), or by one page at fit width.
    void next_page();
    void prev_page();
    // The first view, and the view that shows the last page (in a spread its right page when the
    // page count is even).
    void first_spread();
    void last_spread();
    void update_page_label();
    void update_nav_buttons();
    // Redraws the current view once the canvas has a usable size, first choosing the view anew
    // while the user has not chosen one; bursts of resizes are coalesced before they get here,
    // so only the latest size is rendered.
    void on_canvas_configure();
    void return_to_menu();

    // Zoom over the fitted view, in percent: 100 (the spread fits the canvas, or the page its
    // width) to 400, in steps of 25. Ctrl and the wheel, Ctrl+= (or Ctrl++) and Ctrl+- step it,
    // Ctrl+0 goes back to the fit. It stays while the user pages, resizes or leaves the page, and
    // goes back to 100 when the view changes between spread and fit width.
    static constexpr int min_zoom_percent = 100;
    static constexpr int max_zoom_percent = 400;
    static constexpr int zoom_step_percent = 25;
    int zoom_percent() const { return zoom_percent_; }
    // Sets the zoom (clamped) and redraws the view at it, keeping the canvas point under
    // `anchor` (a point of the drawing area) where it is.
    void set_zoom(int percent, QPoint anchor);
    void zoom_by_steps(int steps, QPoint anchor);
    // The same, about the drawing area's centre.
    void zoom_in();
    void zoom_out();
    void reset_zoom();

    // The page label as it reads, the editable number included: "Стр. 5 - 6 из 21" for a spread,
    // "Стр. 5 из 21" for a single page.
    QString page_label_text() const;
    // The zoom indicator's text: "Масштаб: {s} %", s the first page's size shown against its
    // printed size (see scale_percent); empty before the first drawing.
    QString zoom_text() const;

    // Shows page `index` (from 0): the spread that holds it (the current one when it does) or the
    // page alone at fit width; then, when `point` (points on that page) has a y, the view scrolls
    // it to its top, as far as the view can scroll. Does nothing for a page out of range.
    void go_to_page(int index, QPointF point = QPointF(NAN, NAN));
    // Follows a link or a contents entry: a page of the document is shown as go_to_page does; an
    // outside address is opened in the browser only once the user says yes to the question.
    void follow(const PdfTarget& target);
    // What the page-number field does with `text` on Enter: goes to that page and returns an
    // empty string, or refuses it (no box, the view stays) and returns the reason in Russian.
    QString enter_page_number(const QString& text);

    // Spread or fit width. Chosen automatically whenever the canvas changes size (fit width when a
    // spread's text would be under 9 pixels, fit_width_preferred) until the user chooses with
    // the "По ширине" button; then the user's choice stays.
    bool fit_width() const { return fit_width_; }
    void set_fit_width(bool on);

    // The contents list (the document's outline) beside the canvas: hidden at first, toggled by
    // its button and F9; read when the page is first shown (empty before).
    bool contents_shown() const;
    void toggle_contents();
    const std::vector<PdfOutlineEntry>& contents() const;
    // Follows entry `index` of contents(), as a click on it does.
    void open_contents_entry(int index);

    // Search: Ctrl+F opens the field below the bar; Enter finds the next match, Shift+Enter the
    // one before (also F3 / Shift+F3), wrapping around the document; Esc closes it.
    void open_search();
    void close_search();
    bool search_shown() const;
    void find_next();
    void find_previous();
    // "{k} из {n}" for the match shown, "не найдено", or empty before a search.
    QString search_status() const;
    // Every match of the last search, and the one shown (none before the first step).
    const std::vector<SearchHit>& search_hits() const;
    std::optional<std::size_t> current_hit() const;

    // Where the document was looked for, whether it opened, and its page count (>= 1 once open,
    // 0 otherwise).
    const QString& pdf_path() const { return pdf_path_; }
    bool has_document() const { return doc_ != nullptr; }
    int total_pages() const { return total_pages_; }
    // The first page of the view shown, from 0.
    int current_page() const { return current_page_num_; }
    // The first page on the canvas, and the right page of a spread; null before the first drawing
    // and (the second) when the view has none.
    const QPixmap& first_image() const;
    const QPixmap& second_image() const;
    // Views rendered since the page was built.
    int spreads_drawn() const;
    // The page's widgets; null on a page whose document failed, except error_label, which only
    // such a page has.
    SpreadCanvas* canvas() const { return canvas_; }
    QPushButton* prev_button() const;
    QPushButton* next_button() const;
    QLabel* error_label() const { return error_label_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the view whose first page is `p`, with its label and buttons, from its top.
    void go_to(int p);
    void setup_error(const QString& error);
    // Keys: → / PageDown, ← / PageUp, Home, End, Esc, the zoom keys, ↑ / ↓ and Shift+← / Shift+→
    // to scroll, Ctrl+F, F3 / Shift+F3, F9, Ctrl+G (to the page field).
    void setup_keys(QPushButton* back_btn);
    void setup_viewer();
    void connect_parts();
    // The bar's texts whole, or only their signs while the page is narrower than the bar's
    // natural width.
    void update_bar_texts();
    // Reads the outline into the contents list, once, when the page is first shown: reading it
    // costs milliseconds that the program's start need not wait for.
    void load_contents();
    void scroll_to_top();
    QPoint canvas_centre() const;

    // Switches between spread and fit width without drawing; true when the view changed.
    bool choose_view(bool fit_width);
    // What the automatic choice would be at the canvas's current size.
    bool preferred_view() const;
    // Places the links and the search marks of the pages drawn.
    void update_overlays();
    // Scrolls so that `box` (canvas coordinates) is in view, centred when it was not.
    void reveal(const QRectF& box);
    void on_wheel_past_end(int direction);
    void find(bool forward);

    PageController* controller_;
    QString pdf_path_;
    std::unique_ptr<PdfDocument> doc_;  // null when the document could not be opened
    int current_page_num_ = 0;
    int total_pages_ = 0;
    int zoom_percent_ = min_zoom_percent;
    std::unique_ptr<SpreadPainter> painter_;  // with the document
    QTimer* redraw_timer_ = nullptr;
    QTimer* text_timer_ = nullptr;  // reads the document's text a page at a time while idle
    std::unique_ptr<TextIndex> text_;

    int full_bar_width_ = 0;  // the bar's width with every text whole, its margins included
    bool fit_width_ = false;
    bool user_chose_view_ = false;

    ReadingBar* bar_ = nullptr;
    SpreadCanvas* canvas_ = nullptr;
    QLabel* error_label_ = nullptr;
    ContentsList* contents_list_ = nullptr;
    SearchBar* search_bar_ = nullptr;
};
