// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every laboratory condition described once: its field and key in a lesson file, the values it
// takes, its refusals on its own, its words in the summary line, its row in the ensemble window's
// group "Условия" and the columns it adds to the squared-displacement table. The limits, the
// summary, the lesson file, the window's rows and the table's header are all read from here.
//
// What the conditions mean is in ensemble_conditions.h; the refusals of a combination (one
// condition with another) stay in check_conditions, since they belong to no single condition.
#pragma once

#include "walk/ensemble/ensemble_conditions.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

// The conditions in the order of EnsembleConditions' fields, which is also the order of the
// summary, the refusals, the lesson file's "conditions" object and the window's rows.
enum class Condition { WALLS, SPHERE, DRIFT, PERSISTENCE, TRAPS, AGEING, LEVY };
inline constexpr int condition_count = 7;

// How the window shows a condition: a row of its own (a check box and its value), or a value beside
// the previous condition's, switched with that condition's check box (ageing goes with the traps).
enum class ConditionRowKind { OWN_ROW, WITH_PREVIOUS };

struct ConditionDescription {
    Condition condition;
    // The field of EnsembleConditions (0 is off) and its key in a lesson file's "conditions".
    double EnsembleConditions::*field;
    std::string_view key;

    // Accepted when on: low ≤ value ≤ high (a finite number); 0, off, is always accepted. The
    // refusal of a value outside, in Russian (UTF-8).
    double low, high;
    std::string_view out_of_limits;
    // A value inside the limits that is refused all the same (a borderline case without a simple
    // theory) and why; no borderline when the message is empty.
    double borderline;
    std::string_view at_borderline;

    // Whether the condition is on (not every field is "on" for any non-zero value: a wall of
    // negative width is off, a drift of either sign is on).
    bool (EnsembleConditions::*is_on)() const;
    // Its part of the summary line: the words before the value and the unit after it
    // ("стенки L = " 10 "").
    std::string_view summary, summary_unit;

    // Its row in the window: the check box's text (or, beside the previous row, the value's prefix),
    // the value's suffix, the control's limits (within low..high; the control starts at `start`),
    // step and decimals, and the tooltip.
    ConditionRowKind row_kind;
    std::string_view label, unit;
    double control_low, control_high, step;
    int decimals;
    double start;
    std::string_view tip;

    // The columns it adds to the squared-displacement table when on (ensemble_tables.h says what
    // they hold); none for most.
    std::span<const std::string_view> columns;
};

// The descriptions, indexed by Condition.
const std::array<ConditionDescription, condition_count>& condition_table();
inline const ConditionDescription& describe(Condition condition) { return condition_table()[std::size_t(condition)]; }

// The description whose lesson key is `key`; none for an unknown key.
const ConditionDescription* condition_by_key(std::string_view key);

// The refusal of `value` in the field of `description` on its own (out of its limits or at its
// borderline); none when the value may stand there.
std::optional<std::string_view> check_condition_value(const ConditionDescription& description, double value);
