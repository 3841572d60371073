# The usage text made from a manual page: the synopsis wrapped at 100 columns without splitting
# a bracketed group, the font requests and escapes, items and a paragraph after them, and the
# characters CMake's lists treat specially (";", "[", "]"); sections a user of --help does not
# need left out; a request the text cannot show refused.
#   cmake -DWORK=<empty folder> -P usage_test.cmake
cmake_policy(VERSION 3.25)
set(script ${CMAKE_CURRENT_LIST_DIR}/../../cmake/VkrsimUsage.cmake)

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/demo.1 [=[
.TH DEMO 1 "" "VKRsim 1.0" "VKRsim"
.SH NAME
demo \- shows; what [a] page gives
.SH SYNOPSIS
.B demo
.B \-\-execution
.I NAME
.RB [ \-\-pair
.I A
.B \-\-other
.IR B ]
.RB [ \-\-first\-long\-option
.IR FIRSTVALUE ]
.RB [ \-\-third
.I A
.B \-\-fourth
.IR B ]
.SH DESCRIPTION
Not in the help.
.SH OPTIONS
.TP
.BI \-\-execution " NAME"
The execution; required, as for
.BR other (1).
.TP
.BI \-\-pair " A" "\fR, \fP\-\-other " B
Two at once.
.PP
A paragraph after the items.
.SH EXIT STATUS
0, or 2.
.SH SEE ALSO
.BR other (1)
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${WORK}/demo.1 -DTEXT=${WORK}/demo.txt -P ${script}
  RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the page was refused: ${err}")
endif()
file(READ ${WORK}/demo.txt got)
set(expected [=[
usage: demo --execution NAME [--pair A --other B] [--first-long-option FIRSTVALUE]
            [--third A --fourth B]
demo - shows; what [a] page gives

Options:
  --execution NAME
      The execution; required, as for other(1).
  --pair A, --other B
      Two at once.

  A paragraph after the items.

Exit status:
  0, or 2.
]=])
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "usage text:\n${got}\nexpected:\n${expected}")
endif()

# A second form of the synopsis, after a paragraph break, starts a line of its own.
file(WRITE ${WORK}/forms.1 [=[
.TH FORMS 1 "" "VKRsim 1.0" "VKRsim"
.SH NAME
forms \- one of two ways
.SH SYNOPSIS
.B forms
.I FILE
.RB [ \-\-rate
.IR R ]
.PP
.B forms
.I FILE
.B \-\-export
.I OUT
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${WORK}/forms.1 -DTEXT=${WORK}/forms.txt -P ${script}
  RESULT_VARIABLE result ERROR_VARIABLE err)
file(READ ${WORK}/forms.txt got)
if(NOT result EQUAL 0 OR NOT got STREQUAL "usage: forms FILE [--rate R]\n       forms FILE --export OUT\nforms - one of two ways\n")
  message(FATAL_ERROR "two forms: ${err}${got}")
endif()

file(APPEND ${WORK}/demo.1 ".nf\nkept as typed\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${WORK}/demo.1 -DTEXT=${WORK}/demo.txt -P ${script}
  RESULT_VARIABLE result ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\n]+" " " err "${err}")
if(result EQUAL 0 OR NOT err MATCHES "the request \\.nf is not one the usage text can show")
  message(FATAL_ERROR "a page with .nf was not refused: ${err}")
endif()
file(REMOVE_RECURSE ${WORK})
