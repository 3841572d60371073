# One source for a program's words: its manual page, docs/man/<program>.1. The build makes the
# program's --help text from it, and the README's synopsis of the program is made from it too.
#
# In a program's CMakeLists.txt, once the executable exists:
#   vkrsim_program(<program> NAMESPACE <namespace>)
# makes <build>/generated/<folder>/usage.h, included as "<folder>/usage.h" (tools/uutsim/usage.h),
# which defines in <namespace>
#   usageSynopsis  "usage: " and the synopsis, for a refused command line;
#   usageHelp      the synopsis, the one-line summary, then OPTIONS, FILES, ENVIRONMENT and
#                  EXIT STATUS of the page, for --help;
# and installs the program with its page. A program without a page does not configure.
#
# As a script:
#   cmake -DPAGE=<page.1> -DOUTPUT=<usage.h> -DNAMESPACE=<namespace> -P VkrsimUsage.cmake
#   cmake -DPAGE=<page.1> -DTEXT=<file> -P VkrsimUsage.cmake    (the help text alone, for tests)
#   cmake -DREADME=<README.md> -DPAGES=<folder of pages> [-DUPDATE=ON] -P VkrsimUsage.cmake
# The last fails when a synopsis block of the README (between "<!-- usage: ... from
# docs/man/<program>.1 -->" and "<!-- end of usage -->") is not the one its page gives; with
# UPDATE it writes them.
#
# The pages use the man macros .TH .SH .TP .PP .B .I and the alternating .BR .RB .BI .IB .IR .RI,
# with the escapes \- \fB \fI \fR \fP \e \& and "\ ". Other requests are refused, so that a page
# never says more than its --help shows.
cmake_policy(VERSION 3.25)
include_guard(GLOBAL)

