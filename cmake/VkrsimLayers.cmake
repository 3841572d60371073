# The layer graph, stated once and checked by the build.
#
# vkrsim_layer(NAME [NO_TARGETS] [USES LAYER...]) declares one source folder, lowest first, with
# the layers it may include and link. A layer may only use layers declared before it, so every
# arrow points down. Each layer's folder has a CMakeLists.txt, except a NO_TARGETS one, whose files
# the layers above build into their own targets (basicimpl/common: the family templates).
# vkrsim_check_layers() then checks both ways a layer can use another:
#  - includes: a build step reads every `#include "<folder>/..."` of the source tree and fails the
#    build on an include that the including folder may not use, or on a private header (its name
#    ends in `_p.h`) included from outside its own folder and that folder's tests
#    (VkrsimLayerCheck.cmake, runnable as a script so a test can show that it bites);
#  - links: at the end of the configure step, every target_link_libraries of a layer's targets
#    is checked against the same list, and a link the list does not permit stops the configure
#    step, so the build (VkrsimLinkCheck.cmake; a test configures a small project to show it).

include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/VkrsimLinkCheck.cmake)

set_property(GLOBAL PROPERTY VKRSIM_LAYER_ORDER "")

function(vkrsim_layer name)
  cmake_parse_arguments(L "NO_TARGETS" "" "USES" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vkrsim_layer(${name}): unexpected ${L_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${name})
    message(FATAL_ERROR "vkrsim_layer: no folder ${name}")
  endif()
  get_property(order GLOBAL PROPERTY VKRSIM_LAYER_ORDER)
  if(name IN_LIST order)
    message(FATAL_ERROR "vkrsim_layer: ${name} declared twice")
  endif()
  foreach(used IN LISTS L_USES)
    if(NOT used IN_LIST order)
      message(FATAL_ERROR "vkrsim_layer: ${name} uses ${used}, which is not declared below it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VKRSIM_LAYER_ORDER ${name})
  set_property(GLOBAL PROPERTY VKRSIM_LAYER_USES_${name} "${L_USES}")
  set_property(GLOBAL PROPERTY VKRSIM_LAYER_NO_TARGETS_${name} ${L_NO_TARGETS})
endfunction()

# Adds the folder of every declared layer that builds something, in the declared order.
macro(vkrsim_add_layers)
  get_property(_vkrsim_layers GLOBAL PROPERTY VKRSIM_LAYER_ORDER)
  foreach(_vkrsim_layer IN LISTS _vkrsim_layers)
    get_property(_vkrsim_no_targets GLOBAL PROPERTY VKRSIM_LAYER_NO_TARGETS_${_vkrsim_layer})
    if(NOT _vkrsim_no_targets)
      add_subdirectory(${_vkrsim_layer})
    endif()
  endforeach()
endmacro()

# Writes the declared graph as "layer: used used ..." lines, the form the check script reads.
function(vkrsim_write_layer_file file)
  get_property(order GLOBAL PROPERTY VKRSIM_LAYER_ORDER)
  set(text "")
  foreach(layer IN LISTS order)
    get_property(uses GLOBAL PROPERTY VKRSIM_LAYER_USES_${layer})
    string(REPLACE ";" " " uses "${uses}")
    string(APPEND text "${layer}: ${uses}\n")
  endforeach()
  # Written only when it changes, so a re-configure alone does not re-run the check.
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()

# Checks every link once the whole project is read, so links made later in other folders count.
function(_vkrsim_check_links)
  vkrsim_link_check(${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/layers.txt problems)
  if(problems)
    string(REPLACE ";" "\n  " problems "${problems}")
    message(FATAL_ERROR "Layer check of the links failed:\n  ${problems}")
  endif()
endfunction()

# Adds a build step that runs the include check whenever a source file of the tree changes, so a
# bad include fails the build, not only the tests; and the link check at the end of the configure
# step.
function(vkrsim_check_layers)
  set(layerFile ${PROJECT_BINARY_DIR}/layers.txt)
  vkrsim_write_layer_file(${layerFile})
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _vkrsim_check_links)
  get_property(order GLOBAL PROPERTY VKRSIM_LAYER_ORDER)
  set(sources "")
  foreach(dir IN LISTS order ITEMS tests bench soak)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.in)
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${PROJECT_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLAYERS=${layerFile}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VkrsimLayerCheck.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${layerFile} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VkrsimLayerCheck.cmake
    COMMENT "Checking the layer graph of every include"
    VERBATIM)
  add_custom_target(vkrsim_layer_check ALL DEPENDS ${stamp})
endfunction()
