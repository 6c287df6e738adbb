# Installing from a build, as the install and package checks do, rewrites its
# install_manifest.txt, with which a user uninstalls a real installation: the checks keep it
# aside meanwhile and put it back as it was.
function(keep_install_manifest build)
    set(manifest "${build}/install_manifest.txt")
    file(REMOVE "${manifest}.kept")
    if(EXISTS "${manifest}")
        file(RENAME "${manifest}" "${manifest}.kept")
    endif()
endfunction()

function(restore_install_manifest build)
    set(manifest "${build}/install_manifest.txt")
    file(REMOVE "${manifest}")
    if(EXISTS "${manifest}.kept")
        file(RENAME "${manifest}.kept" "${manifest}")
    endif()
endfunction()
