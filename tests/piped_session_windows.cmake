# One piped session of the Windows program, under the emulator: its screen,
# with Windows line ends folded, must read as expected up to the exit hint.
# With no console, the key wait reports the end of input, so the session
# ends after the first pass with the command interpreter's own pause.
#
#   cmake -DEMULATOR="env|...|wine64" -DPROGRAM=mdates.exe -P piped_session.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(ASCII 27 escape)
set(input "${CMAKE_CURRENT_BINARY_DIR}/piped_session.in")
file(WRITE "${input}" "1 2 2011\n5 3 2011\n${escape}")

execute_process(COMMAND ${emulator} "${PROGRAM}"
    INPUT_FILE "${input}" OUTPUT_VARIABLE screen RESULT_VARIABLE status TIMEOUT 120)
string(REPLACE "\r\n" "\n" screen "${screen}")

set(hint "Press ESC to exit...\n")
string(FIND "${screen}" "${hint}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no exit hint in:\n${screen}")
endif()
string(LENGTH "${hint}" length)
math(EXPR end "${at} + ${length}")
string(SUBSTRING "${screen}" 0 ${end} screen)

set(expected
"enter 1: 
Enter DATE 
 D :  M :  Y : 
enter 2: 
Enter DATE 
 D :  M :  Y : 
The date is (d.m.y) : 1.2.2011
The date is (d.m.y) : 5.3.2011

 Date interval is 32


 -> DATE1+5 AND DATE2-5
The date is (d.m.y) : 6.2.2011
The date is (d.m.y) : 28.2.2011

Press ESC to exit...
")
if(NOT screen STREQUAL expected)
    message(FATAL_ERROR "the screen was:\n${screen}\nexpected:\n${expected}")
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "exit status ${status}")
endif()
