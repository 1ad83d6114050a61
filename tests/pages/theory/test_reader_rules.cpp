// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The reading rules without widgets or a document: how search compares text, what the page field
// accepts, which view shows a page, which match comes next, when the view is fit to width, the
// scale shown and which links may open in the browser.
#include "pages/theory/reader_rules.h"

#include <QtTest>

// addColumn and QFETCH look up a column's type in Qt's meta type system. The optional match index
// used by steps_between_matches is made known to it here, outside any namespace and before its
// first use.
Q_DECLARE_METATYPE(std::optional<std::size_t>)

namespace {
// Turns UTF-16 into one element per code point, so the spans in the tables count characters.
std::u32string u32(const QString& text) { return text.toStdU32String(); }

// "b-e b-e …" for a list of spans, so that a failure prints both lists readably.
QString spans_text(const std::vector<TextSpan>& spans)
{
    QStringList parts;
    // A span runs from begin up to but not including end. No spans give an empty string, which is
    // how the rows without a match are written.
    for (const TextSpan& s : spans) parts << QStringLiteral("%1-%2").arg(s.begin).arg(s.end);
    return parts.join(' ');
}
}  // namespace

// Each rule is a plain function of its arguments, so the tests share no state and need no set
// order. A slot ending in _data fills the table for the test of the same name, and a new case is
// usually one more row.
class ReaderRulesTest : public QObject {
    Q_OBJECT
private slots:
    void folds_letters_for_search_data()
    {
        // Letters are held as uint, a type QtTest can store and print; a failure then shows the
        // code numbers. A result of 0 means that search skips the character.
        QTest::addColumn<uint>("letter");
        QTest::addColumn<uint>("folded");
        QTest::newRow("Latin capital") << uint(U'Q') << uint(U'q');
        QTest::newRow("Latin-1 capital") << uint(U'É') << uint(U'é');
        // This sign, U+00D7, lies among the Latin-1 capitals, whose small letters are 32 places
        // higher. Adding 32 to the whole range would turn it into the division sign, U+00F7.
        QTest::newRow("multiplication sign stays") << uint(U'×') << uint(U'×');
        QTest::newRow("Cyrillic capital") << uint(U'Я') << uint(U'я');
        QTest::newRow("Cyrillic small stays") << uint(U'ж') << uint(U'ж');
        QTest::newRow("ё is е") << uint(U'ё') << uint(U'е');
        // Two changes in one: the capital becomes small and ё becomes е.
        QTest::newRow("Ё is е") << uint(U'Ё') << uint(U'е');
        // Only ё loses its mark. й stays a letter of its own, so that "иод" does not find "йод".
        QTest::newRow("й stays й") << uint(U'Й') << uint(U'й');
        // The distance to the small letter differs within Cyrillic: 32 for Я, 80 for Є, and 1 for
        // Ѣ and Ӑ in the next rows. One offset for the whole alphabet would fail here.
        QTest::newRow("Ukrainian Є") << uint(U'Є') << uint(U'є');
        QTest::newRow("old Ѣ") << uint(U'Ѣ') << uint(U'ѣ');
        QTest::newRow("Ӑ") << uint(U'Ӑ') << uint(U'ӑ');
        QTest::newRow("Greek Σ") << uint(U'Σ') << uint(U'σ');
        // Greek has two small sigmas; both fold to one, so a word matches whichever form it is
        // written with.
        QTest::newRow("final ς") << uint(U'ς') << uint(U'σ');
        QTest::newRow("digit stays") << uint(U'7') << uint(U'7');
        QTest::newRow("no-break space") << uint(0xA0) << uint(U' ');
        QTest::newRow("line break") << uint(U'\n') << uint(U' ');
        // Hyphenation marks and zero-width spaces are invisible, so a reader cannot know to type
        // them.
        QTest::newRow("soft hyphen ignored") << uint(0xAD) << 0u;
        QTest::newRow("zero-width space ignored") << uint(0x200B) << 0u;
    }
    void folds_letters_for_search()
    {
        QFETCH(uint, letter);
        QFETCH(uint, folded);
        QCOMPARE(uint(search_fold(char32_t(letter))), folded);
    }

