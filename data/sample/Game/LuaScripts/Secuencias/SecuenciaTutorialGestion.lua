-- The campaign tutorial's first turn: the map shows Paris, an army is raised there, and the turn goes on
-- once the player starts dragging it.

function inicia_secuencia()
    set_provincia_seleccionada("PARIS")
    ejercito = crea_ficha(TAM_EJERCITO, "PARIS", "INFANTERIA_LINEA", "CABALLERIA_LIGERA")
    if ejercito ~= 0 then
        selecciona_ficha(TAM_EJERCITO, ejercito)
    end
    on_event("arrastrado", tipo_mensaje_generico, MSG_GESTION_START_DRAG_AGRUPACION, ejercito, SMG_TROPA)
end

function arrastrado()
    finaliza_secuencia()
end
