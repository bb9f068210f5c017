cmake_minimum_required(VERSION 3.25)
# campaignstate map, headless: the game's live map printed after a French army's move, allowed into its own
# Brittany and completed by the end of France's turn; a move that stays refused and recording nothing; a
# province without the player's army, and --end-turn without a move, refused.
#   RUN: campaignstate; DATA: the sample data folder.
function(map expected_rc result)
    execute_process(COMMAND "${RUN}" map "${DATA}" ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE log
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL expected_rc)
        message(FATAL_ERROR "campaignstate map ${ARGN} ended with ${rc}, not ${expected_rc}:\n${out}\n${log}")
    endif()
    set(${result} "${out}${log}" PARENT_SCOPE)
endfunction()

function(expect text)
    foreach(expected IN LISTS ARGN)
        if(NOT text MATCHES "${expected}")
            message(FATAL_ERROR "no line matching \"${expected}\" in:\n${text}")
        endif()
    endforeach()
endfunction()

map(0 moved --move JUG_FRANCIA ILE_DE_FRANCE BRETANYA --end-turn)
expect("${moved}"
       "^move ([0-9]+) ILE_DE_FRANCE -> BRETANYA: allowed\npending [0-9]+ kind 0 ILE_DE_FRANCE -> BRETANYA at [^\n]+\narmy [0-9]+ JUG_FRANCIA in BRETANYA\nevent none\nprovince "
       "\nprovince ILE_DE_FRANCE land holder JUG_FRANCIA groups 0 0 0 0 0 garrison 0 capital PARIS@650.0,750.0 buildings "
       "\nprovince BRETANYA land holder JUG_FRANCIA groups 1 0 0 0 0 garrison 0 buildings 1 EMBARCADERO@[-0-9.]+,[-0-9.]+ flag@"
       "\nprovince MISNIA land holder JUG_SAJONIA [^\n]* capital DRESDE@")
map(0 stayed --move JUG_FRANCIA ILE_DE_FRANCE ILE_DE_FRANCE)
expect("${stayed}" "^move [0-9]+ ILE_DE_FRANCE -> ILE_DE_FRANCE: refused\npending none\nprovince "
       "\nprovince ILE_DE_FRANCE land holder JUG_FRANCIA groups 1 ")
map(1 absent --move JUG_FRANCIA BRETANYA ILE_DE_FRANCE)
expect("${absent}" "campaignstate: JUG_FRANCIA has no army in BRETANYA")
map(2 alone --end-turn)
expect("${alone}" "usage: campaignstate")