set(_VKRSIM_USAGE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
set(_VKRSIM_USAGE_WIDTH 100)
# CMake's lists split at ";" and group at "[" "]": inside the reader, the three stand in as
# control characters and come back on output.
string(ASCII 1 _VKRSIM_SEMICOLON)
string(ASCII 2 _VKRSIM_OPEN)
string(ASCII 3 _VKRSIM_CLOSE)
# Between two forms of a synopsis (a .PP in the SYNOPSIS section: rangeplay replays or exports).
string(ASCII 4 _VKRSIM_FORM)

function(_vkrsim_usage_inline text outVar)
  string(REPLACE "\\-" "-" text "${text}")
  string(REGEX REPLACE "\\\\f[BIRP]" "" text "${text}")
  string(REPLACE "\\&" "" text "${text}")
  string(REPLACE "\\ " " " text "${text}")
  string(REPLACE "\\e" "\\" text "${text}")
  set(${outVar} "${text}" PARENT_SCOPE)
endfunction()

# The text of one input line: a macro line gives its arguments in the macro's way.
function(_vkrsim_usage_line line page outVar)
  if(NOT line MATCHES "^\\.")
    _vkrsim_usage_inline("${line}" text)
    set(${outVar} "${text}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^\\.([A-Za-z]+)[ \t]*(.*)$" _ "${line}")
  set(macro "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "\"[^\"]*\"|[^ \t\"]+" arguments "${CMAKE_MATCH_2}")
  set(parts "")
  foreach(argument IN LISTS arguments)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" argument "${argument}")
    _vkrsim_usage_inline("${argument}" argument)
    list(APPEND parts "${argument}")
  endforeach()
  if(macro MATCHES "^(B|I)$")
    list(JOIN parts " " text)
  elseif(macro MATCHES "^(BR|RB|BI|IB|IR|RI)$")
    list(JOIN parts "" text)
  else()
    message(FATAL_ERROR "${page}: the request .${macro} is not one the usage text can show")
  endif()
  set(${outVar} "${text}" PARENT_SCOPE)
endfunction()

# `text` as lines of at most the width: the first after `first`, the others after `indent`
# spaces. With BRACKETS, a bracketed group of the synopsis stays on one line.
function(_vkrsim_usage_wrap text first indent outVar)
  cmake_parse_arguments(W "BRACKETS" "" "" ${ARGN})
  string(REGEX MATCHALL "[^ ]+" words "${text}")
  set(units "")
  set(unit "")
  set(depth 0)
  foreach(word IN LISTS words)
    if(unit STREQUAL "")
      set(unit "${word}")
    else()
      string(APPEND unit " ${word}")
    endif()
    if(W_BRACKETS)
      string(REGEX MATCHALL "${_VKRSIM_OPEN}" opens "${word}")
      string(REGEX MATCHALL "${_VKRSIM_CLOSE}" closes "${word}")
      list(LENGTH opens o)
      list(LENGTH closes c)
      math(EXPR depth "${depth} + ${o} - ${c}")
    endif()
    if(depth LESS_EQUAL 0)
      list(APPEND units "${unit}")
      set(unit "")
      set(depth 0)
    endif()
  endforeach()
  if(NOT unit STREQUAL "")
    list(APPEND units "${unit}")
  endif()
  string(REPEAT " " ${indent} pad)
  set(out "")
  set(current "${first}")
  set(fresh TRUE)
  foreach(unit IN LISTS units)
    string(LENGTH "${current} ${unit}" length)
    if(fresh)
      string(APPEND current "${unit}")
      set(fresh FALSE)
    elseif(length GREATER _VKRSIM_USAGE_WIDTH)
      string(APPEND out "${current}\n")
      set(current "${pad}${unit}")
    else()
      string(APPEND current " ${unit}")
    endif()
  endforeach()
  string(APPEND out "${current}\n")
  set(${outVar} "${out}" PARENT_SCOPE)
endfunction()

# Reads a page: `program`, `summary` (the NAME line), `synopsis` (one line) and `body` (the
# OPTIONS, FILES, ENVIRONMENT and EXIT STATUS sections as help text) into the caller's scope.
macro(_vkrsim_usage_read page)
  _vkrsim_usage_read_page(${page} program summary synopsis body)
endmacro()

function(_vkrsim_usage_read_page page programVar summaryVar synopsisVar bodyVar)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "no manual page ${page}")
  endif()
  file(READ ${page} text)
  string(REPLACE "\\\n" "" text "${text}")  # a line ending in a backslash goes on
  string(REPLACE ";" "${_VKRSIM_SEMICOLON}" text "${text}")
  string(REPLACE "[" "${_VKRSIM_OPEN}" text "${text}")
  string(REPLACE "]" "${_VKRSIM_CLOSE}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(section "")
  set(name "")
  set(synopsis "")
  set(body "")
  set(paragraph "")      # the words of the paragraph being read
  set(inItem FALSE)      # the paragraph is the body of a .TP item
  set(wantTag FALSE)     # the next line is a .TP item's tag
  set(shown FALSE)       # the section goes into the help text
  foreach(line IN LISTS lines ITEMS ".SH END")
    if(line STREQUAL "" OR line MATCHES "^\\.\\\\\"")
      continue()
    endif()
    if(line MATCHES "^\\.(SH|TP|PP)([ \t]|$)")
      set(request "${CMAKE_MATCH_1}")
      # Each of these ends the paragraph being read.
      if(shown AND NOT paragraph STREQUAL "")
        if(inItem)
          _vkrsim_usage_wrap("${paragraph}" "      " 6 wrapped)
        else()
          _vkrsim_usage_wrap("${paragraph}" "  " 2 wrapped)
          if(NOT body MATCHES ":\n$")
            set(wrapped "\n${wrapped}")  # a paragraph after an item stands apart
          endif()
        endif()
        string(APPEND body "${wrapped}")
      endif()
      set(paragraph "")
      set(inItem FALSE)
      if(request STREQUAL "SH")
        string(REGEX REPLACE "^\\.SH[ \t]+\"?([^\"]*)\"?$" "\\1" section "${line}")
        set(shown FALSE)
        if(section MATCHES "^(OPTIONS|FILES|ENVIRONMENT|EXIT STATUS)$")
          set(shown TRUE)
          string(SUBSTRING "${section}" 0 1 head)
          string(SUBSTRING "${section}" 1 -1 tail)
          string(TOLOWER "${tail}" tail)
          string(APPEND body "\n${head}${tail}:\n")
        endif()
      elseif(request STREQUAL "TP")
        set(wantTag TRUE)
      elseif(section STREQUAL "SYNOPSIS" AND NOT synopsis STREQUAL "")
        string(APPEND synopsis " ${_VKRSIM_FORM}")
      endif()
      continue()
    endif()
    if(line MATCHES "^\\.TH([ \t]|$)")
      continue()
    endif()
    _vkrsim_usage_line("${line}" ${page} words)
    if(wantTag)
      if(shown)
        string(APPEND body "  ${words}\n")
      endif()
      set(wantTag FALSE)
      set(inItem TRUE)
    elseif(section STREQUAL "NAME")
      string(APPEND name " ${words}")
    elseif(section STREQUAL "SYNOPSIS")
      string(APPEND synopsis " ${words}")
    elseif(paragraph STREQUAL "")
      set(paragraph "${words}")
    else()
      string(APPEND paragraph " ${words}")
    endif()
  endforeach()

  string(STRIP "${name}" name)
  string(STRIP "${synopsis}" synopsis)
  string(REGEX MATCH "^[^ ]+" program "${synopsis}")
  if(program STREQUAL "" OR name STREQUAL "")
    message(FATAL_ERROR "${page}: no NAME or SYNOPSIS")
  endif()
  set(${programVar} "${program}" PARENT_SCOPE)
  set(${summaryVar} "${name}" PARENT_SCOPE)
  set(${synopsisVar} "${synopsis}" PARENT_SCOPE)
  set(${bodyVar} "${body}" PARENT_SCOPE)
endfunction()

function(_vkrsim_usage_restore text outVar)
  string(REPLACE "${_VKRSIM_OPEN}" "[" text "${text}")
  string(REPLACE "${_VKRSIM_CLOSE}" "]" text "${text}")
  string(REPLACE "${_VKRSIM_SEMICOLON}" ";" text "${text}")
  set(${outVar} "${text}" PARENT_SCOPE)
endfunction()

# The texts of a page: `usage` ("usage: " and the synopsis), `help` (all of it) and `readme`
# (the synopsis alone, as the README shows it). Each form of the synopsis starts a line.
function(vkrsim_usage_texts page usageVar helpVar readmeVar)
  _vkrsim_usage_read(${page})
  string(REPLACE "${_VKRSIM_FORM}" ";" forms "${synopsis}")
  string(LENGTH "usage: ${program} " indent)
  string(LENGTH "${program} " readmeIndent)
  set(usage "")
  set(readme "")
  set(first "usage: ")
  foreach(form IN LISTS forms)
    string(STRIP "${form}" form)
    _vkrsim_usage_wrap("${form}" "${first}" ${indent} wrapped BRACKETS)
    string(APPEND usage "${wrapped}")
    _vkrsim_usage_wrap("${form}" "" ${readmeIndent} wrapped BRACKETS)
    string(APPEND readme "${wrapped}")
    set(first "       ")
  endforeach()
  _vkrsim_usage_wrap("${summary}" "" 2 summaryText)
  foreach(var usage readme summaryText body)
    _vkrsim_usage_restore("${${var}}" ${var})
  endforeach()
  set(${usageVar} "${usage}" PARENT_SCOPE)
  set(${helpVar} "${usage}${summaryText}${body}" PARENT_SCOPE)
  set(${readmeVar} "${readme}" PARENT_SCOPE)
endfunction()

# A C++ string literal of `text`, one piece per line.
function(_vkrsim_usage_literal text outVar)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" "\\n\"\n    \"" text "${text}")
  set(${outVar} "    \"${text}\\n\"" PARENT_SCOPE)
