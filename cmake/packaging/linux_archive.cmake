# The archive of a static Linux build (MATRIX_SUM_STATIC, CMakeLists.txt)
# for any Linux distribution: the target linux_archive writes
# matrix_sum-<version>-linux-<processor>.tar.gz into the build folder, the
# processor named as `uname -m` names it (x86_64, aarch64, ...), with the
# program, its README, LICENSE and both manual pages
# (make_linux_archive.cmake says how it is the same bytes from every build).
find_program(TAR_PROGRAM tar REQUIRED)
set(MATRIX_SUM_ARCHIVE_NAME "matrix_sum-${MATRIX_SUM_ARTEFACT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
set(MATRIX_SUM_ARCHIVE_PROCESSOR ${CMAKE_SYSTEM_PROCESSOR})
set(MATRIX_SUM_ARCHIVE_TITLE "matrix_sum ${MATRIX_SUM_ARTEFACT_VERSION} for Linux on ${CMAKE_SYSTEM_PROCESSOR}")
string(LENGTH "${MATRIX_SUM_ARCHIVE_TITLE}" title_length)
string(REPEAT "=" ${title_length} MATRIX_SUM_ARCHIVE_UNDERLINE)
configure_file(${PROJECT_SOURCE_DIR}/doc/README.linux.in ${PROJECT_BINARY_DIR}/doc/README.linux @ONLY)
set(man_pages ${PROJECT_BINARY_DIR}/doc/matrix_sum.1,${PROJECT_BINARY_DIR}/doc/matrix_sum.es.1)
# What the target and the test linux_archive (tests/release/CMakeLists.txt)
# pass to make_linux_archive.cmake, but for OUTPUT_DIR.
set(MATRIX_SUM_ARCHIVE_DEFINES
    -DNAME=${MATRIX_SUM_ARCHIVE_NAME} -DPROGRAM=$<TARGET_FILE:matrix_sum> -DSTRIP=${CMAKE_STRIP}
    -DREADME=${PROJECT_BINARY_DIR}/doc/README.linux -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
    -DMAN_PAGES=${man_pages} -DEPOCH=${CPACK_MATRIX_SUM_SOURCE_DATE_EPOCH}
    -DTAR=${TAR_PROGRAM} -DGZIP=${GZIP_PROGRAM})
set(MATRIX_SUM_ARCHIVE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/make_linux_archive.cmake)
add_custom_target(linux_archive
  COMMAND ${CMAKE_COMMAND} ${MATRIX_SUM_ARCHIVE_DEFINES} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
          -P ${MATRIX_SUM_ARCHIVE_SCRIPT}
  DEPENDS matrix_sum ${MATRIX_SUM_ARCHIVE_SCRIPT}
  COMMENT "Writing ${MATRIX_SUM_ARCHIVE_NAME}.tar.gz"
  VERBATIM)
