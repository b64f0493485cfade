# The layers point one way: host < engine/math < platform < engine < terrain <
# the game (vxflight, player_assets, frontend). Each rule names a folder (and
# the tests of it) and the folders it may not include; a hit fails with the
# file, the line and the include.
#   cmake -DSOURCE_DIR=<project root> -P cmake/layer_includes.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "layer_includes: SOURCE_DIR is not set")
endif()

set(game "vxflight|player_assets|frontend")
set(rules
  "host=${game}|terrain|engine|platform"
  "engine/math=${game}|terrain|engine/graphics|engine/models|engine/effects|platform|host"
  "platform=${game}|terrain|engine/graphics|engine/models|engine/effects"
  "engine=${game}|terrain"
  "terrain=${game}")

set(failures "")
foreach(rule ${rules})
  string(REPLACE "=" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  file(GLOB_RECURSE files
    "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.c"
    "${SOURCE_DIR}/tests/${folder}/*.h" "${SOURCE_DIR}/tests/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](tests/)?(${forbidden})/")
    foreach(hit ${hits})
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      string(STRIP "${hit}" hit)
      list(APPEND failures "${name}: ${hit} (${folder} may not include ${forbidden})")
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "A lower layer includes a layer above it:\n  ${text}")
endif()