endfunction()

function(vkrsim_usage_header page output namespace)
  vkrsim_usage_texts(${page} usage help readme)
  _vkrsim_usage_literal("${usage}" usageLiteral)
  _vkrsim_usage_literal("${help}" helpLiteral)
  get_filename_component(pageName ${page} NAME)
  string(CONFIGURE [[
// Made at build time by cmake/VkrsimUsage.cmake from docs/man/@pageName@: change the page, not
// this file.
#pragma once

namespace @namespace@ {

// "usage: " and the synopsis: what a refused command line prints after its reason.
inline constexpr const char usageSynopsis[] =
@usageLiteral@;

// The synopsis, the summary, the options and what else the page tells a user: --help.
inline constexpr const char usageHelp[] =
@helpLiteral@;

}  // namespace @namespace@
]] header @ONLY)
  file(WRITE ${output} "${header}")
endfunction()

function(vkrsim_usage_readme readme pages update)
  file(READ ${readme} text)
  set(done "")
  set(rest "${text}")
  set(stale "")
  set(endMarker "<!-- end of usage -->")
  while(TRUE)
    string(REGEX MATCH "<!-- usage: made by cmake/VkrsimUsage.cmake from docs/man/([^ ]+) -->\n" begin "${rest}")
    if(NOT begin)
      break()
    endif()
    set(page "${CMAKE_MATCH_1}")
    string(FIND "${rest}" "${begin}" at)
    string(LENGTH "${begin}" beginLength)
    math(EXPR from "${at} + ${beginLength}")
    string(SUBSTRING "${rest}" ${from} -1 after)
    string(FIND "${after}" "${endMarker}" stop)
    if(stop LESS 0)
      message(FATAL_ERROR "${readme}: the usage block of ${page} has no end marker")
    endif()
    string(SUBSTRING "${after}" 0 ${stop} current)
    vkrsim_usage_texts(${pages}/${page} usage help block)
    set(block "```\n${block}```\n")
    if(NOT current STREQUAL block)
      list(APPEND stale ${page})
    endif()
    string(SUBSTRING "${rest}" 0 ${from} head)
    string(APPEND done "${head}${block}")
    string(SUBSTRING "${after}" ${stop} -1 rest)
  endwhile()
  string(APPEND done "${rest}")
  if(NOT stale)
    return()
  endif()
  if(update)
    file(WRITE ${readme} "${done}")
    message(STATUS "Usage blocks of ${stale} written to ${readme}")
  else()
    message(FATAL_ERROR "${readme}: the synopsis of ${stale} is not its manual page's; run\n"
      "  cmake -DREADME=${readme} -DPAGES=${pages} -DUPDATE=ON -P ${_VKRSIM_USAGE_SCRIPT}")
  endif()
