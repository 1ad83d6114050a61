// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/files/csv_writer.h"

#include <string>

#include "walk/text/number_format.h"

#include <charconv>
#include <cstring>

CsvWriter::CsvWriter(ByteSink sink) : sink_(std::move(sink)) {}

void CsvWriter::header(std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names) name(n);
    end_row();
}

void CsvWriter::header(std::span<const std::string> names)
{
    for (const std::string& n : names) name(n);
    end_row();
}

void CsvWriter::name(std::string_view name)
{
    separate();
    if (name.size() < reserve) {
        std::memcpy(buffer_.data() + used_, name.data(), name.size());
        used_ += name.size();
    } else {
        flush();
        ok_ = ok_ && sink_(name);
    }
}

// Makes room for one cell: after it at least `reserve` bytes are free.
void CsvWriter::separate()
{
    if (used_ >= capacity) flush();
    if (row_started_) buffer_[used_++] = ',';
    row_started_ = true;
}

void CsvWriter::number(double value)
{
    separate();
    used_ =
        std::size_t(std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), value).ptr - buffer_.data());
}

void CsvWriter::decimal(double value, int decimals)
{
    const std::string text = format_decimal(value, decimals);
    separate();
    // Within the reserve: at most 17 decimals of a value below 1e15, or a shortest form.
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

void CsvWriter::whole(std::int64_t value)
{
    separate();
    used_ =
        std::size_t(std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), value).ptr - buffer_.data());
}

void CsvWriter::comment(std::string_view text)
{
    name(std::string("# ").append(text));
    end_row();
}

void CsvWriter::blank() { separate(); }

void CsvWriter::end_row()
{
    buffer_[used_++] = '\n';
    row_started_ = false;
    if (used_ >= capacity) flush();
}

void CsvWriter::flush()
{
    // After a failure nothing more is handed over: the sink has already given up.
    if (used_ > 0) ok_ = ok_ && sink_(std::string_view(buffer_.data(), used_));
    used_ = 0;
}

bool CsvWriter::finish()
{
    flush();
    return ok_;
}
