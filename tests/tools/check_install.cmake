# Installs the build to a scratch prefix and checks, with the desktop's own tools, what a desktop
# needs: the programs, a valid desktop entry that opens .3dz files, the file type and its icons.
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
                  share/icons/hicolor/scalable/apps/ostrane.svg share/mime/packages/ostrane.xml
                  share/icons/hicolor/scalable/mimetypes/application-x-airfield-3dz.svg
                  share/man/man1/ostrane.1 share/man/man1/ostrane-3dz.1
                  share/bash-completion/completions/ostrane-3dz)
    if(NOT EXISTS "${PREFIX}/${installed}")
        message(FATAL_ERROR "cmake --install did not install ${installed}")
    endif()
endforeach()
# The manual pages render, and bash-completion finds and runs the completion.
execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/check_man_and_completion.sh" "${PREFIX}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the manual pages or the completion are not as they should be")
endif()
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

# The file type as desktops see it: the prefix's type database rebuilt, then the type of a file
# named *.3dz asked of xdg-mime, with only the prefix (and the system's types) to look in and no
# particular desktop. The same file without the prefix is not of the type.
foreach(tool update-mime-database xdg-mime mimetype)
    find_program(tool_${tool} ${tool})
    if(NOT tool_${tool})
        message(FATAL_ERROR "${tool} is missing (Debian packages shared-mime-info, xdg-utils and "
                            "libfile-mimeinfo-perl, which scripts/test.sh installs)")
    endif()
endforeach()
execute_process(COMMAND "${tool_update-mime-database}" "${PREFIX}/share/mime"
                RESULT_VARIABLE status ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "update-mime-database failed over the prefix:\n${complaints}")
endif()
set(files "${PREFIX}/files")
file(MAKE_DIRECTORY "${files}" "${PREFIX}/no_home")
file(COPY_FILE "${SAMPLE}" "${files}/runway.3dz")
file(COPY_FILE "${SAMPLE}" "${files}/RUNWAY.3DZ")
function(ask_xdg_mime out share)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env --unset=XDG_CURRENT_DESKTOP --unset=DESKTOP_SESSION
                --unset=KDE_FULL_SESSION --unset=GNOME_DESKTOP_SESSION_ID
                "XDG_DATA_DIRS=${share}" "XDG_DATA_HOME=${PREFIX}/no_home"
                "${tool_xdg-mime}" ${ARGN}
        OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "xdg-mime ${ARGN} failed: ${status}")
    endif()
    set(${out} "${answer}" PARENT_SCOPE)
endfunction()
foreach(name runway.3dz RUNWAY.3DZ)
    ask_xdg_mime(type "${PREFIX}/share:/usr/share" query filetype "${files}/${name}")
    if(NOT type STREQUAL "application/x-airfield-3dz")
        message(FATAL_ERROR "xdg-mime gives ${name} the type \"${type}\"")
    endif()
endforeach()
ask_xdg_mime(type "/usr/share" query filetype "${files}/runway.3dz")
if(type STREQUAL "application/x-airfield-3dz")
    message(FATAL_ERROR "the type resolves without the prefix: the check proves nothing")
endif()
ask_xdg_mime(program "${PREFIX}/share:/usr/share" query default application/x-airfield-3dz)
if(NOT program STREQUAL "ostrane.desktop")
    message(FATAL_ERROR "xdg-mime opens the type with \"${program}\", not ostrane.desktop")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_DIRS=${PREFIX}/share:/usr/share"
                        "XDG_DATA_HOME=${PREFIX}/no_home" "${tool_mimetype}" --describe
                        "${files}/runway.3dz"
                OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT described STREQUAL "${files}/runway.3dz: Airfield 3DZ")
    message(FATAL_ERROR "the type is described as \"${described}\"")
endif()
file(REMOVE_RECURSE "${PREFIX}")
