# The command line of the Windows program, under the emulator: operands,
# a file of operations and wrong use, each with its output (Windows line
# ends folded) and exit status.
#
#   cmake -DEMULATOR="env|...|wine64" -DPROGRAM=mdates.exe -P command_line_windows.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(failures "")

function(expect expected_status expected_out)
    execute_process(COMMAND ${emulator} "${PROGRAM}" ${ARGN}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
    string(REPLACE "\r\n" "\n" out "${out}")
    if(NOT out STREQUAL expected_out OR NOT status EQUAL expected_status)
        set(failures "${failures}\n[${ARGN}]: status ${status}, output:\n${out}${err}" PARENT_SCOPE)
    endif()
endfunction()

set(file "${CMAKE_CURRENT_BINARY_DIR}/operations.txt")
file(WRITE "${file}" "1.2.2011 5.3.2011\r\n2011-03-05 -5\n\n1.2. 5\n28.2.1900 5")
# As a Windows editor writes a file: a byte order mark first, CR LF ends.
string(ASCII 239 187 191 mark)
set(marked "${CMAKE_CURRENT_BINARY_DIR}/marked.txt")
file(WRITE "${marked}" "${mark}01/02/2011 5\r\n1 Feb 2011\r\n")

expect(0 "32\n" 1.2.2011 5.3.2011)
expect(0 "2011-02-28\n" 2011-03-05 -5)
expect(0 "1.1.0\n" 31.12.-1 1)
expect(0 "mdates 1.2.0\n" --version)
expect(1 "32\n2011-02-28\n\n\n4.3.1900\n" -f "${file}")
expect(0 "1.2.2011\n" 1.2.2011)
expect(2 "" 1.2.2011 5 6)
expect(0 "Friday 25 December 2026\n" -F "%A %d %B %Y" 24.12.2026 1)
expect(0 "06/02/2011\n01/02/2011\n" -i %d/%m/%Y -i "%d %b %Y" -F %d/%m/%Y -f "${marked}")
expect(2 "" --bogus)
expect(2 "" 30.2.2011 5)
expect(0 "06.02.2011\n" 01.02.2011 5)
expect(0 "0\n" today today)

# "/?" asks for the help, as Windows programs do.
execute_process(COMMAND ${emulator} "${PROGRAM}" /? OUTPUT_VARIABLE out RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT out MATCHES "^Usage: mdates ")
    set(failures "${failures}\n[/?]: status ${status}, output:\n${out}")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
