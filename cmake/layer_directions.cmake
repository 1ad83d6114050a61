# SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails if a file includes a header it may not use. The layers and what each may include:
#   walk    walk                      (the model)
#   ui      ui                        (Qt helpers; side by side with walk)
#   charts  charts ui walk
#   pages   pages charts ui walk      and a page's folder (pages/<folder>/) none of another folder
#   app     everything
# Inside the model, each sub-folder of walk/ uses only the sub-folders below it:
#   files <- ensemble <- analysis, game <- particle <- laws, text
# Run at every build before the libraries compile (see src/CMakeLists.txt) and as a ctest check.
# SRC_DIR: the source root whose subfolders are the layers.
set(all_layers walk ui charts pages app)
set(allowed_walk walk)
set(allowed_ui ui)
set(allowed_charts charts ui walk)
set(allowed_pages pages charts ui walk)
set(allowed_app ${all_layers})

set(problems "")
foreach(layer ${all_layers})
  set(refused ${all_layers})
  list(REMOVE_ITEM refused ${allowed_${layer}})
  file(GLOB_RECURSE layer_files ${SRC_DIR}/${layer}/*.h ${SRC_DIR}/${layer}/*.cpp)
  foreach(layer_file ${layer_files})
    if(refused)
      list(JOIN refused "|" refused_pattern)
      file(STRINGS ${layer_file} wrong REGEX "#[ \t]*include[ \t]*\"(${refused_pattern})/")
      if(wrong)
        string(APPEND problems "\n  ${layer_file} (layer ${layer}) includes a layer it may not use: ${wrong}")
      endif()
    endif()
    # A page's folder keeps to itself: its windows reach another folder's only through the app.
    if(layer STREQUAL "pages" AND layer_file MATCHES "/pages/([^/]+)/[^/]+$")
      set(folder ${CMAKE_MATCH_1})
      file(STRINGS ${layer_file} includes REGEX "#[ \t]*include[ \t]*\"pages/[^/\"]+/")
      foreach(line ${includes})
        if(line MATCHES "\"pages/([^/\"]+)/" AND NOT CMAKE_MATCH_1 STREQUAL folder)
          string(APPEND problems "\n  ${layer_file} (pages/${folder}) includes another page's folder: ${line}")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...) in script mode

# The model's own floors: what each sub-folder of walk/ may include of the others.
set(walk_floors text laws particle game analysis ensemble files)
set(walk_uses_text text)
set(walk_uses_laws laws text)
set(walk_uses_particle particle laws text)
set(walk_uses_game game particle laws text)
set(walk_uses_analysis analysis particle laws text)
set(walk_uses_ensemble ensemble analysis particle laws text)
set(walk_uses_files ${walk_floors})
file(GLOB_RECURSE model_files ${SRC_DIR}/walk/*.h ${SRC_DIR}/walk/*.cpp)
foreach(model_file ${model_files})
  if(NOT model_file MATCHES "/walk/([^/]+)/[^/]+$")
    string(APPEND problems "\n  ${model_file} lies in walk/ itself; every file of the model belongs to a sub-folder")
    continue()
  endif()
  set(floor ${CMAKE_MATCH_1})
  if(NOT floor IN_LIST walk_floors)
    string(APPEND problems "\n  ${model_file}: walk/${floor}/ is not one of the model's sub-folders (${walk_floors})")
    continue()
  endif()
  file(STRINGS ${model_file} includes REGEX "#[ \t]*include[ \t]*\"walk/[^/\"]+/")
  foreach(line ${includes})
    if(line MATCHES "\"walk/([^/\"]+)/" AND NOT CMAKE_MATCH_1 IN_LIST walk_uses_${floor})
      string(APPEND problems "\n  ${model_file} (walk/${floor}) includes a sub-folder above it: ${line}")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes against the layers' rules (walk and ui <- charts <- pages <- app; "
                      "page folders apart; the model's sub-folders in order):${problems}")
endif()
