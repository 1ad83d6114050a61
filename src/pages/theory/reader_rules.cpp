// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/reader_rules.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Holds the viewer's rules as functions of their arguments alone, without shared state. Search
// folds both the query and the text through search_fold, finds matches in the folded copies and
// maps them back to positions in the original text; step_match then picks among the matches by
// page. The other functions parse a page number, choose a view's left page, judge zoom and text
// size, and filter link addresses. Pages are counted from 0 throughout, except in the text that
// parse_page_number reads.
char32_t search_fold(char32_t c)
{
    // Spaces and line breaks.
    if (c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
        c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000)
        return U' ';
    // The soft hyphen and the zero-width space, joiners and byte-order mark.
    if (c == 0xAD || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF) return 0;
    // Latin.
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // Greek; the final sigma is a sigma.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c == 0x3C2) return 0x3C3;
    // Cyrillic: ё and Ё read as е, as Russian text often prints one for the other.
    if (c == 0x401 || c == 0x451) return 0x435;
    // The test for ё has to come first, since adding 0x50 would turn Ё (0x401) into 0x451 rather
    // than е.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    // The older and the non-Russian Cyrillic letters come in pairs, capital first.
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF)) return c | 1u;
    return c;
}

namespace {
// `text` folded for comparison, with runs of spaces as one; `origin[i]` is the index in `text` of
// the folded character i.
std::u32string folded(std::u32string_view text, std::vector<std::size_t>* origin)
{
    std::u32string out;
    out.reserve(text.size());
    if (origin) origin->reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t f = search_fold(text[i]);
        // A skipped character adds nothing to out or to origin, which keeps the two the same
        // length.
        if (f == 0 || (f == U' ' && !out.empty() && out.back() == U' ')) continue;
        out.push_back(f);
        if (origin) origin->push_back(i);
    }
    return out;
}
}  // namespace

std::u32string search_key(std::u32string_view query)
{
    std::u32string key = folded(query, nullptr);
    const std::size_t first = key.find_first_not_of(U' ');
    // A query of nothing but spaces and ignored characters ends here, with an empty key.
    if (first == std::u32string::npos) return {};
    const std::size_t last = key.find_last_not_of(U' ');
    return key.substr(first, last - first + 1);
}

std::vector<TextSpan> find_matches(std::u32string_view text, std::u32string_view query)
{
    const std::u32string key = search_key(query);
    std::vector<TextSpan> spans;
    if (key.empty()) return spans;
    std::vector<std::size_t> origin;
    const std::u32string hay = folded(text, &origin);
    // The searcher keeps iterators into key, so key must stay alive and unchanged while it is
    // used.
    const std::boyer_moore_horspool_searcher searcher(key.begin(), key.end());
    auto from = hay.begin();
    while (true) {
        const auto [first, last] = searcher(from, hay.end());
        if (first == hay.end()) break;
        const auto b = std::size_t(first - hay.begin()), e = std::size_t(last - hay.begin());
        // The end is one past the last matched character, not origin[e], which does not exist when
        // the match ends the text. In "до  ма" (two spaces) the query "о м" matches folded 1 to 4;
        // origin is 0, 1, 2, 4, 5, so the span is [1, 5).
        spans.push_back({origin[b], origin[e - 1] + 1});
        // Going on from the match's end keeps spans apart: "аа" is found twice in "аааа", not
        // three times.
        from = last;
    }
    return spans;
}

std::optional<std::size_t> step_match(const std::vector<int>& match_pages, std::optional<std::size_t> current,
                                      int first_shown, int last_shown, bool forward)
{
    const std::size_t n = match_pages.size();
    if (n == 0) return std::nullopt;
    // Adding n - 1 steps back without taking an unsigned 0 below zero: with 5 matches, going back
    // from 0 gives 4.
    if (current && *current < n) return forward ? (*current + 1) % n : (*current + n - 1) % n;
    if (forward) {
        // Both binary searches need match_pages in ascending order. For pages 1, 3, 3, 7 with page
        // 4 shown, forward gives index 3 and back gives index 2.
        const auto it = std::lower_bound(match_pages.begin(), match_pages.end(), first_shown);
        return it == match_pages.end() ? 0 : std::size_t(it - match_pages.begin());
    }
    const auto it = std::upper_bound(match_pages.begin(), match_pages.end(), last_shown);
    return it == match_pages.begin() ? n - 1 : std::size_t(it - match_pages.begin()) - 1;
}

PageNumberEntry parse_page_number(std::string_view text, int page_count)
{
    const auto is_space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    if (text.empty()) return {PageNumberProblem::EMPTY};
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return {PageNumberProblem::NOT_A_NUMBER};
        // Past the largest page count any number is simply out of range; stop before it overflows.
        number = std::min(number * 10 + (c - '0'), 1LL << 40);
    }
    // " 007 " in a document of 21 pages passes and returns index 6. A minus sign never gets this
    // far, as it is not a digit.
    if (number < 1 || number > page_count) return {PageNumberProblem::OUT_OF_RANGE};
    return {PageNumberProblem::NONE, int(number - 1)};
}

int view_start_for(int target, int current, int page_count, bool single_page)
{
    if (single_page) return target;
    // A view may start on an odd index after single steps. With current = 1 showing indices 1 and
    // 2, target 2 keeps it, while target 5 goes to the even start 4.
    if (target == current || (target == current + 1 && current + 1 < page_count)) return current;
    return target - target % 2;
}

int step_view(int current, int page_count, bool single_page, bool forward)
{
    const int c = current, n = page_count;
    if (single_page) {
        if (forward) return c < n - 1 ? c + 1 : c;
        return c > 0 ? c - 1 : c;
    }
    if (forward) {
        // With 6 pages, forward goes 0, 2, 4 and then 5 alone; back from there goes 3, 1, 0.
        if (c < n - 2) return c + 2;
        return c == n - 2 ? c + 1 : c;
    }
    if (c >= 2) return c - 2;
    return c == 1 ? 0 : c;
}

int last_view_start(int page_count, bool single_page)
{
    // Both 5 and 6 pages give 4 in a spread: the last page stands alone in the first case and on
    // the right in the second.
    return single_page || page_count % 2 != 0 ? page_count - 1 : page_count - 2;
}

bool fit_width_preferred(double spread_zoom, double body_points)
{
    // 12-point text at zoom 0.7 is 8.4 pixels high and prefers fit width; at 0.75 it is exactly 9
    // and keeps the spread.
    return body_points > 0.0 && spread_zoom * body_points < min_spread_text_pixels;
}

double body_text_points(std::vector<double> sizes)
{
    if (sizes.size() < min_body_characters) return 0.0;
    const auto middle = sizes.begin() + std::ptrdiff_t(sizes.size() / 2);
    // nth_element reorders the vector, which is why sizes is taken by value. For an even count the
    // upper middle is used: index 250 of 500.
    std::nth_element(sizes.begin(), middle, sizes.end());
    return *middle;
}

int scale_percent(double zoom, double dpi)
{
    if (!(dpi > 0.0) || !(zoom > 0.0)) return 0;
    // At 96 dpi a zoom of 2 gives 2 * 72 / 96 * 100 = 150.
    return int(std::lround(zoom * 72.0 / dpi * 100.0));
}

bool opens_in_browser(std::string_view uri)
{
    const std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(uri.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // A bare "mailto:" names nobody and is refused.
    if (scheme == "mailto") return colon + 1 < uri.size();
    // A web address names its host after "//".
    return (scheme == "http" || scheme == "https") && uri.substr(colon + 1).starts_with("//") && uri.size() > colon + 3;
}
