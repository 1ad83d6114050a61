// TheoryPage: the course's theory document, two pages side by side, stepped two pages at a time.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <memory>

class PageController;
class PdfDocument;
class QLabel;
class QPushButton;
class QTimer;
class SpreadCanvas;

class TheoryPage : public QFrame {
    Q_OBJECT
public:
    // Opens the shipped images/theory.pdf once (see get_resource_path). If it cannot be used,
    // shows the "Ошибка PDF" box and the page holds only a red error label and the way back to
    // the menu from then on.
    TheoryPage(QWidget* parent, PageController* controller);
    ~TheoryPage() override;

    // Draws the spread whose left page is `p` (from 0) at the canvas's current size times the
    // zoom; does nothing without a document, for p outside [0, total_pages) or while the canvas
    // is 1 pixel or less. Pages are rendered at the screen's device pixel ratio.
    void show_page(int p);
    void next_page();
    void prev_page();
    // The first spread, and the spread that shows the last page (its right page when the page
    // count is even).
    void first_spread();
    void last_spread();
    void update_page_label();
    void update_nav_buttons();
    // Redraws the current spread once the canvas has a usable size; bursts of resizes are
    // coalesced before they get here, so only the latest size is rendered.
    void on_canvas_configure();
    void return_to_menu();

    // Zoom over the fitted spread, in percent: 100 (the spread fits the canvas) to 400, in steps
    // of 25. Ctrl and the wheel, Ctrl+= (or Ctrl++) and Ctrl+- step it, Ctrl+0 goes back to the
    // fit. It stays while the user pages, resizes or leaves the page.
    static constexpr int min_zoom_percent = 100;
    static constexpr int max_zoom_percent = 400;
    static constexpr int zoom_step_percent = 25;
    int zoom_percent = min_zoom_percent;
    // Sets the zoom (clamped) and redraws the spread at it, keeping the canvas point under
    // `anchor` (a point of the drawing area) where it is.
    void set_zoom(int percent, QPoint anchor);
    void zoom_by_steps(int steps, QPoint anchor);
    // The same, about the drawing area's centre.
    void zoom_in();
    void zoom_out();
    void reset_zoom();

    PageController* controller;
    QString pdf_path;
    std::unique_ptr<PdfDocument> doc;  // null when the document could not be opened
    int current_page_num = 0;          // left page of the spread shown, from 0
    int total_pages = 0;               // >= 1 once open, 0 otherwise
    QPixmap page_image_tk;             // left page on the canvas; null before the first drawing
    QPixmap page_image_tk2;            // right page; null when the spread has none
    QPushButton* prev_btn = nullptr;
    QPushButton* next_btn = nullptr;
    QLabel* page_label = nullptr;
    SpreadCanvas* canvas = nullptr;
    QLabel* error_label = nullptr;     // only on a page whose document failed
    int spreads_drawn = 0;             // spreads rendered since the page was built

private:
    // Shows the spread whose left page is `p`, with its label and buttons.
    void go_to(int p);
    void setup_error(const QString& error);
    // Keys: → / PageDown, ← / PageUp, Home, End, Esc.
    void setup_keys(QPushButton* back_btn);
    void setup_viewer();
    void scroll_to_top();
    QPoint canvas_centre() const;

    QTimer* redraw_timer_ = nullptr;
};
