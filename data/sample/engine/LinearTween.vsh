; Key-frame tween: the position is blended between two key frames, then projected.
; c0-c3 world-view-projection (transposed), c4.x tween factor, c5 colour (w = 1).
vs_1_1
dcl_texcoord0 v0
dcl_position0 v1
dcl_position1 v2
sub r0, v2, v1
mad r0, r0, c4.x, v1
mov r0.w, c5.w
m4x4 oPos, r0, c0
mov oT0, v0
mov oD0, c5
