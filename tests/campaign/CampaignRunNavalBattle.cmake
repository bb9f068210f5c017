cmake_minimum_required(VERSION 3.25)
# campaignrun brings a fought naval battle back to the campaign: Great Britain's fleet attacks France's in the
# Channel on turn 1. In the battle set-up (every player a computer) --battles fights it in the naval mode; with
# France as the local human the conflict dialog is answered "fight" and the battle's events (Pruebas/naval.txt)
# give France's fleet to the computer. Either way the naval mode hands back to the campaign, and the ships each
# side lost, as the history records them (and, for the human, as the statistics show them), are the ships its
# fleet in the Channel no longer has; the ships left carry the battle's damage.
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)
set(pruebas Game/GameModes/Gestion/Pruebas)
set(canal PROV_CANAL_DE_LA_MANCHA)

function(play)
    execute_process(COMMAND "${RUN}" ${ARGN} WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ${ARGN} ended with ${rc}:\n${out}\n${log}")
    endif()
    expect_in_order("${log}" "switching from 'GEST' to 'NBAT'" "switching from 'NBAT' to 'GEST'")
    set(out "${out}" PARENT_SCOPE)
endfunction()

# The ships of the side's fleet in the Channel in TEXT; 0 when it has none there.
function(ships text side result)
    set(count 0)
    if(text MATCHES "\nfleet ${side} Squadron +${canal} ships ([0-9]+)\n")
        set(count ${CMAKE_MATCH_1})
    endif()
    set(${result} ${count} PARENT_SCOPE)
endfunction()

# The Channel's battle was fought and each side's losses are what left its fleet; OUT keeps the output.
function(check_written_back)
    set(battle "\nbattle 1 ${canal} result ([1-4]) attacker JUG_GRAN_BRETANYA defender JUG_FRANCIA fought\n")
    if(NOT out MATCHES "${battle}losses 1 ${canal} attacker [0-9]+ [0-9]+ ([0-9]+) defender [0-9]+ [0-9]+ ([0-9]+)\n")
        message(FATAL_ERROR "no fought Channel battle with its losses in:\n${out}")
    endif()
    set(lost_british ${CMAKE_MATCH_2})
    set(lost_french ${CMAKE_MATCH_3})
    string(FIND "${out}" "\nreturned 1 ${canal}\n" at)
    if(at LESS 0)
        message(FATAL_ERROR "the campaign never printed the groups it took back:\n${out}")
    endif()
    string(SUBSTRING "${out}" 0 ${at} before)
    string(SUBSTRING "${out}" ${at} -1 after)
    string(FIND "${after}" "\nturn 1 " end)
    string(SUBSTRING "${after}" 0 ${end} after)
    foreach(side British French)
        ships("${before}" ${side} first)
        ships("${after}" ${side} left)
        string(TOLOWER ${side} key)
        math(EXPR expected "${first} - ${lost_${key}}")
        if(NOT left EQUAL expected)
            message(FATAL_ERROR "the ${side} fleet had ${first} ships, lost ${lost_${key}} and kept ${left}:\n${out}")
        endif()
    endforeach()
    # The ships that sailed home carry what the battle did to them.
    if(NOT after MATCHES "\nship [^\n]+ (hull|sails|crew) 0\\.[0-9]+")
        message(FATAL_ERROR "no ship left the battle with damage:\n${after}")
    endif()
    set(lost_french ${lost_french} PARENT_SCOPE)
endfunction()

play(${pruebas}/batalla.sb --turns 1 --battles)
check_written_back()

play(${pruebas}/campana_francia.sb --turns 1 --human JUG_FRANCIA --input ${pruebas}/naval.txt)
expect_in_order("${out}" "ui 1 48 DG_2 128 0 0 0\n" "battle-ui 1 48 VINI 128 0 0 0\n" "battle-computer 1 ok\n"
                "battle-ui 1 48 VRES 128 0 0 0\n" "box 1 DEBN\n")
check_written_back()
# France's column of the statistics shows the ships it lost, the column of its enemy those it kept.
if(NOT out MATCHES "\nstatistics 1 ${lost_french} [0-9]+ \"(Victory|Defeat) in English Channel\"\n")
    message(FATAL_ERROR "the statistics do not show the ${lost_french} ships France lost:\n${out}")
endif()
