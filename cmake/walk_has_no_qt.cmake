# SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails if any file under WALK_DIR includes Qt: the walk model must stay plain C++.
# Run at every build before the layers compile (src/CMakeLists.txt) and as the ctest check
# walk_has_no_qt.
file(GLOB_RECURSE walk_files ${WALK_DIR}/*)
foreach(walk_file ${walk_files})
  file(STRINGS ${walk_file} qt_includes REGEX "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt|Qt)")
  if(qt_includes)
    message(FATAL_ERROR "${walk_file} includes Qt; the walk model must stay plain C++: ${qt_includes}")
  endif()
endforeach()
