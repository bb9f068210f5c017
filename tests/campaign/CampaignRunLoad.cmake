cmake_minimum_required(VERSION 3.25)
# A campaign saved during turn SAVE_AT and loaded plays on to the same turns and state hashes as the run that
# never saved, and saving leaves the saving run's own lines as they were.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; SAVE: the save file to write.
set(ENV{CORVESSA_HEADLESS} 1)
set(turns 4)
set(save_at 2)

include(${CMAKE_CURRENT_LIST_DIR}/CampaignRunPlay.cmake)

file(REMOVE "${SAVE}")
play(plain --turns ${turns})
play(saving --turns ${turns} --save-at ${save_at} "${SAVE}")
if(NOT saving MATCHES "\nsaved turn ${save_at}\n")
    message(FATAL_ERROR "the run did not save turn ${save_at}:\n${saving}")
endif()
math(EXPR left "${turns} - ${save_at} + 1")
math(EXPR next "${turns} + 1")
play(loaded --turns ${left} --load "${SAVE}")
if(NOT loaded MATCHES "\nturn ${turns} date \"[^\"]*\" hash [0-9A-F]+\nend turn ${next}\n")
    message(FATAL_ERROR "the loaded game did not play on to turn ${turns}:\n${loaded}")
endif()

turn_lines("${plain}" 1 plain_all)
turn_lines("${saving}" 1 saving_all)
if(NOT plain_all STREQUAL saving_all)
    message(FATAL_ERROR "saving changed the run:\n${plain_all}\n-- saving run --\n${saving_all}")
endif()
turn_lines("${plain}" ${save_at} plain_rest)
turn_lines("${loaded}" ${save_at} loaded_rest)
if(NOT plain_rest STREQUAL loaded_rest)
    message(FATAL_ERROR "the loaded game went another way:\n${plain_rest}\n-- loaded --\n${loaded_rest}")
endif()
