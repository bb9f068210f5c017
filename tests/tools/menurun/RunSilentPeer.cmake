# Two runs of menurun on this machine meet over the network as in RunHostAndJoin.cmake (HOST creates the game
# on a claimed port, JOIN joins it at 127.0.0.1), and once the joiner is on its readiness page the SILENT one
# (host or join) is frozen with SIGSTOP: it stops answering without leaving. The other must go on to the end of
# its script and exit 0, its output matching EXPECTED and its log (standard error) LOG; the frozen one is then
# killed. MENURUN the program, DATA the folder both run in, WORK a folder for their output.
include(${CMAKE_CURRENT_LIST_DIR}/ClaimPort.cmake)
claim_port(PORT)
set(ENV{CORVESSA_HEADLESS} 1)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/config")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
if(SILENT STREQUAL "host")
    set(other join)
elseif(SILENT STREQUAL "join")
    set(other host)
else()
    message(FATAL_ERROR "SILENT is host or join, not \"${SILENT}\"")
endif()
# The joiner starts once the host shows its session page; the silent one is frozen once the joiner shows its
# own; each run's waits for the other end in 30 s, and the survivor is given 90 s in all.
execute_process(
    COMMAND sh -c [[
m=$1 p=$2 w=$3 silent=$4 other=$5
"$m" "$6" --port "$p" >"$w/host.out" 2>"$w/host.err" & host=$!
i=0; until grep -q 'page M_SE' "$w/host.out" 2>/dev/null; do i=$((i+1)); [ $i -gt 600 ] && { kill -9 $host; exit 3; }; sleep 0.1; done
"$m" "$7" --port "$p" >"$w/join.out" 2>"$w/join.err" & join=$!
i=0; until grep -q 'page M_SE' "$w/join.out" 2>/dev/null; do i=$((i+1)); [ $i -gt 600 ] && { kill -9 $host $join; exit 3; }; sleep 0.1; done
eval "frozen=\$$silent; going=\$$other"
kill -STOP $frozen
i=0; while kill -0 $going 2>/dev/null; do i=$((i+1)); [ $i -gt 900 ] && { kill -9 $going; break; }; sleep 0.1; done
wait $going; rc=$?
kill -9 $frozen; wait $frozen
exit $rc
]] sh "${MENURUN}" "${PORT}" "${WORK}" ${SILENT} ${other} "${HOST}" "${JOIN}"
    WORKING_DIRECTORY "${DATA}" RESULT_VARIABLE rc)
file(READ "${WORK}/${other}.out" out)
file(READ "${WORK}/${other}.err" err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${EXPECTED}" OR NOT err MATCHES "${LOG}")
    message(FATAL_ERROR "with the ${SILENT} silent, the ${other} ended with ${rc} and printed\n${out}\n${err}")
endif()
