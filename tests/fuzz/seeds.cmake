# The seed corpora of the fuzz targets, made from the built demo data and the
# test fixtures at every build (build/<preset>/fuzz_seeds/<target>/).
add_custom_target(fuzz_seeds
  COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/make_fuzz_seeds.sh" "${TALVORN_DATA_DIR}"
          "${CMAKE_CURRENT_LIST_DIR}/../fixtures" "${CMAKE_BINARY_DIR}/fuzz_seeds"
          "$<TARGET_FILE_DIR:respack>"
  COMMENT "Making the fuzz seed corpora"
  VERBATIM)
add_dependencies(fuzz_seeds demo_data respack fuzzgen clipgen)
if(TARGET fuzz_replay_tests)
  add_dependencies(fuzz_replay_tests fuzz_seeds)
endif()
