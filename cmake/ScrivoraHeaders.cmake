# scrivora_headers(<target> [FOLDER] [HEADERS <files...>])
# Gives a target of ours its include path. Code includes our headers by their path in the
# repository ("store/ArticleStore.h"), but no target gets the repository root: each target's
# headers are linked, at those same paths, into a folder of its own in the build tree
# (include/<target>/store/ArticleStore.h), and that folder is the target's include path. A target
# therefore reaches the headers of itself and of the targets it links, and an include of any
# other header fails to compile; linking a target PRIVATE keeps its headers from the dependents.
#
# The headers are those among the target's sources, those named after HEADERS, and with FOLDER
# every header (.h, .inc) in the folder of the calling CMakeLists.txt.
function(scrivora_headers target)
  cmake_parse_arguments(H "FOLDER" "" "HEADERS" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    set(sources)
  endif()
  list(APPEND sources ${H_HEADERS})
  if(H_FOLDER)
    file(GLOB in_folder CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
    list(APPEND sources ${in_folder})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Made afresh at each configuration, so that a moved or removed header leaves nothing behind.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(h|hpp|inc)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
      OUTPUT_VARIABLE header)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE path)
    cmake_path(GET path PARENT_PATH folder)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${header} ${root}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
