# SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a C++ file under src/, tests/ or bench/ is not laid out as .clang-format says, naming
# the files and the command that lays them out.
#   cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<checkout> -P format_check.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
     ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
     ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
list(SORT files)
# One run over all files; each complaint starts "<file>:<line>:<column>: error: code should be
# clang-formatted".
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${files}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE complaints)
string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted" lines "${complaints}")
set(unformatted "")
foreach(line ${lines})
  string(REGEX REPLACE ":[0-9]+:[0-9]+: error: code should be clang-formatted$" "" file "${line}")
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  list(APPEND unformatted ${relative})
endforeach()
list(REMOVE_DUPLICATES unformatted)
if(NOT result EQUAL 0 AND NOT unformatted)
  message(FATAL_ERROR "${CLANG_FORMAT} failed:\n${complaints}")
endif()
list(LENGTH files checked)
list(LENGTH unformatted count)
if(count GREATER 0)
  list(JOIN unformatted "\n  " listed)
  message(FATAL_ERROR "${count} of ${checked} files are not formatted:\n  ${listed}\n"
                      "Lay them out with: cmake --build <build-dir> --target format")
endif()
message("All ${checked} files are formatted.")
