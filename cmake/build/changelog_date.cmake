# matrix_sum_changelog_date(CHANGELOG VARIABLE): VARIABLE is set to the date
# of CHANGELOG's newest entry (Debian's format: the first entry is the
# newest, its trailer line " -- NAME <ADDRESS>  Sun, 20 Dec 2026 12:00:00
# +0000"), in seconds since 1970-01-01 00:00:00 UTC.
function(matrix_sum_changelog_date changelog variable)
  file(STRINGS ${changelog} trailers REGEX "^ -- " ENCODING UTF-8)
  if(trailers STREQUAL "")
    message(FATAL_ERROR "${changelog}: no entry ends with a \" -- NAME <ADDRESS>  DATE\" line")
  endif()
  list(GET trailers 0 trailer)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  string(CONCAT date_pattern "  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
                "([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
  if(NOT trailer MATCHES "${date_pattern}")
    message(FATAL_ERROR "${changelog}: no date in the newest entry's line '${trailer}'")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND months ${CMAKE_MATCH_2} month)
  set(year ${CMAKE_MATCH_3})
  math(EXPR time_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: no month in '${trailer}'")
  endif()
  # Days since 1970-01-01 of the proleptic Gregorian calendar, counted in
  # years that begin on 1 March, so that a leap day ends its year
  # (H. Hinnant's days_from_civil); month is 0 for January.
  if(month LESS 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ((${month} + 10) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR seconds "${days} * 86400 + ${time_of_day} - ${offset}")
  set(${variable} ${seconds} PARENT_SCOPE)
endfunction()
