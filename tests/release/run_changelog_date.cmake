# The date of a changelog's newest entry, as matrix_sum_changelog_date reads
# it for SOURCE_DATE_EPOCH, against the seconds GNU date gives for the same
# line: the epoch itself, leap days (2000 is a leap year, 2100 is not), the
# ends of months and years, zones east and west of UTC, a day without its
# leading zero, and an older entry below that must not count. WORK_DIR holds
# the changelogs written.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/build/changelog_date.cmake)

set(cases
  "Thu, 01 Jan 1970 00:00:00 +0000=0"
  "Fri, 31 Dec 1999 23:59:59 +0000=946684799"
  "Tue, 29 Feb 2000 23:59:59 +0100=951865199"
  "Mon, 15 Jan 2001 10:00:00 +0000=979552800"
  "Sat, 28 Feb 2004 08:09:07 +1400=1077905347"
  "Sun, 20 Dec 2026 12:00:00 +0000=1797768000"
  "Mon, 1 Mar 2100 00:00:00 -0530=4107562200")
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REGEX REPLACE "=.*" "" date "${case}")
  string(REGEX REPLACE ".*=" "" expected "${case}")
  set(changelog ${WORK_DIR}/changelog.${index})
  math(EXPR index "${index} + 1")
  file(WRITE ${changelog}
    "matrix-sum (1.1.0) unstable; urgency=medium\n\n  * Newest.\n\n"
    " -- Ana Pérez <ana@example.net>  ${date}\n\n"
    "matrix-sum (1.0.0) unstable; urgency=medium\n\n  * Older.\n\n"
    " -- matrix_sum developers <matrix-sum@example.org>  Mon, 01 Jan 1990 00:00:00 +0000\n")
  matrix_sum_changelog_date(${changelog} actual)
  if(NOT actual STREQUAL expected)
    string(APPEND failures "\n  '${date}': ${actual}, expected ${expected}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "changelog dates read wrongly:${failures}")
endif()
