# The link check must stop the configure step on a link the layer graph forbids and let pass what
# it allows, in a small project made here with the project's own layer functions: a link up, a
# link sideways, a link made from another folder, a link through an alias, a layer linking a
# test's target; and the allowed cases (a layer reached through another, a private link of a
# static library, a third-party target, a test linking any layer).
#   cmake -DWORK=<empty folder> -DGENERATOR=<generator> -DC_COMPILER=<compiler> -P linkcheck_test.cmake
cmake_policy(VERSION 3.25)
set(modules ${CMAKE_CURRENT_LIST_DIR}/../../cmake)

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(linkcheck LANGUAGES C)
include(${modules}/VkrsimLayers.cmake)
vkrsim_layer(low)
vkrsim_layer(mid USES low)
vkrsim_layer(side USES low)
vkrsim_layer(top USES mid)
vkrsim_add_layers()
add_subdirectory(tests)
vkrsim_check_layers()
")
file(WRITE ${WORK}/src/unit.c "int unit(void) { return 0; }\n")
file(WRITE ${WORK}/src/low/CMakeLists.txt "
add_library(low STATIC ../unit.c)
add_library(ext::thing INTERFACE IMPORTED)
target_link_libraries(low PUBLIC ext::thing)
")
file(WRITE ${WORK}/src/mid/CMakeLists.txt "
add_library(mid STATIC ../unit.c)
add_library(link::mid ALIAS mid)
target_link_libraries(mid PRIVATE low)
")
file(WRITE ${WORK}/src/side/CMakeLists.txt "add_library(side INTERFACE)\n")
file(WRITE ${WORK}/src/top/CMakeLists.txt "
add_executable(top ../unit.c)
target_link_libraries(top PRIVATE mid low)
")
file(WRITE ${WORK}/src/tests/CMakeLists.txt "
add_library(testhelper STATIC ../unit.c)
add_executable(test_all ../unit.c)
target_link_libraries(test_all PRIVATE side mid testhelper)
")

function(configure name outVar resultVar)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/${name} -G ${GENERATOR} -DCMAKE_C_COMPILER=${C_COMPILER}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  set(${outVar} "${out}${err}" PARENT_SCOPE)
  set(${resultVar} ${result} PARENT_SCOPE)
endfunction()

configure(permitted out result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a permitted project was refused:\n${out}")
endif()

file(APPEND ${WORK}/src/low/CMakeLists.txt "target_link_libraries(low PRIVATE link::mid)\n")
file(APPEND ${WORK}/src/side/CMakeLists.txt "target_link_libraries(side INTERFACE mid)\n")
file(APPEND ${WORK}/src/tests/CMakeLists.txt "target_link_libraries(mid PUBLIC testhelper)\n"
                                              "target_link_libraries(low INTERFACE side)\n")
configure(forbidden out result)
if(result EQUAL 0)
  message(FATAL_ERROR "a forbidden project was accepted:\n${out}")
endif()
string(REGEX REPLACE "[ \t\n]+" " " flat "${out}")
foreach(problem
    "low (low): links mid, but low may not use mid"
    "side (side): links mid, but side may not use mid"
    "low (low): links side, but low may not use side"
    "mid (mid): links testhelper, a target of the tests")
  string(FIND "${flat}" "${problem}" at)
  if(at LESS 0)
    message(FATAL_ERROR "not reported: ${problem}\nreported:\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "\\([a-z]+\\): links" reported "${flat}")
list(LENGTH reported count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected 4 problems, got ${count}:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
