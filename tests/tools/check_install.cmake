# Installs the build to a scratch prefix and checks the three files a desktop needs and the
# command-line program beside the editor.
# Installing rewrites the build's install_manifest.txt, which uninstalls a real installation;
# it is put back as it was.
set(manifest "${BUILD}/install_manifest.txt")
file(REMOVE "${manifest}.kept")
if(EXISTS "${manifest}")
    file(RENAME "${manifest}" "${manifest}.kept")
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
file(REMOVE "${manifest}")
if(EXISTS "${manifest}.kept")
    file(RENAME "${manifest}.kept" "${manifest}")
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(installed bin/ostrane bin/ostrane-3dz share/applications/ostrane.desktop
                  share/icons/hicolor/scalable/apps/ostrane.svg)
    if(NOT EXISTS "${PREFIX}/${installed}")
        message(FATAL_ERROR "cmake --install did not install ${installed}")
    endif()
endforeach()
find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
    message(FATAL_ERROR "desktop-file-validate is missing (Debian package desktop-file-utils, "
                        "which scripts/test.sh installs)")
endif()
execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/ostrane.desktop"
                RESULT_VARIABLE status OUTPUT_VARIABLE complaints ERROR_VARIABLE complaints)
if(NOT status EQUAL 0 OR NOT complaints STREQUAL "")
    message(FATAL_ERROR "the desktop entry is not valid:\n${complaints}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