    void finds_matches_data()
    {
        // Spans are positions in the text as given, not in its folded form, because the folded
        // form can be shorter.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("spans");
        // "Ёлка" is 0-4 and "ЕЛКА" 7-11; "ёлочка" differs at its third letter and is left out.
        QTest::newRow("ё in the text, е in the query") << "Ёлка и ЕЛКА, ёлочка"
                                                       << "елка"
                                                       << "0-4 7-11";
        QTest::newRow("е in the text, ё in the query") << "Еж и ежик"
                                                       << "ёж"
                                                       << "0-2 5-7";
        QTest::newRow("any case") << "Диффузия диффузия ДИФФУЗИЯ"
                                  << "дИФфузия"
                                  << "0-8 9-17 18-26";
        // The text has a line break and two spaces where the query has one space. A run of blanks
        // counts as one, but the span covers all of it: 11 + 3 + 8 = 22.
        QTest::newRow("a phrase over a line break") << "коэффициент\n  диффузии"
                                                    << "коэффициент диффузии"
                                                    << "0-22";
        // Blanks at the ends of the query are dropped and those inside are joined into one.
        QTest::newRow("spaces of the query") << "коэффициент диффузии"
                                             << "  коэффициент   диффузии "
                                             << "0-20";
        // Eight letters are matched but the span is nine long, since it includes the skipped
        // hyphen at index 3.
        QTest::newRow("a soft hyphen in the text") << QString("диф\u00ADфузия") << "диффузия"
                                                   << "0-9";
        // The search goes on from the end of a match; going on from the next character would add
        // 1-3.
        QTest::newRow("no overlap") << "аааа"
                                    << "аа"
                                    << "0-2 2-4";
        QTest::newRow("inside a longer word") << "броуновское"
                                              << "новск"
                                              << "4-9";
        QTest::newRow("a different word") << "броуновское"
                                          << "брауновское"
                                          << "";
        QTest::newRow("й is not и") << "йод"
                                    << "иод"
                                    << "";
        QTest::newRow("empty query") << "текст"
                                     << ""
                                     << "";
        // Once its blanks are dropped this query is empty, and an empty query matches nothing.
        QTest::newRow("spaces only") << "текст"
                                     << "  "
                                     << "";
        QTest::newRow("empty text") << ""
                                    << "слово"
                                    << "";
    }
    void finds_matches()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, spans);
        QCOMPARE(spans_text(find_matches(u32(text), u32(query))), spans);
    }

    void steps_between_matches_data()
    {
        // The page of each match, in ascending order; current and expected are indexes into this
        // list, not page numbers. An empty current means that a new search has not chosen a match
        // yet.
        QTest::addColumn<std::vector<int>>("pages");
        QTest::addColumn<std::optional<std::size_t>>("current");
        QTest::addColumn<int>("first_shown");
        QTest::addColumn<int>("last_shown");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<std::optional<std::size_t>>("expected");
        const std::vector<int> pages{1, 1, 3, 6};
        const std::optional<std::size_t> none;
        // Pages 2 and 3 are shown, and the first match at or after page 2 is index 2, on page 3.
        QTest::newRow("new, forward: first on the pages shown")
            << pages << none << 2 << 3 << true << std::optional<std::size_t>(2);
        QTest::newRow("new, forward: the next page on")
            << pages << none << 4 << 5 << true << std::optional<std::size_t>(3);
        QTest::newRow("new, forward past the last: wraps")
            << pages << none << 7 << 8 << true << std::optional<std::size_t>(0);
        // Going back takes the last match on the pages shown: page 1 has indexes 0 and 1, so the
        // answer is 1.
        QTest::newRow("new, back: last on the pages shown")
            << pages << none << 0 << 1 << false << std::optional<std::size_t>(1);
        // Pages 4 and 5 have no match, so the nearest one before them is taken: index 2, on page
        // 3.
        QTest::newRow("new, back: the page before")
            << pages << none << 4 << 5 << false << std::optional<std::size_t>(2);
        QTest::newRow("new, back before the first: wraps")
            << pages << none << 0 << 0 << false << std::optional<std::size_t>(3);
        // With a match already chosen the step is simply to its neighbour, even though page 3 is
        // not among the pages shown.
        QTest::newRow("next") << pages << std::optional<std::size_t>(1) << 0 << 1 << true
                              << std::optional<std::size_t>(2);
        QTest::newRow("next after the last: first")
            << pages << std::optional<std::size_t>(3) << 6 << 6 << true << std::optional<std::size_t>(0);
        QTest::newRow("previous before the first: last")
            << pages << std::optional<std::size_t>(0) << 0 << 1 << false << std::optional<std::size_t>(3);
        // With no matches there is nothing to wrap round to, so the answer is an empty optional.
        QTest::newRow("no matches") << std::vector<int>{} << none << 0 << 1 << true << none;
    }
    void steps_between_matches()
    {
        QFETCH(std::vector<int>, pages);
        QFETCH(std::optional<std::size_t>, current);
        QFETCH(int, first_shown);
        QFETCH(int, last_shown);
        QFETCH(bool, forward);
        QFETCH(std::optional<std::size_t>, expected);
        QCOMPARE(step_match(pages, current, first_shown, last_shown, forward), expected);
    }

    void reads_page_numbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("index");
        // The enum values are stored as int, so the table needs no meta type for them.
        const int none = int(PageNumberProblem::NONE), empty = int(PageNumberProblem::EMPTY),
                  nan = int(PageNumberProblem::NOT_A_NUMBER), range = int(PageNumberProblem::OUT_OF_RANGE);
        // Readers count pages from 1 and the code from 0, so "5" gives 4. A refused entry gives
        // -1.
        QTest::newRow("5") << "5" << none << 4;
        QTest::newRow("spaces around") << " 12\t" << none << 11;
        QTest::newRow("leading zeros") << "007" << none << 6;
        QTest::newRow("the last") << "21" << none << 20;
        QTest::newRow("the first") << "1" << none << 0;
        QTest::newRow("zero") << "0" << range << -1;
        QTest::newRow("past the last") << "22" << range << -1;
        // More than 64 bits can hold, yet still a number, so it must be called out of range; the
        // parser may not let the value wrap round to a page that exists.
        QTest::newRow("far past, no overflow") << "99999999999999999999999" << range << -1;
        // A sign is not a digit, so this is not a number at all, as opposed to a page out of
        // range.
        QTest::newRow("negative") << "-3" << nan << -1;
        QTest::newRow("plus sign") << "+5" << nan << -1;
        QTest::newRow("fraction") << "5.5" << nan << -1;
        QTest::newRow("a range") << "3-4" << nan << -1;
        QTest::newRow("two numbers") << "3 4" << nan << -1;
        QTest::newRow("words") << "пять" << nan << -1;
        // Unicode calls this a digit, but the field takes only 0 to 9.
        QTest::newRow("Arabic-Indic digit") << "٣" << nan << -1;
        QTest::newRow("nothing") << "" << empty << -1;
        QTest::newRow("spaces") << "   " << empty << -1;
    }
    void reads_page_numbers()
    {
        QFETCH(QString, typed);
        QFETCH(int, problem);
        QFETCH(int, index);
        // The rows assume a document of 21 pages, which makes "21" the last good entry and "22"
        // the first bad one.
        const PageNumberEntry entry = parse_page_number(typed.toStdString(), 21);
        QCOMPARE(int(entry.problem), problem);
        QCOMPARE(entry.index, index);
    }

    void chooses_the_view_of_a_page_data()
    {
        // Pages count from 0, and a regular spread starts on an even index. A page already in view
        // keeps the view where it is; otherwise the view moves to the regular spread that holds
        // the page.
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("start");
        QTest::newRow("left page of the spread shown") << 4 << 4 << 21 << false << 4;
        QTest::newRow("right page of the spread shown") << 5 << 4 << 21 << false << 4;
        // Page 9 is the right half of the pair 8 and 9, so the view starts at 8.
        QTest::newRow("a later spread") << 9 << 4 << 21 << false << 8;
        QTest::newRow("an earlier spread") << 2 << 4 << 21 << false << 2;
        QTest::newRow("last page, even count") << 3 << 0 << 4 << false << 2;
        // The regular pair would start at 2, but page 3 is already in view, so nothing moves.
        QTest::newRow("last page shown alone stays") << 3 << 3 << 4 << false << 3;
        // The view from 1 shows pages 1 and 2, so a jump to 2 leaves it there and does not start a
        // new spread at 2.
        QTest::newRow("a spread begun on page 2 keeps page 3") << 2 << 1 << 4 << false << 1;
        QTest::newRow("page 1 from a spread begun on page 2") << 0 << 1 << 4 << false << 0;
        // The view at 3 holds the last page only, so 4 is not taken for its right-hand page. The
        // answer is 4, the even start of its own pair, and is not pulled back into the document.
        QTest::newRow("alone at the end: no right page") << 4 << 3 << 4 << false << 4;
        // With one page to a view there are no pairs, so the page is its own start.
        QTest::newRow("one page at fit width") << 7 << 4 << 21 << true << 7;
    }
    void chooses_the_view_of_a_page()
    {
        QFETCH(int, target);
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(bool, single);
        QFETCH(int, start);
        QCOMPARE(view_start_for(target, current, pages, single), start);
    }

    // Paging from the view whose left page is `current`: the page after (next) and before
    // (previous), `current` itself at an end; a spread that begins on an odd page (from 1) after a
    // jump keeps its own pairs until an end.
    void steps_between_views_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::newRow("spread in the middle") << 4 << 21 << false << 6 << 2;
        QTest::newRow("first spread") << 0 << 21 << false << 2 << 0;
        // Two pages on from 2 would be 4, past the end, so the step stops at the last page, 3.
        QTest::newRow("last pair, even count: on to the last page alone") << 2 << 4 << false << 3 << 0;
        // Going back is two pages from where the view stands, so 3 leads to 1 and not to the
        // regular pair at 2.
        QTest::newRow("last page alone, even count") << 3 << 4 << false << 3 << 1;
        QTest::newRow("last page alone, odd count") << 20 << 21 << false << 20 << 18;
        // Two pages back from 1 would be -1, so the step stops at 0.
        QTest::newRow("spread begun on page 2 goes back to page 1") << 1 << 21 << false << 3 << 0;
        QTest::newRow("one page document") << 0 << 1 << false << 0 << 0;
        QTest::newRow("fit width in the middle") << 4 << 21 << true << 5 << 3;
        QTest::newRow("fit width at the first page") << 0 << 21 << true << 1 << 0;
        QTest::newRow("fit width at the last page") << 20 << 21 << true << 20 << 19;
    }
    void steps_between_views()
    {
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(bool, single);
        QFETCH(int, next);
        QFETCH(int, previous);
        // Each row checks both directions from the same view, so the two are seen to agree at the
        // ends.
        QCOMPARE(step_view(current, pages, single, true), next);
        QCOMPARE(step_view(current, pages, single, false), previous);
    }

    void shows_the_last_page_at_the_end_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("start");
        // A jump to the end shows the last regular pair, 4 and 5 of six pages. Paging forward with
        // step_view can go one view further, to the last page alone.
        QTest::newRow("spread, even count: the last pair") << 6 << false << 4;
        QTest::newRow("spread, odd count: the last page alone") << 7 << false << 6;
        QTest::newRow("spread, one page") << 1 << false << 0;
        QTest::newRow("fit width") << 6 << true << 5;
        // -1 says that there is no view; 0 would name a page that does not exist.
        QTest::newRow("no pages") << 0 << true << -1;
    }
    void shows_the_last_page_at_the_end()
    {
        QFETCH(int, pages);
        QFETCH(bool, single);
        QFETCH(int, start);
        QCOMPARE(last_view_start(pages, single), start);
    }

    void fits_width_when_spread_text_is_small_data()
    {
        QTest::addColumn<double>("spread_zoom");
        QTest::addColumn<double>("body_points");
        QTest::addColumn<bool>("fit_width");
        // Zoom times body size is the height of the text in pixels: 0.71 * 12 = 8.52, under the
        // limit of 9.
        QTest::newRow("1366 x 768: 12 pt at 0.71 is 8.5 px") << 0.71 << 12.0 << true;
        // The limit itself still counts as readable. 0.75 * 12 is exactly 9 in binary too, so
        // rounding cannot tip this row.
        QTest::newRow("exactly 9 px is still read") << 0.75 << 12.0 << false;
        QTest::newRow("1920 x 1080: 12 pt at 0.99") << 0.99 << 12.0 << false;
        QTest::newRow("large print on a small spread") << 0.5 << 20.0 << false;
        // Zoom alone does not decide: 0.9 * 9 = 8.1 px is too small, while 0.5 * 20 = 10 px in the
        // row above is not.
        QTest::newRow("small print on a large spread") << 0.9 << 9.0 << true;
        // A size of 0 means unknown, as body_text_points returns it for too few letters. The
        // product would be 0 px, so this case has to be told apart before comparing with the
        // limit.
        QTest::newRow("body size unknown") << 0.3 << 0.0 << false;
    }
    void fits_width_when_spread_text_is_small()
    {
        QFETCH(double, spread_zoom);
        QFETCH(double, body_points);
        QFETCH(bool, fit_width);
        QCOMPARE(fit_width_preferred(spread_zoom, body_points), fit_width);
    }

    // The median, so that headings and footnotes do not move it; nothing from too few letters.
    void tells_the_body_size()
    {
        // One letter short of the minimum, so no size may be given even though all the letters
        // agree.
        std::vector<double> sizes(min_body_characters - 1, 12.0);
        QCOMPARE(body_text_points(sizes), 0.0);
        // Of 670 sizes in order, the first 120 are 7.97 and the next 400 are 11.96, so the middle
        // falls on 11.96. The mean would be about 12.42.
        sizes.assign(400, 11.96);
        sizes.insert(sizes.end(), 150, 17.2);
        sizes.insert(sizes.end(), 120, 7.97);
        QCOMPARE(body_text_points(sizes), 11.96);
    }

    void shows_the_scale_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("percent");
        // Zoom is in pixels per point and a point is 1/72 inch, so the percentage is zoom * 72 /
        // dpi * 100. At 96 dpi the printed size needs a zoom of 96 / 72.
        QTest::newRow("printed size at 96 dpi") << 96.0 / 72 << 96.0 << 100;
        // 2.1 * 72 / 96 gives 157.5 percent, shown as 158: the result is rounded, not cut off.
        QTest::newRow("fit width at 1366 px") << 2.1 << 96.0 << 158;
        QTest::newRow("spread at 1366 x 768") << 0.71 << 96.0 << 53;
        QTest::newRow("one pixel a point at 72 dpi") << 1.0 << 72.0 << 100;
        QTest::newRow("no zoom") << 0.0 << 96.0 << 0;
    }
    void shows_the_scale()
    {
        QFETCH(double, zoom);
        QFETCH(double, dpi);
        QFETCH(int, percent);
        QCOMPARE(scale_percent(zoom, dpi), percent);
    }

    void lets_only_web_addresses_out_data()
    {
        // The rule names what is let through, so a scheme nobody thought of is refused. Links come
        // from the document, which may hold any address at all.
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.org/kurs" << true;
        // The case of a scheme carries no meaning in an address, so capitals must be accepted.
        QTest::newRow("http, capitals") << "HTTP://example.org" << true;
        QTest::newRow("mailto") << "mailto:kafedra@example.org" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("another scheme") << "ftp://example.org" << false;
        QTest::newRow("no host") << "http:" << false;
        // A web address needs both slashes and a host after them; the scheme alone is not enough.
        QTest::newRow("one slash") << "http:/example.org" << false;
        QTest::newRow("empty mailto") << "mailto:" << false;
        // An address without a scheme is refused; none is guessed for it.
        QTest::newRow("no scheme") << "example.org" << false;
        QTest::newRow("empty") << "" << false;
    }
    void lets_only_web_addresses_out()
    {
        QFETCH(QString, uri);
        QFETCH(bool, opens);
        QCOMPARE(opens_in_browser(uri.toStdString()), opens);
    }
};

// Runs the tests without creating an application object, which holds only as long as the rules
// need no event loop and no widgets.
QTEST_APPLESS_MAIN(ReaderRulesTest)
#include "test_reader_rules.moc"
