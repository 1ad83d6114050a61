// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/self_check.h"

#include "app/main_app.h"
#include "pages/theory/theory_page.h"
#include "ui/dialogs.h"
#include "ui/resource_path.h"

#include <cstdio>

namespace {
// The temporary UTF-8 array lives until the end of the full expression, so the pointer stays valid
// while fputs reads it.
void print(std::FILE* stream, const QString& text) { std::fputs(text.toUtf8().constData(), stream); }
}  // namespace

void print_messages_instead_of_showing()
{
    // Has to be installed before the first message; main does so before building the pages.
    set_message_hook([](const ShownMessage& message) {
        print(stderr, message.title + QStringLiteral(": ") + message.text + QLatin1Char('\n'));
    });
}

int report_self_check(const MainApp& app)
{
    // Printed before the document is checked, so that a failed start also tells which folder was
    // searched.
    print(stdout, QStringLiteral("Папка данных: %1\n").arg(resource_base_dir()));
    const auto* theory = app.theory_page();
    if (!theory || !theory->has_document()) {
        print(stdout, QStringLiteral("Документ теории: не открыт\n"));
        return 1;
    }
    print(stdout,
          QStringLiteral("Документ теории: %1, страниц: %2\n").arg(theory->pdf_path()).arg(theory->total_pages()));
    return 0;
}
