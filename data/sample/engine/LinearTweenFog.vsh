; Key-frame tween with vertex fog: as the plain tween; the fog factor falls linearly from fog start to end.
; c0-c3 world-view-projection (transposed), c4.x tween factor, c5 colour (w = 1),
; c6.x 1 / (fog end - fog start), c6.y fog end.
vs_1_1
dcl_texcoord0 v0
dcl_position0 v1
dcl_position1 v2
sub r0, v2, v1
mad r0, r0, c4.x, v1
mov r0.w, c5.w
m4x4 r1, r0, c0
mov oPos, r1
sub r2.x, c6.y, r1.w
mul oFog, r2.x, c6.x
mov oT0, v0
mov oD0, c5