endfunction()

# In a program's CMakeLists.txt: the usage header from docs/man/<program>.1, and the install rule.
function(vkrsim_program program)
  cmake_parse_arguments(P "" "NAMESPACE" "" ${ARGN})
  if(NOT P_NAMESPACE)
    message(FATAL_ERROR "vkrsim_program(${program}): NAMESPACE missing")
  endif()
  set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "vkrsim_program(${program}): no manual page docs/man/${program}.1")
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(header ${VKRSIM_GENERATED_DIR}/${folder}/usage.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DOUTPUT=${header} -DNAMESPACE=${P_NAMESPACE}
            -P ${_VKRSIM_USAGE_SCRIPT}
    DEPENDS ${page} ${_VKRSIM_USAGE_SCRIPT}
    COMMENT "Making the usage text of ${program} from its manual page"
    VERBATIM)
  target_sources(${program} PRIVATE ${header})
  target_include_directories(${program} PRIVATE ${VKRSIM_GENERATED_DIR})
  vkrsim_install(PROGRAMS ${program})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(README AND PAGES)
    vkrsim_usage_readme(${README} ${PAGES} "${UPDATE}")
  elseif(PAGE AND OUTPUT AND NAMESPACE)
    vkrsim_usage_header(${PAGE} ${OUTPUT} ${NAMESPACE})
  elseif(PAGE AND TEXT)
    vkrsim_usage_texts(${PAGE} usage help readme)
    file(WRITE ${TEXT} "${help}")
  else()
    message(FATAL_ERROR "usage: see the top of ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endif()
