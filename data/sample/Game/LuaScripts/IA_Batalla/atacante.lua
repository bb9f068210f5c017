-- The attacker: every enemy army (an attack-troops objective) gets its share of the free troops, the
-- nearest first; on the fortress battlefield the fortress assault takes all of them.

function atacante_evalua(interes, libres, intereses)
    if interest_GetType(interes) == TI_SAN_PETERSBURGO then
        return toma(interes, libres)
    end
    local ejercitos = cuenta(de_tipo(intereses, TI_EJERCITO_ENEMIGO))
    local parte = math.ceil(cuenta(libres) / math.max(ejercitos, 1))
    return toma(interes, mas_cercanos(interes, libres, parte))
end

-- The fortress first, then the enemy army nearest to the troops chosen for it.
function atacante_elige(intereses)
    for _, interes in ipairs(intereses) do
        if interest_GetType(interes) == TI_SAN_PETERSBURGO then
            return interes
        end
    end
    return mas_cercano_a_mis_tropas(intereses)
end

-- A quarter of the troops go round the flank of a large army.
function atacante_acciones(objetivo)
    local interes = objetivo_interes(objetivo)
    if interes and interest_GetType(interes) == TI_EJERCITO_ENEMIGO and cuenta(interest_GetResources(interes)) >= 4 then
        objective_setATFlankTroopsPer(objetivo, 0.25)
    end
end

function objetivo_interes(objetivo)
    return objective_GetInterest(objetivo)
end
