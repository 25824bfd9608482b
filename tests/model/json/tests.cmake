kirn_add_test(kirn_model_json_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/json_marshaller_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_models_round_trip_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dynamic_visibilities_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audit_scripts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expression_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/notes_models_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installation_models_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stage_models_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measures_documents_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packed_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_download_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawing_dtos_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measure_result_dtos_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transformation_groups_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utility_data_test.cpp
  DEPS kirn_model kirn_test_fixtures)
