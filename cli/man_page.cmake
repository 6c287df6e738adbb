# Makes ostrane-3dz's manual page with help2man from the program's own help: the overview from
# --help, then a COMMANDS section with each command's --help as it stands, then the sections
# of INCLUDE (examples, see also).
#
# cmake -DPROGRAM=... -DHELP2MAN=... -DINCLUDE=... -DOUTPUT=... -P man_page.cmake
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
string(REGEX MATCH "Subcommands:\n(.*)" listed "${help}")
string(REGEX MATCHALL "\n  [a-z][a-z-]*" commands "\n${CMAKE_MATCH_1}")

set(commands_roff "[COMMANDS]\n")
foreach(entry IN LISTS commands)
    string(STRIP "${entry}" command)
    execute_process(COMMAND "${PROGRAM}" ${command} --help OUTPUT_VARIABLE text
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} ${command} --help failed: ${status}")
    endif()
    # As roff text taken line by line: backslashes escaped, and no line read as a request.
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(APPEND commands_roff ".SS ${command}\n.nf\n${text}.fi\n")
endforeach()

file(READ "${INCLUDE}" static)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
set(include "${folder}/ostrane-3dz.h2m")
file(WRITE "${include}" "${commands_roff}${static}")
execute_process(COMMAND "${HELP2MAN}" --no-info --no-discard-stderr
                        "--name=check, inspect, convert and export Airfield 3DZ files"
                        "--include=${include}" "--output=${OUTPUT}" "${PROGRAM}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed: ${status}")
endif()
