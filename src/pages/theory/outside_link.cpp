// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/outside_link.h"

#include "pages/theory/reader_rules.h"
#include "ui/browser.h"
#include "ui/dialogs.h"

#include <QUrl>

// Sends a link to the system's browser only after opens_in_browser and a strict QUrl parse have
// both accepted it and the user has agreed; a refused link and a failed launch each end in a
// message box.
void offer_outside_link(QWidget* parent, const QString& uri)
{
    const QString title = QStringLiteral("Внешняя ссылка");
    // StrictMode leaves the QUrl invalid for malformed text instead of repairing it.
    const QUrl url(uri, QUrl::StrictMode);
    if (!opens_in_browser(uri.toStdString()) || !url.isValid()) {
        show_message(parent, MessageKind::INFORMATION, title,
                     QStringLiteral("Эта ссылка ведёт за пределы документа и из программы не открывается:\n%1")
                         .arg(uri));
        return;
    }
    if (!ask_question(parent, title, QStringLiteral("Открыть ссылку в браузере?\n%1").arg(uri))) return;
    if (!open_in_browser(url))
        show_message(parent, MessageKind::WARNING, title, QStringLiteral("Не удалось открыть ссылку:\n%1").arg(uri));
}
