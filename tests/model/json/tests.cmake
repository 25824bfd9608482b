kirn_add_test(kirn_model_json_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/json_marshaller_test.cpp
  DEPS kirn_model kirn_test_fixtures)
