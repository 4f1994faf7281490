# Upstream's changelog is found by Debian's dh_installchangelogs (DH) as a
# maintainer's plain packaging runs it, with no file named: in a scratch
# source package (WORK_DIR) holding the files of SOURCE_DIR's top folder
# and of its doc/ folder, where dh_installchangelogs looks, and a minimal
# debian/ of a non-native version, it must install the project's upstream
# changelog (CHANGELOG_FILE) as usr/share/doc/matrix-sum/changelog.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/doc ${WORK_DIR}/debian)
foreach(folder IN ITEMS "" doc)
  file(GLOB entries LIST_DIRECTORIES false ${SOURCE_DIR}/${folder}/*)
  file(COPY ${entries} DESTINATION ${WORK_DIR}/${folder})
endforeach()
file(WRITE ${WORK_DIR}/debian/control
  "Source: matrix-sum\nMaintainer: Ana Pérez <ana@example.net>\n"
  "Build-Depends: debhelper-compat (= 13)\n\n"
  "Package: matrix-sum\nArchitecture: any\nDescription: the package checked\n"
  " Its upstream changelog, looked for.\n")
file(WRITE ${WORK_DIR}/debian/changelog
  "matrix-sum (1.0.0-1) unstable; urgency=medium\n\n  * Packaged.\n\n"
  " -- Ana Pérez <ana@example.net>  Sun, 20 Dec 2026 12:00:00 +0000\n")
execute_process(COMMAND ${DH} -pmatrix-sum WORKING_DIRECTORY ${WORK_DIR}
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dh_installchangelogs failed:\n${log}")
endif()
set(installed ${WORK_DIR}/debian/matrix-sum/usr/share/doc/matrix-sum/changelog)
if(NOT EXISTS ${installed})
  message(FATAL_ERROR "dh_installchangelogs installed no upstream changelog:\n${log}")
endif()
file(SHA256 ${installed} installed_sum)
file(SHA256 ${CHANGELOG_FILE} upstream_sum)
if(NOT installed_sum STREQUAL upstream_sum)
  message(FATAL_ERROR "dh_installchangelogs installed another file than ${CHANGELOG_FILE} "
                      "as the upstream changelog")
endif()
