cmake_minimum_required(VERSION 3.25)
# A campaign saved during each of the turns SAVES and loaded plays on to the same events, battles, turns and
# state hashes as the run that never saved, to turn TURNS.
#   RUN: campaignrun; DATA: the folder it runs in; SETUP: the set-up file; TURNS: the last turn played;
#   SAVES: the turns to save in, separated by ";"; WORK: a folder for the saves; optionally ORDERS, an
#   orders file both runs play (a load from the first turn plays it too: its orders come after the save),
#   and CAMPAIGN_DATA, a campaign's own data folder (--data).
set(ENV{CORVESSA_HEADLESS} 1)
set(common)
if(DEFINED CAMPAIGN_DATA)
    list(APPEND common --data "${CAMPAIGN_DATA}")
endif()
set(orders)
if(DEFINED ORDERS)
    set(orders --orders "${ORDERS}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/CampaignRunPlay.cmake)

file(MAKE_DIRECTORY "${WORK}")
play(plain --turns ${TURNS} ${orders})
string(REPLACE ";" " " saves_text "${SAVES}")
separate_arguments(saves UNIX_COMMAND "${saves_text}")
foreach(turn IN LISTS saves)
    set(save "${WORK}/turn${turn}.sav")
    file(REMOVE "${save}")
    play(saving --turns ${turn} ${orders} --save-at ${turn} "${save}")
    if(NOT saving MATCHES "\nsaved turn ${turn}\n")
        message(FATAL_ERROR "the run did not save turn ${turn}:\n${saving}")
    endif()
    math(EXPR left "${TURNS} - ${turn} + 1")
    set(load_orders)
    if(turn EQUAL 1)
        set(load_orders ${orders})
    endif()
    play(loaded --turns ${left} --load "${save}" ${load_orders})
    turn_lines("${plain}" ${turn} plain_rest)
    turn_lines("${loaded}" ${turn} loaded_rest)
    if(NOT plain_rest MATCHES "turn ${TURNS} ")
        message(FATAL_ERROR "the run did not reach turn ${TURNS}:\n${plain}")
    endif()
    if(NOT plain_rest STREQUAL loaded_rest)
        message(FATAL_ERROR "saved in turn ${turn}, the loaded game went another way:\n${plain_rest}\n"
                            "-- loaded --\n${loaded_rest}")
    endif()
endforeach()
