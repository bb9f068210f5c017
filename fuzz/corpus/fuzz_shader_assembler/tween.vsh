vs_1_1
dcl_position0 v0
dcl_texcoord0 v2
def c95, 1.0, 0.5, -2, 0
mov r0, v0
mad r0.xyz, v1, c[a0.x + 8].w, -r0
m4x4 oPos, r0, c0
mov oT0.xy, v2
