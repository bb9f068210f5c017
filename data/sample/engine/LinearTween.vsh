; Key-frame tween: the position is blended between two key frames, then projected.
; c0-c3 world-view-projection (transposed), c5 = (t, 1 - t, 1, 0) with t the tween factor; the colour is
; white (the tint comes from the texture factor). No fog: the fog factor is 1 (clear), which a vertex shader
; must write when the scene's fog is on, or the model is drawn in the fog colour.
vs_1_1
dcl_texcoord0 v0
dcl_position0 v1
dcl_position1 v2
mul r0, v1, c5.y
mad r0, v2, c5.x, r0
mov r0.w, c5.z
m4x4 oPos, r0, c0
mov oT0, v0
mov oD0, c5.z
mov oFog, c5.z
