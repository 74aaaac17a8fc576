# Writes the revision header from the git history of SOURCE_DIR to OUTPUT.
# Runs at every build, so the header follows the checkout; configure_file leaves an unchanged
# header untouched and nothing recompiles. Outside a git checkout, or without git, the revision
# is unknown and the build goes on.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... [-DGIT_EXECUTABLE=...] -P Revision.cmake
if(NOT SOURCE_DIR OR NOT OUTPUT)
    message(FATAL_ERROR "Revision.cmake needs SOURCE_DIR and OUTPUT")
endif()
if(NOT GIT_EXECUTABLE)
    find_program(GIT_EXECUTABLE git)
endif()

set(VRN_REVISION_NUMBER "")
set(VRN_REVISION_ID "")
if(GIT_EXECUTABLE)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-list --count HEAD
                    RESULT_VARIABLE count_rc OUTPUT_VARIABLE count
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=10 HEAD
                    RESULT_VARIABLE id_rc OUTPUT_VARIABLE id
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(count_rc EQUAL 0 AND id_rc EQUAL 0 AND count MATCHES "^[0-9]+$"
       AND id MATCHES "^[0-9a-f]+$")
        set(VRN_REVISION_NUMBER "${count}")
        set(VRN_REVISION_ID "${id}")
    endif()
endif()

if(VRN_REVISION_NUMBER)
    set(VRN_REVISION "${VRN_REVISION_NUMBER} (${VRN_REVISION_ID})")
else()
    set(VRN_REVISION "neznámá")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/../src/app/Revision.h.in" "${OUTPUT}" @ONLY)
message(STATUS "Revize programu: ${VRN_REVISION}")
