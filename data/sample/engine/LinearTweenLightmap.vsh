; Key-frame tween with a light map: as the plain tween, with a second texture pair.
; c0-c3 world-view-projection (transposed), c5 = (t, 1 - t, 1, 0) with t the tween factor.
vs_1_1
dcl_texcoord0 v0
dcl_texcoord1 v3
dcl_position0 v1
dcl_position1 v2
mul r0, v1, c5.y
mad r0, v2, c5.x, r0
mov r0.w, c5.z
m4x4 oPos, r0, c0
mov oT0, v0
mov oT1, v3
mov oD0, c5.z
