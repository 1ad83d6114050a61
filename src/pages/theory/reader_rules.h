// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory viewer's reading rules in plain C++ (no Qt), so that they are checked without widgets
// or a document: how search compares text, what the page-number field accepts, when the view
// starts at fit width, which view shows a given page, which search match comes next, which links
// may leave the program and the scale the zoom indicator shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Search ----

// The letter that search compares in place of `c`: lower case for Latin (ASCII and Latin-1),
// Greek and Cyrillic, е for ё and Ё, ' ' for every space and line break, 0 for what is never
// seen in a word (the soft hyphen and the zero-width characters); any other code point itself.
char32_t search_fold(char32_t c);

// The query as it is compared: folded, the ignored characters dropped, every run of spaces as one
// space, no space at either end. Empty when the query holds no letter.
std::u32string search_key(std::u32string_view query);

// [begin, end) in the text searched.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TextSpan&) const = default;
};

// Every occurrence of `query` in `text`, left to right and not overlapping. Both are compared
// through search_fold (so case and ё / е do not matter); a run of spaces and line breaks in the
// text matches one space of the query, and the text's ignored characters are skipped. A span
// never begins or ends on a space. None for a query without letters.
std::vector<TextSpan> find_matches(std::u32string_view text, std::u32string_view query);

// Which match to show next, given the page (from 0) of every match in document order:
// after `current`, the next one (`forward`) or the one before, wrapping around the ends. Without
// a current match (a new search) it starts from the pages now shown, `first_shown` to
// `last_shown`: forward, the first match on a page >= first_shown; back, the last match on a
// page <= last_shown; wrapping around when there is none. nullopt when there are no matches.
std::optional<std::size_t> step_match(const std::vector<int>& match_pages, std::optional<std::size_t> current,
                                      int first_shown, int last_shown, bool forward);

// ---- Page number ----

enum class PageNumberProblem {
    NONE,
    EMPTY,         // nothing but spaces
    NOT_A_NUMBER,  // anything but decimal digits between optional spaces
    OUT_OF_RANGE,  // a number outside 1 .. page_count
};

struct PageNumberEntry {
    PageNumberProblem problem = PageNumberProblem::NONE;
    int index = -1;  // the page, from 0, when problem is NONE
};

// What the page-number field holds (UTF-8, as typed): a page number from 1 to `page_count`,
// optionally between spaces; leading zeros are allowed.
PageNumberEntry parse_page_number(std::string_view text, int page_count);

// ---- Views ----

// The left page of the view that shows page `target` (from 0) when the view shows `current` as
// its left page now: in a one-page view `target` itself; in a spread the current spread when it
// holds `target` already (its right page exists while current + 1 < page_count), otherwise the
// spread of pages (2k + 1, 2k + 2) counted from 1 that holds it.
int view_start_for(int target, int current, int page_count, bool single_page);

// The left page of the view after (`forward`) or before the one whose left page is `current`:
// a page at a time in a one-page view; in a spread two at a time, except that a spread at the
// last pair steps on to the last page alone and the view of page 2 (from 1) back to page 1.
// `current` itself when there is no view that way.
int step_view(int current, int page_count, bool single_page, bool forward);
// The left page of the view that shows the last page: in a spread its right page when the page
// count is even. -1 for a document without pages.
int last_view_start(int page_count, bool single_page);

// Text smaller than this, in logical pixels of the screen, is not read comfortably.
inline constexpr double min_spread_text_pixels = 9.0;

// Whether the view is one page at the view's width rather than a spread: when the body text,
// `body_points` in size, would be drawn smaller than min_spread_text_pixels in the spread,
// whose zoom is `spread_zoom` pixels per point. False when the body size is unknown (0).
bool fit_width_preferred(double spread_zoom, double body_points);

// Fewer characters than this are a title page or a figure, not enough to tell the body text.
inline constexpr std::size_t min_body_characters = 500;

// The body text's size in points: the median of the characters' sizes, or 0 (unknown) when there
// are fewer than min_body_characters of them.
double body_text_points(std::vector<double> sizes);

// The zoom indicator's figure: `zoom` pixels per point as a whole percentage of the document's
// printed size on a screen of `dpi` logical dots per inch (a point is 1/72 inch).
int scale_percent(double zoom, double dpi);

// ---- Links ----

// Whether an outside link may be offered to the system's browser: http, https and mailto
// addresses, the scheme in any case. Anything else (local files, scripts, programs, names
// without a scheme) is never opened.
bool opens_in_browser(std::string_view uri);
