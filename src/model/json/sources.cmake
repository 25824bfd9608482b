target_sources(kirn_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/json_members.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_marshaller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dynamic_visibilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dynamic_ui_configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installation_models.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audit_scripts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_expressions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notes_models.cpp
  ${CMAKE_CURRENT_LIST_DIR}/area_item_note_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signable_documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stage_models.cpp
  ${CMAKE_CURRENT_LIST_DIR}/column_document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transformation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proposals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/funding_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_models.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packed_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_download.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_dtos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_lookup_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vlx_model_user.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measure_result_dtos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transformation_groups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utility_data.cpp
)
find_package(ZLIB REQUIRED)
target_link_libraries(kirn_model PUBLIC nlohmann_json::nlohmann_json PRIVATE ZLIB::ZLIB)
