cmake_minimum_required(VERSION 3.25)
# campaignrun plays the whole Europe campaign twice with every player a computer: the same turns and the
# same decision log both times, and the wars go on past the opening: provinces change hands in at least
# three of the four fifteen-turn windows, Prussia meets Denmark's army in Jutland at once (at war from the
# first turn, its armies beside it), Russia fights Sweden in Svealand, a minor capital that borders only
# Russia's own capital among its enemy's provinces, and no player spends more than ten turns running with
# nothing but garrison moves unless its log says, turn by turn, which order a minister refused.
#   RUN: campaignrun; DATA: the sample data folder; EUROPA: the Europe folder; TURNS: the turns to play.
include(${CMAKE_CURRENT_LIST_DIR}/CampaignRunEuropaTwice.cmake)

# The windows in which some player ends a turn with more provinces than it ended the turn before with.
string(REGEX MATCHALL "ai T[0-9]+ JUG_[A-Z_]+ end executed [0-9]+ refused [0-9]+ provinces [0-9]+" ends
       "${first_log}")
set(windows "")
foreach(line IN LISTS ends)
    string(REGEX MATCH "ai T([0-9]+) (JUG_[A-Z_]+) .* provinces ([0-9]+)" _ "${line}")
    set(turn ${CMAKE_MATCH_1})
    set(player ${CMAKE_MATCH_2})
    set(count ${CMAKE_MATCH_3})
    math(EXPR before "${turn} - 1")
    if(DEFINED provinces_${player}_${before} AND count GREATER provinces_${player}_${before})
        math(EXPR window "(${turn} - 1) / 15")
        list(APPEND windows ${window})
    endif()
    set(provinces_${player}_${turn} ${count})
endforeach()
list(REMOVE_DUPLICATES windows)
list(LENGTH windows gaining)
if(gaining LESS 3)
    message(FATAL_ERROR "provinces changed hands in ${gaining} fifteen-turn windows (${windows}):\n${first_log}")
endif()

foreach(fight IN ITEMS "[1-5] PROV_JUTLANDIA result [0-9]+ attacker JUG_PRUSIA defender JUG_DINAMARCA"
                       "[0-9]+ PROV_SVEALAND result [0-9]+ attacker JUG_RUSIA defender JUG_SUECIA")
    if(NOT first_out MATCHES "\nbattle ${fight} ")
        message(FATAL_ERROR "no battle ${fight}:\n${first_out}")
    endif()
endforeach()

# Turns of each player with nothing but garrison moves and no refused order, in a row.
string(REGEX MATCHALL "ai T[0-9]+ JUG_[A-Z_]+ [A-Za-z_]+ [A-Za-z_]+" lines "${first_log}")
foreach(line IN LISTS lines)
    string(REGEX MATCH "ai T([0-9]+) (JUG_[A-Z_]+) ([A-Za-z_]+) ([A-Za-z_]+)" _ "${line}")
    set(player ${CMAKE_MATCH_2})
    if(CMAKE_MATCH_3 STREQUAL "end")
        if(busy_${player})
            set(idle_${player} 0)
        else()
            if(NOT DEFINED idle_${player})
                set(idle_${player} 0)
            endif()
            math(EXPR idle_${player} "${idle_${player}} + 1")
            if(idle_${player} GREATER 10)
                message(FATAL_ERROR "${player} idle without a word to turn ${CMAKE_MATCH_1}:\n${first_log}")
            endif()
        endif()
        set(busy_${player} FALSE)
    elseif(CMAKE_MATCH_4 STREQUAL "refused" OR NOT CMAKE_MATCH_4 MATCHES "^TA_(EXTRAER_EFECTIVOS|INSERTAR_EFECTIVO|INSERTAR_CUARTEL)$")
        set(busy_${player} TRUE)
    endif()
endforeach()
