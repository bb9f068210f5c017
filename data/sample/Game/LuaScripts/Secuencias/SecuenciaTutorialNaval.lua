-- The naval tutorial's opening: the first ship is selected and followed, sails toward the enemy, and the
-- player takes over once it has been given its own move order.

function inicia_secuencia()
    enable_IA(false)
    select_barco_by_index(0)
    camera_follow_barco(0)
    move_barco(20000, 15000)
    on_event("orden_dada", tipo_mensaje_generico, MSG_NAVAL_MOVER_BARCO)
end

function orden_dada()
    finaliza_secuencia()
end
