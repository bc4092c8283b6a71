start: JP over
 DB 0xA2
over: CALL sub
 SKP V1
 JP start
 JP V0, table
sub: LD I, table
 RET
table: DB 1, 2, 3
 ORG 0x2000
 DB 0xFF
end:
SIZE EQU end - start
