# The version the program shows in About (the project's) is the newest entry of the change list,
# the newest release of the AppStream metadata and the newest entry of the package changelog.
# cmake -DVERSION=... -DCHANGES=vrn.zme -DMETAINFO=...metainfo.xml -DCHANGELOG=changelog -P this
file(STRINGS ${CHANGES} entries REGEX "^Verze ")
list(GET entries 0 newest)
string(REGEX REPLACE "^Verze ([^ ]+).*" "\\1" changes_version "${newest}")

file(READ ${METAINFO} metainfo)
string(REGEX MATCH "<release version=\"([^\"]+)\"" match "${metainfo}")
set(metainfo_version "${CMAKE_MATCH_1}")

file(STRINGS ${CHANGELOG} heads REGEX "^vrn \\(")
list(GET heads 0 head)
string(REGEX REPLACE "^vrn \\(([^)]+)\\).*" "\\1" changelog_version "${head}")

set(failed FALSE)
foreach(source changes metainfo changelog)
    if(NOT "${${source}_version}" STREQUAL "${VERSION}")
        message(SEND_ERROR "${source}: newest version '${${source}_version}', the program's ${VERSION}")
        set(failed TRUE)
    endif()
endforeach()
if(NOT failed)
    message(STATUS "version ${VERSION} everywhere")
endif()
