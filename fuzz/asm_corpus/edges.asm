top EQU 0x2000
ORG top - 1
DB #FF, 0b1
ORG 0x200
start: JP start + 2
 SCD 15
 SHL V3, V4
 LD [ i ], VF
