target_sources(kirn_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/json_members.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_marshaller.cpp
)
target_link_libraries(kirn_model PUBLIC nlohmann_json::nlohmann_json)
