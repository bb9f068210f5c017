-- The battle AI's script: both computer sides run it in the one interpreter, so every decision first asks
-- which side is running (iam_attacker) and keeps its own state in the battle manager's variables.
-- The attacker goes for the enemy armies; the defender holds the map objectives and the bridges that
-- stand between the enemy and them, deployed around its objectives, and sends the troops it can spare
-- against the enemy armies.

include_script("IA_Batalla/comun.lua")
include_script("IA_Batalla/atacante.lua")
include_script("IA_Batalla/defensor.lua")

FILTER_INTERESTS = "filtra_intereses"
EVALUATE_NECESSARY_RESOURCES = "evalua_recursos"
SELECT_WINNER_INTEREST = "elige_ganador"
ACTIONS_WITH_OBJECTIVE = "acciones_objetivo"

-- The script is run once for each computer side, with that side's AI running.
if not iam_attacker() then
    defensor_despliegue()
end

-- Only the kinds of interest the running side plays for stay candidates.
function filtra_intereses(intereses)
    prepara_lado()
    local quedan = {}
    for _, interes in ipairs(intereses) do
        if interesa_al_lado(interes) then
            table.insert(quedan, interes)
        end
    end
    return quedan
end

function evalua_recursos(interes, libres, extra, ocupados, intereses)
    prepara_lado()
    if not interesa_al_lado(interes) then
        return false
    end
    if iam_attacker() then
        return atacante_evalua(interes, libres, intereses)
    end
    return defensor_evalua(interes, libres, intereses)
end

function elige_ganador(intereses)
    prepara_lado()
    local ganador
    if iam_attacker() then
        ganador = atacante_elige(intereses)
    else
        ganador = defensor_elige(intereses)
    end
    if ganador then
        set_global_var("ganadores", (get_global_var("ganadores") or 0) + 1)
    end
    return ganador
end

function acciones_objetivo(objetivo)
    if iam_attacker() then
        atacante_acciones(objetivo)
    else
        defensor_acciones(objetivo)
    end
end
