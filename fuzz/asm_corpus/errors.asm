; every kind of error, one a line
FLY V1
LD V1
LD V1, 256
JP nowhere
a: CLS
a: CLS
VF: CLS
x EQU y
y EQU x
LD V0, x
LD V0, 0x1G
LD V0, (1 + 2
ORG later
later: CLS
ORG 0x2000
DB 1, 2
DB V1
label: : CLS
