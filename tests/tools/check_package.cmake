# Builds the Debian package from the build, as the README says (cpack -G DEB), into a scratch
# folder, and checks it as Debian and the desktop do, without installing anything: lintian finds
# no error; unpacked into the scratch folder, it holds the programs, the desktop entry starting
# /usr/bin/ostrane, the file type, the icons, the software centre's description, the licence and
# the history; the desktop entry and the description pass their validators; its dependencies
# come from the libraries the programs link; and the packaged editor answers --version.
#
#   -DBUILD=the build folder -DCPACK=cpack -DSCRATCH=a folder of its own -DVERSION=the version
include(${CMAKE_CURRENT_LIST_DIR}/install_manifest.cmake)

function(need tool package)
    find_program(tool_${tool} ${tool})
    if(NOT tool_${tool})
        message(FATAL_ERROR "${tool} is missing (Debian package ${package}, which scripts/test.sh "
                            "installs)")
    endif()
    set(tool_${tool} "${tool_${tool}}" PARENT_SCOPE)
endfunction()
need(dpkg dpkg)
need(dpkg-deb dpkg)
need(lintian lintian)
need(appstreamcli appstream)
need(desktop-file-validate desktop-file-utils)

# Runs a command that must succeed; its output lands in `out`.
function(run out)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE text
                    ERROR_VARIABLE text)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " line)
        message(FATAL_ERROR "${line} failed (${status}):\n${text}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
keep_install_manifest("${BUILD}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${SCRATCH}" WORKING_DIRECTORY "${BUILD}"
                RESULT_VARIABLE status OUTPUT_VARIABLE made ERROR_VARIABLE made)
restore_install_manifest("${BUILD}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack -G DEB failed (${status}):\n${made}")
endif()

run(arch "${tool_dpkg}" --print-architecture)
string(STRIP "${arch}" arch)
set(deb "${SCRATCH}/ostrane_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
    file(GLOB made_debs "${SCRATCH}/*.deb")
    message(FATAL_ERROR "cpack made ${made_debs}, not ${deb}")
endif()

# Lintian's errors fail the package; its warnings are shown.
execute_process(COMMAND "${tool_lintian}" --fail-on error "${deb}" RESULT_VARIABLE status
                OUTPUT_VARIABLE findings ERROR_VARIABLE findings)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian finds errors in the package:\n${findings}")
endif()
message(STATUS "lintian:\n${findings}")

run(depends "${tool_dpkg-deb}" --field "${deb}" Depends)
foreach(library libqt6widgets6 libqt6gui6 libqt6core6 libgmp10 "libstdc\\+\\+6" libc6)
    if(NOT depends MATCHES "(^|, )${library} \\(>= [^)]+\\)")
        message(FATAL_ERROR "the package does not depend on ${library}: ${depends}")
    endif()
endforeach()

set(root "${SCRATCH}/unpacked")
run(unpacked "${tool_dpkg-deb}" -x "${deb}" "${root}")
set(metainfo usr/share/metainfo/org.ostrane.Ostrane.metainfo.xml)
set(entry usr/share/applications/ostrane.desktop)
foreach(packaged usr/bin/ostrane usr/bin/ostrane-3dz ${entry} ${metainfo}
                 usr/share/mime/packages/ostrane.xml
                 usr/share/icons/hicolor/scalable/apps/ostrane.svg
                 usr/share/icons/hicolor/scalable/mimetypes/application-x-airfield-3dz.svg
                 usr/share/doc/ostrane/copyright usr/share/doc/ostrane/changelog.gz)
    if(NOT EXISTS "${root}/${packaged}")
        message(FATAL_ERROR "the package holds no ${packaged}")
    endif()
endforeach()

run(complaints "${tool_desktop-file-validate}" "${root}/${entry}")
if(NOT complaints STREQUAL "")
    message(FATAL_ERROR "the desktop entry is not valid:\n${complaints}")
endif()
file(STRINGS "${root}/${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=/usr/bin/ostrane %f")
    message(FATAL_ERROR "the packaged desktop entry starts \"${exec}\", not /usr/bin/ostrane")
endif()

run(validated "${tool_appstreamcli}" validate --no-net "${root}/${metainfo}")
file(READ "${root}/${metainfo}" described)
foreach(wanted "<id>org.ostrane.Ostrane</id>"
               "<launchable type=\"desktop-id\">ostrane.desktop</launchable>"
               "<mediatype>application/x-airfield-3dz</mediatype>" "<screenshot type=\"default\">"
               "<release version=\"${VERSION}\"")
    string(FIND "${described}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the description holds no ${wanted}")
    endif()
endforeach()

# The packaged, stripped editor runs and is this version; it needs no display to say so.
run(version "${root}/usr/bin/ostrane" --version)
if(NOT version STREQUAL "Ostrane ${VERSION}\n")
    message(FATAL_ERROR "the packaged editor says \"${version}\"")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
