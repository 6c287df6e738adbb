# Installs the build to a scratch prefix and checks, with the desktop's own tools, what a desktop
# needs: the programs, a valid desktop entry that opens .3dz files with the installed program,
# the file type and its icons.
include(${CMAKE_CURRENT_LIST_DIR}/install_manifest.cmake)
function(install_to prefix)
    keep_install_manifest("${BUILD}")
    file(REMOVE_RECURSE "${prefix}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
    restore_install_manifest("${BUILD}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake --install --prefix ${prefix} failed: ${status}")
    endif()
endfunction()
install_to("${PREFIX}")
foreach(installed bin/ostrane bin/ostrane-3dz share/applications/ostrane.desktop
                  share/icons/hicolor/scalable/apps/ostrane.svg share/mime/packages/ostrane.xml
                  share/icons/hicolor/scalable/mimetypes/application-x-airfield-3dz.svg
                  share/man/man1/ostrane.1.gz share/man/man1/ostrane-3dz.1.gz
                  share/bash-completion/completions/ostrane-3dz
                  share/metainfo/org.ostrane.Ostrane.metainfo.xml)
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

# The entry starts the installed program by its full path: the desktop finds it also where the
# prefix's bin is not on the PATH. A path with characters that the entry's format gives a
# meaning is quoted and escaped, and the entry stays valid.
file(STRINGS "${PREFIX}/share/applications/ostrane.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${PREFIX}/bin/ostrane %f")
    message(FATAL_ERROR "the desktop entry starts \"${exec}\", not the installed program")
endif()
# The desktop's own lookup, as a file manager asks it (GIO), finds the editor as the default
# application for the type with no folder at all on the PATH: a desktop entry whose program is
# not found is not taken.
find_program(tool_gio gio)
if(NOT tool_gio)
    message(FATAL_ERROR "gio is missing (Debian package libglib2.0-bin, which scripts/test.sh "
                        "installs)")
endif()
file(MAKE_DIRECTORY "${PREFIX}/no_path" "${PREFIX}/no_home")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "PATH=${PREFIX}/no_path" "HOME=${PREFIX}/no_home"
            "XDG_DATA_HOME=${PREFIX}/share" "XDG_DATA_DIRS=/usr/share"
            "XDG_CONFIG_HOME=${PREFIX}/no_home" --unset=XDG_CURRENT_DESKTOP
            "${tool_gio}" mime application/x-airfield-3dz
    OUTPUT_VARIABLE gio_says ERROR_VARIABLE gio_says)
if(NOT gio_says MATCHES "Default application for [^\n]*: ostrane.desktop\n")
    message(FATAL_ERROR "the desktop finds no program for the type:\n${gio_says}")
endif()

# (CMake's own install takes no backslash in a prefix.)
set(odd "${PREFIX}/odd \"name\" $x 100% `cmd`")
install_to("${odd}")
file(STRINGS "${odd}/share/applications/ostrane.desktop" exec REGEX "^Exec=")
set(escaped "odd \\\\\"name\\\\\" \\\\$x 100%% \\\\`cmd\\\\`")
if(NOT exec STREQUAL "Exec=\"${PREFIX}/${escaped}/bin/ostrane\" %f")
    message(FATAL_ERROR "the desktop entry in \"${odd}\" starts \"${exec}\"")
endif()
execute_process(COMMAND desktop-file-validate "${odd}/share/applications/ostrane.desktop"
                RESULT_VARIABLE status OUTPUT_VARIABLE complaints ERROR_VARIABLE complaints)
if(NOT status EQUAL 0 OR NOT complaints STREQUAL "")
    message(FATAL_ERROR "the desktop entry in \"${odd}\" is not valid:\n${complaints}")
endif()
file(REMOVE_RECURSE "${odd}")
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
