cmake_minimum_required(VERSION 3.25)
# The game started headless in DATA, as `make run` starts it without a display: its presentation must play its
# videos to their end and hand over to the main menu within FRAMES frames (a headless frame rests 10 ms).
# DATA_FIRST, when given, is the folder the game searches first (CORVESSA_DATA), and WANTED the log lines it must
# hold instead of the menu's.
set(ENV{CORVESSA_HEADLESS} 1)
set(ENV{CORVESSA_FRAMES} ${FRAMES})
if(DEFINED DATA_FIRST)
    set(ENV{CORVESSA_DATA} "${DATA_FIRST}")
endif()
if(NOT DEFINED WANTED)
    set(WANTED "game modes: mode 'PRES' started" "game modes: switching from 'PRES' to 'MENU'"
               "game modes: mode 'MENU' started")
endif()
execute_process(COMMAND "${GAME}" WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game ended with ${rc}:\n${out}\n${log}")
endif()
foreach(wanted ${WANTED})
    string(FIND "${log}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the log holds no \"${wanted}\" after ${FRAMES} frames:\n${log}")
    endif()
endforeach()
