# The layers below the game stand on their own: host < engine/math < platform
# < engine < terrain < the game (vxflight, player_assets, frontend).
#
# 1. At configure time: no library of a lower layer links, directly or through
#    its dependencies, a library of a layer above it.
# 2. In the build: each lower layer links whole (every object of its archives)
#    with only the layers below it, so a reference into the game that no test
#    happens to pull still fails the link.
# 3. In the tests: "LayerIncludes" fails when a lower layer, or its tests,
#    includes a header of a layer above it (cmake/layer_includes.cmake).

set(talvorn_game_libraries vxflight player_assets frontend talvorn_game)
set(talvorn_engine_libraries engine engine_graphics engine_models engine_effects)
set(talvorn_host_libraries host_win host_zip host_gpu host_input host_sound host_font host_strips host_video)

# Fails when `target` reaches one of the named libraries through its link
# libraries; link groups and other generator expressions are looked into.
function(talvorn_check_layer target)
  set(forbidden ${ARGN})
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property ${properties})
      get_target_property(libraries ${current} ${property})
      if(NOT libraries)
        continue()
      endif()
      foreach(entry ${libraries})
        # "$<LINK_GROUP:RESCAN,a,b>", "$<LINK_ONLY:a>": the names after the colon.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" entry "${entry}")
        string(REPLACE "," ";" names "${entry}")
        foreach(name ${names})
          if(name IN_LIST forbidden)
            message(FATAL_ERROR "${target} links ${name} (through ${current}): a lower layer links nothing "
                                "of the layers above it")
          endif()
          if(TARGET ${name})
            list(APPEND queue ${name})
          endif()
        endforeach()
      endforeach()
    endforeach()
  endwhile()
endfunction()

foreach(library ${talvorn_host_libraries})
  talvorn_check_layer(${library} ${talvorn_game_libraries} terrain ${talvorn_engine_libraries} platform engine_math)
endforeach()
talvorn_check_layer(engine_math ${talvorn_game_libraries} terrain ${talvorn_engine_libraries} platform
                    ${talvorn_host_libraries})
talvorn_check_layer(platform ${talvorn_game_libraries} terrain ${talvorn_engine_libraries})
foreach(library ${talvorn_engine_libraries})
  talvorn_check_layer(${library} ${talvorn_game_libraries} terrain)
endforeach()
talvorn_check_layer(terrain ${talvorn_game_libraries})

# A program with nothing in it, linked with the whole of each lower layer.
set(layer_main "${PROJECT_SOURCE_DIR}/cmake/layer_check.cpp")
add_executable(layer_check_platform ${layer_main})
target_link_libraries(layer_check_platform PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,platform>")
add_executable(layer_check_engine ${layer_main})
target_link_libraries(layer_check_engine PRIVATE
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,engine_graphics,engine_models,engine_effects>")
add_executable(layer_check_terrain ${layer_main})
target_link_libraries(layer_check_terrain PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,terrain>" engine)
foreach(check layer_check_platform layer_check_engine layer_check_terrain)
  talvorn_executable_defaults(${check})
endforeach()

add_test(NAME LayerIncludes
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/layer_includes.cmake)
