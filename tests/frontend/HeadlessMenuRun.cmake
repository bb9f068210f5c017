cmake_minimum_required(VERSION 3.25)
# The game started headless in DATA, as `make run` starts it without a display: its presentation must play its
# videos to their end and hand over to the main menu within FRAMES frames (a headless frame rests 10 ms).
set(ENV{CORVESSA_HEADLESS} 1)
set(ENV{CORVESSA_FRAMES} ${FRAMES})
execute_process(COMMAND "${GAME}" WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game ended with ${rc}:\n${out}\n${log}")
endif()
foreach(wanted "game modes: mode 'PRES' started" "game modes: switching from 'PRES' to 'MENU'"
               "game modes: mode 'MENU' started")
    string(FIND "${log}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the log holds no \"${wanted}\" after ${FRAMES} frames:\n${log}")
    endif()
endforeach()
