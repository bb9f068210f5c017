# A network battle of two runs of battlerun on this machine in which one machine goes away in the middle:
# VICTIM (host or joiner) is killed once it has printed its step-200 line, and the other run must say that the
# other machine is gone, print no outcome and exit non-zero.
# BATTLERUN the program, DATA the folder both run in, ARGS the battle's arguments separated by "|", WORK a
# folder for the runs' output, EXPECTED what the survivor's standard error must match.
include(${CMAKE_CURRENT_LIST_DIR}/../menurun/ClaimPort.cmake)
claim_port(PORT)
set(ENV{CORVESSA_HEADLESS} 1)
string(REPLACE "|" ";" args "${ARGS}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(VICTIM STREQUAL "host")
    set(victim_out "${WORK}/host.out")
    set(survivor "${WORK}/join")
else()
    set(victim_out "${WORK}/join.out")
    set(survivor "${WORK}/host")
endif()
# The survivor's wait for the other end is bounded by the transport's own time-out; the whole by the test's.
execute_process(
    COMMAND sh -c [=[
w=$0 v=$1 b=$2 p=$3; shift 3
"$b" "$@" --host "$p" >"$w/host.out" 2>"$w/host.err" & h=$!
"$b" "$@" --join "127.0.0.1:$p" >"$w/join.out" 2>"$w/join.err" & j=$!
if [ "$v" = "$w/host.out" ]; then victim=$h; other=$j; else victim=$j; other=$h; fi
i=0
until grep -q '^step 200 ' "$v" 2>/dev/null; do
    i=$((i+1)); if [ $i -gt 1200 ]; then kill -9 $h $j; exit 3; fi; sleep 0.1
done
kill -9 $victim
wait $victim
wait $other
echo "$?" >"$w/rc"
]=] "${WORK}" "${victim_out}" "${BATTLERUN}" "${PORT}" ${args}
    WORKING_DIRECTORY "${DATA}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the victim never printed its step-200 line (${rc})")
endif()
file(READ "${WORK}/rc" survivor_rc)
file(READ "${survivor}.out" out)
file(READ "${survivor}.err" err)
string(STRIP "${survivor_rc}" survivor_rc)
if(survivor_rc EQUAL 0 OR out MATCHES "outcome:" OR NOT err MATCHES "${EXPECTED}")
    message(FATAL_ERROR "the survivor ended with ${survivor_rc}, printed\n${out}\nand said\n${err}")
endif()
