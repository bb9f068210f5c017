# Two runs of menurun on this machine meet over the network: HOST plays a script that creates a game on a port
# claimed for this run (ClaimPort.cmake), and JOIN, started once the host shows its session page, plays a
# script that finds the game at 127.0.0.1 and joins it. Both must exit 0, the host's output matching HOST_EXPECTED and the joiner's JOIN_EXPECTED.
# MENURUN the program, DATA the folder both run in, WORK a folder for the host's output, SHOTS (optional) the
# folder of the host's shots.
# STEPS (optional): the scripts fight a battle, and both must print the same line every 100 steps, up to that
# step at least (the steps after it, where one machine retreats and the other goes on alone, may differ).
# JOIN_FORGE (optional) is passed to the joiner as --forge, and HONEST_HOST (optional) is the output of an
# honest run's host, whose armies at step 100 the host must count again. HOST_LOG (optional): what the host's
# log (its standard error) must match, HOST_LOG_UNWANTED (optional) what it must not.
include(${CMAKE_CURRENT_LIST_DIR}/ClaimPort.cmake)
claim_port(PORT)
set(ENV{CORVESSA_HEADLESS} 1)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/config")
# HOST and JOIN may each name several scripts of DATA, separated by "|": they are played as one, written into
# WORK (the lines the forged messages wait for are counted in it).
function(joined_script var name)
    string(REPLACE "|" ";" files "${${var}}")
    list(LENGTH files count)
    if(count GREATER 1)
        file(WRITE "${WORK}/${name}.txt" "")
        foreach(script ${files})
            file(READ "${DATA}/${script}" text)
            file(APPEND "${WORK}/${name}.txt" "${text}")
        endforeach()
        set(${var} "${WORK}/${name}.txt" PARENT_SCOPE)
    endif()
endfunction()
joined_script(HOST host)
joined_script(JOIN join)
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(host_out "${WORK}/host.out")
set(host_err "${WORK}/host.err")
# The joiner waits at most 60 s for the host's page; each run's own waits for the other end in 30 s.
# With SHOTS the host plays in a window and writes its shots there; the joiner stays headless.
set(host_window "")
if(SHOTS)
    include(${CMAKE_CURRENT_LIST_DIR}/PrepareShots.cmake)
    prepare_shots("${SHOTS}")
    # The window's OpenGL driver leaves blocks the leak check cannot name.
    # On a display of its own, beside the other window runs.
    set(host_window "unset CORVESSA_HEADLESS; export ASAN_OPTIONS=detect_leaks=0; ")
    set(host_launcher "\"${CMAKE_CURRENT_LIST_DIR}/../../support/own-display\"")
    set(host_shots --window --shots "${SHOTS}")
endif()
set(both_args "")
set(join_args "")
if(JOIN_FORGE)
    set(join_args --forge "${JOIN_FORGE}")
endif()
execute_process(
    COMMAND sh -c "${host_window}m=$0 s=$1 p=$2 o=$3 e=$4; shift 4; exec ${host_launcher} \"$m\" \"$s\" --port \"$p\" \"$@\" >\"$o\" 2>\"$e\""
            "${MENURUN}" "${HOST}" "${PORT}" "${host_out}" "${host_err}" ${host_shots} ${both_args}
    COMMAND sh -c "i=0; until grep -q 'page M_SE' \"$3\" 2>/dev/null; do i=$((i+1)); [ $i -gt 600 ] && exit 3; sleep 0.1; done; m=$0 s=$1 p=$2; shift 3; exec \"$m\" \"$s\" --port \"$p\" \"$@\""
            "${MENURUN}" "${JOIN}" "${PORT}" "${host_out}" ${both_args} ${join_args}
    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE join_out ERROR_VARIABLE join_err RESULTS_VARIABLE rcs)
file(READ "${host_out}" out)
file(READ "${host_err}" err)
list(GET rcs 0 host_rc)
list(GET rcs 1 join_rc)
if(NOT host_rc EQUAL 0 OR NOT out MATCHES "${HOST_EXPECTED}")
    message(FATAL_ERROR "the host ended with ${host_rc} and printed\n${out}\n${err}")
endif()
if(NOT join_rc EQUAL 0 OR NOT join_out MATCHES "${JOIN_EXPECTED}")
    message(FATAL_ERROR "the joiner ended with ${join_rc} and printed\n${join_out}\n${join_err}")
endif()
if(HOST_LOG AND NOT err MATCHES "${HOST_LOG}")
    message(FATAL_ERROR "the host's log does not match ${HOST_LOG}:\n${err}")
endif()
if(HOST_LOG_UNWANTED AND err MATCHES "${HOST_LOG_UNWANTED}")
    message(FATAL_ERROR "the host's log matches ${HOST_LOG_UNWANTED}:\n${err}")
endif()

# The battle's lines every 100 steps, in order.
function(battle_lines text out_var)
    string(REGEX MATCHALL "step [0-9]*00 [^\n]*\n" lines "${text}")
    string(JOIN "" joined ${lines})
    set(${out_var} "${joined}" PARENT_SCOPE)
endfunction()
battle_lines("${out}" host_lines)
if(STEPS)
    battle_lines("${join_out}" join_lines)
    if(NOT host_lines MATCHES "step ${STEPS} " OR NOT host_lines STREQUAL join_lines)
        message(FATAL_ERROR "the battle's lines differ:\nhost\n${host_lines}\njoiner\n${join_lines}")
    endif()
endif()
# The orders' steps hang on when they reached the host, so the fingerprints differ from run to run; the
# armies that start the battle do not.
if(HONEST_HOST)
    file(READ "${HONEST_HOST}" honest)
    string(REGEX MATCH "step 100 alive [0-9/]+ soldiers [0-9/]+" honest_armies "${honest}")
    string(REGEX MATCH "step 100 alive [0-9/]+ soldiers [0-9/]+" host_armies "${out}")
    if(NOT honest_armies OR NOT honest_armies STREQUAL host_armies)
        message(FATAL_ERROR "the host's armies differ from the honest run's:\n${host_armies}\nnot\n${honest_armies}")
    endif()
endif()
