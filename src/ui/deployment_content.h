// The deployment's own texts, in one place so that a school can put in its own. The pictures that go
// with them are images/logo_tesk.png, images/logo_vorn.png (the two logos), images/vostal.jpg and
// images/merund.jpg (the first and the second author's photograph); tools/draw_images.sh redraws the
// neutral placeholders shipped with the program.
#pragma once

namespace deployment {

// The institution's name, in two lines (start page and authors page).
inline constexpr const char* institution_line_1 = "Название учебного заведения";
inline constexpr const char* institution_line_2 = "(строка 2)";
// The faculty's name (authors page).
inline constexpr const char* faculty = "Название факультета";
// Full names of the two authors (left column, right column) and of the supervisor.
inline constexpr const char* first_author = "Автор 1 — ФИО";
inline constexpr const char* second_author = "Автор 2 — ФИО";
inline constexpr const char* supervisor = "ФИО руководителя";

}  // namespace deployment
