# matrix_sum_readme_block(FILE MARKER LANGUAGE VARIABLE): VARIABLE is the
# text of the fenced block of LANGUAGE (```LANGUAGE) that follows the line
# "<!-- MARKER -->" in FILE, the README's way to show the checks what to
# run; the check fails, saying what is missing, when there is no such block.
function(matrix_sum_readme_block file marker language variable)
  file(READ ${file} text)
  set(opening "<!-- ${marker} -->\n```${language}\n")
  string(FIND "${text}" "${opening}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${file} has no line \"<!-- ${marker} -->\" followed by a ```${language} block")
  endif()
  string(LENGTH "${opening}" opening_length)
  math(EXPR start "${start} + ${opening_length}")
  string(SUBSTRING "${text}" ${start} -1 block)
  string(FIND "${block}" "```" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "the block after \"<!-- ${marker} -->\" in ${file} is not closed")
  endif()
  string(SUBSTRING "${block}" 0 ${end} block)
  set(${variable} "${block}" PARENT_SCOPE)
endfunction()
