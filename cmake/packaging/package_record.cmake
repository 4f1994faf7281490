# matrix_sum_package_record(FILE COMMIT VARIABLE): VARIABLE is the record of
# the package FILE made from COMMIT, as its package step writes it beside
# the package, FILE.provenance (reproducible_packages.cmake), and as the dist
# target expects it there before it lists the package in SHA256SUMS
# (dist.cmake): the commit's id and the file's SHA-256, a line each.
function(matrix_sum_package_record file commit variable)
  file(SHA256 ${file} sum)
  set(${variable} "commit ${commit}\nsha256 ${sum}\n" PARENT_SCOPE)
endfunction()
