# Starts or stops the Wine prefix's server for the Windows tests. Started
# once and kept running (-p) until the last test is done, rather than
# started and stopped by each program in turn, where a program that starts
# as the server of the one before it is going away can fail before it runs.
#
#   cmake -DSERVER=/usr/lib/wine/wineserver -DEMULATOR="env|...|wine64" -DACTION=start|stop -P wine_server.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
# The prefix is the emulator's.
string(REGEX MATCH "WINEPREFIX=[^|]*" prefix "${EMULATOR}")
if(NOT prefix)
    message(FATAL_ERROR "no WINEPREFIX= in ${EMULATOR}")
endif()

# The server and what Wine starts beside the first program (its services)
# go on in the background: none may hold a pipe of a test's, or the test
# would not end.
function(run)
    execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null
        RESULT_VARIABLE status TIMEOUT 120)
    set(status ${status} PARENT_SCOPE)
endfunction()

function(must_run)
    run(${ARGN})
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${status}")
    endif()
endfunction()

if(ACTION STREQUAL "start")
    # The server needs its prefix's directory; wineboot fills it.
    string(REPLACE "WINEPREFIX=" "" directory "${prefix}")
    file(MAKE_DIRECTORY "${directory}")
    # One left running, by a run that was stopped, would refuse the start;
    # with none, stopping it fails, which is as well.
    run(env "${prefix}" "${SERVER}" -k)
    must_run(env "${prefix}" "${SERVER}" -p)
    must_run(${emulator} wineboot --init)
elseif(ACTION STREQUAL "stop")
    must_run(env "${prefix}" "${SERVER}" -k)
else()
    message(FATAL_ERROR "ACTION must be start or stop, not '${ACTION}'")
endif()
