# nlohmann JSON in the Windows cross build. The library is header-only, so the host's copy of
# its headers serves; the cross compiler sees only those, through a folder that holds nothing
# but a link to them (the host's other headers must stay out of its view).
find_path(NLOHMANN_JSON_HOST_INCLUDE nlohmann/json.hpp
          PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NLOHMANN_JSON_HOST_INCLUDE)
  file(STRINGS "${NLOHMANN_JSON_HOST_INCLUDE}/nlohmann/detail/abi_macros.hpp" version_lines
       REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) ")
  set(parts "")
  foreach(line IN LISTS version_lines)
    string(REGEX MATCH "VERSION_[A-Z]+ +([0-9]+)" _ "${line}")
    list(APPEND parts ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN parts "." nlohmann_json_VERSION)

  set(staged "${CMAKE_BINARY_DIR}/cross-headers/nlohmann_json")
  file(MAKE_DIRECTORY "${staged}")
  if(NOT EXISTS "${staged}/nlohmann")
    file(CREATE_LINK "${NLOHMANN_JSON_HOST_INCLUDE}/nlohmann" "${staged}/nlohmann" SYMBOLIC)
  endif()
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(nlohmann_json REQUIRED_VARS NLOHMANN_JSON_HOST_INCLUDE
                                  VERSION_VAR nlohmann_json_VERSION)
if(nlohmann_json_FOUND AND NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${staged}")
endif()
